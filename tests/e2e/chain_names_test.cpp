// Hostile names on disk, through the whole chain: the launcher, the shell writing go.bat and
// tmp.bat, zcmd running them and the shell coming back to quit. The right program runs, once,
// with the right arguments in its own folder, and no other file changes.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/fixtures.h"
#include "support/harness.h"
#include "zcmd/zcmd_support.h"

using fixtures::Button;

namespace {

// The chain's first run is the intro, which takes a script section of its own.
const std::string kIntro = "---\n";

namespace fs = std::filesystem;

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name == "go.bat" || name == "tmp.bat" || name == "lastscrn.tmp") continue;
    files[e.path().string()] = e.is_directory() ? "<folder>" : harness::ReadFile(e.path());
  }
  return files;
}

struct NameCase {
  const char* what;
  std::string data;       // the data folder's name
  std::string kind;       // "program", "relative" (a program named without drive), "batch", "typed"
  std::string folder;     // the program's folder inside the data folder
  std::string file;       // the program or batch file
  std::string params;     // fixed parameters of the button (or what is typed after the program)
  std::string args;       // what the program is to receive
  std::string also = "";  // another file beside the program, which nothing may touch
};

const NameCase kCases[] = {
    {"a program named a>victim.txt", "data", "program", "tools", "a>victim.txt", "", "",
     "victim.txt"},
    {"a program in a folder named x>startup.dat", "data", "program", "x>startup.dat", "prog", "",
     ""},
    {"a program named like a command of the interpreter", "data", "program", "tools", "echo.sh", "",
     "", "cd.sh"},
    {"a program named rem", "data", "program", "tools", "rem", "", ""},
    {"a data folder whose path holds %", "data%PATH%x", "program", "tools", "prog", "", ""},
    {"blanks, quotes and % in a folder and a name", "my data", "program", "my \"best\" 100% tools",
     " lead and trail ", "", ""},
    {"bytes above 127 and carets", "d\xe9j\xe0", "program", "caf\xe9^41", "na\xefve^22", "", ""},
    {"CR, LF and Ctrl+Z in a name", "data", "program", "tools", "two\r\nlines\x1a", "", ""},
    {"names starting with @ and :", "data", "program", "@at", ":colon", "", ""},
    {"a name that reads like a drive", "data", "program", "tools", "c:prog", "", ""},
    {"a program named with a folder but no drive", "data", "relative", "sub", "rel.sh", "", ""},
    {"fixed parameters stay a command line", "data", "program", "tools", "p|q", "x \"y z\"",
     " [x] [y z]"},
    {"a batch program through COMSPEC", "data", "program", "bat dir", "my menu.bat", "\"q 1\" z",
     " [q 1] [z]"},
    {"a batch program named like a command", "data", "program", "tools", "echo.bat", "a", " [a]"},
    {"a batch button named my games.bat", "data", "batch", "", "my games.bat", "x", " [x]"},
    {"a batch button named a>b%c.bat", "data", "batch", "", "a>b%c.bat", "", ""},
    {"the extension's case names only one program", "data", "program", "tools", "tool.sh", "", "",
     "tool.SH"},
    {"a typed command in a data folder with % and >", "x%1>y", "typed", "", "", "rec T \"a b\"",
     " [a b]"},
};

TEST(ChainNames, HostileNamesRunWhatWasAskedOnce) {
  for (const NameCase& c : kCases) {
    harness::TempDir root;
    std::string data = root / c.data;
    std::string bin = root / "bin";
    fs::create_directories(data);
    fs::create_directories(bin);
    fixtures::WriteLoopBatchFiles(data);
    // rec ID ARGS... logs who ran, where, and with what.
    zcmdtest::MakeExecutable(
        bin + "/rec",
        "#!/bin/sh\nid=$1; shift\n{ printf '%s %s' \"$id\" \"$(pwd -P)\"; "
        "for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; } >> \"$LOG\"\n");
    std::string folder = c.folder.empty() ? data : data + "/" + c.folder;
    fs::create_directories(folder);
    bool isBatch = c.file.size() > 4 && c.file.substr(c.file.size() - 4) == ".bat";
    if (isBatch)
      harness::WriteFile(
          folder + "/" + c.file,
          "@echo off\r\nrec P %1 %2\r\n" + std::string(c.kind == "batch" ? "zplx\r\n" : ""));
    else if (!c.file.empty())
      zcmdtest::MakeExecutable(folder + "/" + c.file, "#!/bin/sh\nexec rec P \"$@\"\n");
    if (!c.also.empty()) zcmdtest::MakeExecutable(folder + "/" + c.also, "#!/bin/sh\nrec OTHER\n");

    std::string dosData = zcmdtest::Expand("{D}", data);
    ButtonRecord b =
        Button(c.kind == "batch" ? "batch" : "program", 300, 400, 500, 500, "Go", 2, 15);
    if (c.kind == "program")
      b.FileName = dosData + "\\" + c.folder + "\\" + c.file;
    else if (c.kind == "relative")
      b.FileName = c.folder + "\\" + c.file;
    else
      b.FileName = c.file;
    if (!c.params.empty() && c.kind != "typed") {
      b.ParamMode = 1;
      b.Params = c.params;
    }
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(b);
    harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(slots));
    std::map<std::string, std::string> before = Snapshot(data);

    std::string run =
        c.kind == "typed" ? "key " + c.params + "\ncode 13\n" : harness::ClickAt(400, 450);
    std::string script = root / "chain.script";
    harness::WriteFile(script, kIntro + run + "---\n" + harness::ClickAt(900, 175));
    auto r = harness::Run(LAUNCHER_PATH, {data}, root.path(),
                          {"ZORPLEX_SCRIPT=" + script, "DISPLAY=", "WAYLAND_DISPLAY=",
                           "LOG=" + (root / "log"), "PATH=" + bin + ":/usr/bin:/bin"},
                          "", 60);
    std::string who = c.kind == "typed" ? "T" : "P";
    std::string where = fs::canonical(c.kind == "typed" ? data : folder).string();
    EXPECT_EQ(harness::ReadFile(root / "log"), who + " " + where + c.args + "\n") << c.what;
    EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out << r.err;
    // The shell came back and quit.
    EXPECT_EQ(harness::ReadFile(data + "/go.bat"), "") << c.what;
    EXPECT_FALSE(harness::Exists(data + "/lastscrn.tmp")) << c.what;
    EXPECT_EQ(Snapshot(data), before) << c.what;
  }
}

}  // namespace
