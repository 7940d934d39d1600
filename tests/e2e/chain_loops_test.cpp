// No PATH, name or typed command makes the chain run a request again: each request runs once
// and the shell comes back. Every case builds its own folders on PATH; the launcher starts the
// real shell and interpreter.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/harness.h"
#include "zcmd/zcmd_support.h"

using fixtures::Button;

namespace {

namespace fs = std::filesystem;

// The chain's first run is the intro, which takes a script section of its own.
const std::string kIntro = "---\n";

// A program that appends its name and arguments to $LOG.
std::string Recorder(const std::string& name) {
  return "#!/bin/sh\necho \"" + name + "\" \"$@\" >> \"$LOG\"\n";
}

struct ChainCase {
  const char* what;
  // Folders under root holding one recording program each: {folder, program name}.
  std::vector<std::pair<std::string, std::string>> programs;
  std::string path;     // PATH given to the launcher; {R} is root
  std::string batch;    // the lines of req.bat, a batch button's file; {L} the DOS name of
                        // LOG, {RD} of root
  std::string typed;    // or, when not empty, the command typed at the shell's prompt
  std::string log;      // what LOG holds afterwards
  std::string dataDir;  // data folder stand-ins that must never run: a program name each
};

std::string Fill(std::string text, const std::string& root) {
  std::string dosRoot = zcmdtest::Expand("{D}", root);
  for (size_t at; (at = text.find("{RD}")) != std::string::npos;) text.replace(at, 4, dosRoot);
  for (size_t at; (at = text.find("{R}")) != std::string::npos;) text.replace(at, 3, root);
  std::string dosLog = dosRoot + "\\log";
  for (size_t at; (at = text.find("{L}")) != std::string::npos;) text.replace(at, 3, dosLog);
  return text;
}

TEST(ChainLoops, EveryRequestRunsOnceAndTheShellComesBack) {
  const std::string kBack = "@echo off\r\nC:\r\ncd {DATA}\r\nzplx\r\n";
  const ChainCase cases[] = {
      {"a batch file adds a DOS folder to PATH, then runs programs of both kinds",
       {{"bin", "probe"}, {"tools", "dtool"}},
       "{R}/bin:/usr/bin:/bin",
       "path %PATH%;{RD}\\tools\r\nprobe\r\ndtool\r\n",
       "",
       "probe\ndtool\n",
       ""},
      {"a batch file replaces PATH by a DOS folder that does not exist",
       {},
       "/usr/bin:/bin",
       "path C:\\NOSUCH\\TOOLS\r\necho RAN>>{L}\r\n",
       "",
       "RAN\r\n",
       ""},
      {"the person's PATH has an entry holding ; and \\",
       {{"we;ird\\bin", "probe"}},
       "{R}/we;ird\\bin:/usr/bin:/bin",
       "",
       "probe a",
       "probe a\n",
       ""},
      {"the same entry once a batch file added a DOS folder",
       {{"we;ird", "probe"}},
       "{R}/we;ird:/usr/bin:/bin",
       "path C:\\TOOLS;%PATH%\r\nprobe b\r\n",
       "",
       "probe b\n",
       ""},
      {"go version typed, with a go program on PATH",
       {{"bin", "go"}},
       "{R}/bin:/usr/bin:/bin",
       "",
       "go version",
       "go version\n",
       ""},
      {"go version in a batch file, with a go program on PATH",
       {{"bin", "go"}},
       "{R}/bin:/usr/bin:/bin",
       "go version\r\n",
       "",
       "go version\n",
       ""},
      {"the other names of the chain's files typed, with programs of those names on PATH",
       {{"bin", "zplx"}, {"bin", "tmp"}, {"bin", "zorplex"}},
       "{R}/bin:/usr/bin:/bin",
       "",
       "zplx 1",
       "zplx 1\n",
       ""},
      {"tmp.bat typed where no program has that name", {}, "/usr/bin:/bin", "", "tmp.bat", "", ""},
      {"go, zplx and tmp executables in the data folder",
       {},
       "/usr/bin:/bin",
       "echo RAN>>{L}\r\n",
       "",
       "RAN\r\n",
       "go zplx zplx.exe go.com tmp"},
  };
  for (const ChainCase& c : cases) {
    harness::TempDir root;
    std::string data = root / "data";
    fs::create_directories(data);
    fixtures::WriteLoopBatchFiles(data);
    for (const auto& [folder, name] : c.programs) {
      fs::create_directories(root / folder);
      zcmdtest::MakeExecutable(root / (folder + "/" + name), Recorder(name));
    }
    std::string standIns = c.dataDir;
    for (size_t start = 0; start < standIns.size();) {
      size_t end = standIns.find(' ', start);
      if (end == std::string::npos) end = standIns.size();
      std::string name = standIns.substr(start, end - start);
      zcmdtest::MakeExecutable(data + "/" + name, Recorder("STAND-IN " + name));
      start = end + 1;
    }
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(Button("batch", 300, 400, 500, 500, "Req", 2, 15, "req.bat"));
    harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(slots));
    std::string back = kBack;
    back.replace(back.find("{DATA}"), 6, zcmdtest::Expand("{D}", data));
    harness::WriteFile(data + "/req.bat", Fill("@echo off\r\n" + c.batch, root.path()) + back);

    std::string request =
        c.typed.empty() ? harness::ClickAt(400, 450) : "key " + c.typed + "\ncode 13\n";
    std::string script = root / "chain.script";
    std::string snap = root / "back.png";
    harness::WriteFile(script,
                       kIntro + request + "---\nsnap " + snap + "\n" + harness::ClickAt(900, 175));
    auto r = harness::Run(LAUNCHER_PATH, {data}, root.path(),
                          {"ZORPLEX_SCRIPT=" + script, "DISPLAY=", "WAYLAND_DISPLAY=",
                           "LOG=" + (root / "log"), "PATH=" + Fill(c.path, root.path())},
                          "", 60);
    EXPECT_EQ(harness::ReadFile(root / "log"), c.log) << c.what << "\n" << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out << r.err;
    EXPECT_TRUE(harness::Exists(snap)) << c.what << ": the shell did not come back\n" << r.out;
    EXPECT_EQ(harness::ReadFile(data + "/go.bat"), "") << c.what;
    EXPECT_FALSE(harness::Exists(data + "/lastscrn.tmp")) << c.what << ": it did not quit";
  }
}

// A run that fails before go.bat was ever written ends the chain with the run's status.
TEST(ChainLoops, WithoutGoBatAFailedRunEndsTheChainWithItsStatus) {
  harness::TempDir root;
  std::string data = root / "data";
  fs::create_directories(data);
  fixtures::WriteLoopBatchFiles(data);
  harness::WriteFile(data + "/startup.dat", "x");  // a damaged screen file: run-time error 100
  std::string script = root / "chain.script";
  harness::WriteFile(script, kIntro);
  auto r = harness::Run(
      LAUNCHER_PATH, {data}, root.path(),
      {"ZORPLEX_SCRIPT=" + script, "DISPLAY=", "WAYLAND_DISPLAY=", "PATH=/usr/bin:/bin"}, "", 30);
  EXPECT_EQ(r.exitCode, 100) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.substr(r.out.find("Runtime error")), "Runtime error 100\n") << r.out;
  EXPECT_FALSE(harness::Exists(data + "/go.bat"));
}

// zcmd copied beside a shell that cannot start, cannot run or is killed: the request that
// go.bat still holds is not run again, and the chain ends with a message.
TEST(ChainLoops, AShellThatCannotStartEndsTheChainWithAMessage) {
  struct Case {
    const char* what;
    std::string shell;  // the text of inst/zorplex1, "" for none
    std::string err;    // {S} is the shell's path
    int status;
  } cases[] = {
      {"no shell", "",
       "Cannot start the shell {S}: No such file or directory; the chain ends here.\n", 127},
      {"a shell the system cannot run (a missing library)", "#!/bin/sh\nexit 127\n",
       "The shell {S} could not run (exit status 127); the chain ends here.\n", 127},
      {"a shell killed before it emptied go.bat", "#!/bin/sh\nkill -9 $$\n",
       "The shell was ended by signal 9; the chain ends here.\n", 128 + 9},
  };
  for (const Case& c : cases) {
    harness::TempDir root;
    std::string data = root / "data";
    fs::create_directories(data);
    fs::create_directories(root / "inst");
    fs::copy_file(ZCMD_PATH, root / "inst/zcmd");
    fs::permissions(root / "inst/zcmd", fs::perms::owner_all);
    if (!c.shell.empty()) zcmdtest::MakeExecutable(root / "inst/zorplex1", c.shell);
    // A zorplex1 on PATH is not the chain's shell.
    fs::create_directories(root / "bin");
    zcmdtest::MakeExecutable(root / "bin/zorplex1", Recorder("WRONG SHELL"));
    fixtures::WriteLoopBatchFiles(data);
    harness::WriteFile(data + "/go.bat", "tmp.bat\r\n");
    harness::WriteFile(
        data + "/tmp.bat",
        "@echo off\r\necho RAN>>" + zcmdtest::Expand("{D}", root.path()) + "\\log\r\nzplx\r\n");
    // zorplex.bat of a free folder run by hand: zcmd takes the folder's chain.
    auto r = harness::Run(root / "inst/zcmd", {"/c", "zorplex.bat"}, data,
                          {"LOG=" + (root / "log"), "PATH=" + (root / "bin") + ":/usr/bin:/bin"},
                          "", 30);
    std::string err = c.err;
    if (err.find("{S}") != std::string::npos)
      err.replace(err.find("{S}"), 3, root / "inst/zorplex1");
    EXPECT_EQ(harness::ReadFile(root / "log"), "") << c.what;
    EXPECT_EQ(r.err, err) << c.what;
    EXPECT_EQ(r.exitCode, c.status) << c.what;
  }
}

}  // namespace

namespace {

// What a request shows in the terminal: a program of a button that fails keeps its messages
// there until a key is pressed; one that succeeds gives the shell back at once. A command typed
// at the shell's prompt is read as at DOS's prompt.
TEST(ChainTerminal, AFailedRequestWaitsForAKeyAndTypedLinesReadAsAtThePrompt) {
  const std::string kWait = "Press any key to return to ZORPLEX . . .";
  struct Case {
    const char* what;
    std::string program;  // the program button's file in root, "" for a typed command
    std::string script;   // its text, when the program is made
    std::string typed;
    std::string out;  // what the terminal shows, the shell's own lines aside
    std::string err;
  } cases[] = {
      {"a program that fails", "fails", "#!/bin/sh\necho it broke\nexit 3\n", "",
       "it broke\n" + kWait + "\n", ""},
      {"a program that succeeds", "works", "#!/bin/sh\necho all well\n", "", "all well\n", ""},
      {"a program that is not there", "missing", "", "",
       "Bad command or file name\n" + kWait + "\n", ""},
      {"a batch program whose last command is bad", "menu.bat", "@echo off\r\nnosuchthing\r\n", "",
       "Bad command or file name\n" + kWait + "\n", ""},
      {"FOR typed with a single %", "", "", "for %i in (a b) do echo %i",
       "a\nb\nPress any key to continue . . .\n", ""},
      {"% typed is not expanded", "", "", "echo %PATH% 100%",
       "%PATH% 100%\nPress any key to continue . . .\n", ""},
      {"@ typed hides nothing but the echo", "", "", "@echo quiet",
       "quiet\nPress any key to continue . . .\n", ""},
      // No one answers here: the end of input says No, and b.txt stays as it was.
      {"COPY typed asks before it overwrites", "", "", "copy a.txt b.txt",
       "        0 file(s) copied\nPress any key to continue . . .\n",
       "Overwrite b.txt (Yes/No/All)?N\n"},
  };
  for (const Case& c : cases) {
    harness::TempDir root;
    std::string data = root / "data";
    fs::create_directories(data);
    fixtures::WriteLoopBatchFiles(data);
    harness::WriteFile(data + "/a.txt", "new");
    harness::WriteFile(data + "/b.txt", "old");
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    if (!c.program.empty()) {
      if (!c.script.empty()) zcmdtest::MakeExecutable(root / c.program, c.script);
      slots.push_back(Button("program", 300, 400, 500, 500, "P", 2, 15,
                             zcmdtest::Expand("{D}", root.path()) + "\\" + c.program));
    }
    harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(slots));
    std::string request =
        c.typed.empty() ? harness::ClickAt(400, 450) : "key " + c.typed + "\ncode 13\n";
    std::string script = root / "chain.script";
    harness::WriteFile(script, kIntro + request + "---\n" + harness::ClickAt(900, 175));
    auto r = harness::Run(
        LAUNCHER_PATH, {data}, root.path(),
        {"ZORPLEX_SCRIPT=" + script, "DISPLAY=", "WAYLAND_DISPLAY=", "PATH=/usr/bin:/bin"}, "", 60);
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.exitCode, 0) << c.what;
    EXPECT_EQ(harness::ReadFile(data + "/go.bat"), "") << c.what << ": the shell did not quit";
    EXPECT_EQ(harness::ReadFile(data + "/b.txt"), "old") << c.what;
  }
}

}  // namespace
