// EXIT under the chain, as under DOS's permanent shell: it ends the batch file a button runs,
// or the command typed at the shell's prompt, and the shell comes back. The real launcher,
// shell and interpreter run every case.

#include <gtest/gtest.h>

#include <map>

#include "support/fixtures.h"
#include "support/harness.h"
#include "zcmd/zcmd_support.h"

using fixtures::Button;

namespace {

// The chain's first run is the intro, which takes a script section of its own.
const std::string kIntro = "---\n";
const std::string kQuit = harness::ClickAt(900, 175);

std::string Filled(std::string text, const std::string& log) {
  for (size_t at; (at = text.find("{L}")) != std::string::npos;) text.replace(at, 3, log);
  return text;
}

TEST(ChainExit, ExitEndsOnlyTheBatchFileOrTheTypedCommandAndTheShellComesBack) {
  struct Case {
    const char* what;
    std::string batch;  // req.bat, a batch button's file; {L} is the DOS name of the log
    std::string typed;  // or the command typed at the shell's prompt
    std::map<std::string, std::string> more;  // other batch files in the data folder
    std::string log;                          // what the log holds afterwards
  } cases[] = {
      {"exit in a batch button's file: the rest of it does not run",
       "@echo off\r\necho before>>{L}\r\nexit\r\necho after>>{L}\r\nzplx\r\n",
       "",
       {},
       "before\r\n"},
      {"exit with a number, in a file that would not come back by itself",
       "@echo off\r\necho before>>{L}\r\nexit 3\r\n",
       "",
       {},
       "before\r\n"},
      {"exit in a called batch file goes back to the caller",
       "@echo off\r\ncall sub\r\necho back>>{L}\r\nzplx\r\n",
       "",
       {{"sub.bat", "@echo off\r\nexit\r\necho never>>{L}\r\n"}},
       "back\r\n"},
      {"exit in a batch file the button's file passed control to",
       "@echo off\r\nnext.bat\r\n",
       "",
       {{"next.bat", "@echo off\r\necho next>>{L}\r\nexit\r\necho never>>{L}\r\n"}},
       "next\r\n"},
      {"exit typed at the shell's prompt", "", "exit", {}, ""},
      {"exit in a batch file that a typed command calls",
       "",
       "call aux",
       {{"aux.bat", "@echo off\r\necho aux>>{L}\r\nexit\r\necho never>>{L}\r\n"}},
       "aux\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir root, io;
    const std::string data = root / "data";
    harness::Run("/bin/mkdir", {data}, root.path());
    fixtures::WriteLoopBatchFiles(data);
    const std::string log = zcmdtest::Expand("{D}", io.path()) + "\\log";
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(Button("batch", 300, 400, 500, 500, "Req", 2, 15, "req.bat"));
    harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(slots));
    if (!c.batch.empty()) harness::WriteFile(data + "/req.bat", Filled(c.batch, log));
    for (const auto& [name, text] : c.more)
      harness::WriteFile(data + "/" + name, Filled(text, log));
    const std::string request =
        c.typed.empty() ? harness::ClickAt(400, 450) : "key " + c.typed + "\ncode 13\n";
    const std::string script = io / "chain.script", snap = io / "back.png";
    harness::WriteFile(script, kIntro + request + "---\nsnap " + snap + "\n" + kQuit);
    auto r = harness::Run(
        LAUNCHER_PATH, {data}, root.path(),
        {"ZORPLEX_SCRIPT=" + script, "DISPLAY=", "WAYLAND_DISPLAY=", "PATH=/usr/bin:/bin"}, "", 60);
    EXPECT_TRUE(harness::Exists(snap)) << "the shell did not come back\n" << r.out << r.err;
    EXPECT_EQ(harness::ReadFile(io / "log"), c.log);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(harness::ReadFile(data + "/go.bat"), "") << "the shell did not quit";
  }
}

}  // namespace
