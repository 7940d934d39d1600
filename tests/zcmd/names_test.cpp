// Names as the shell writes them into batch files, read back by the real zcmd: every byte a
// Linux name can hold names exactly that program or folder, and a name is never taken for one
// of zcmd's own commands.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "core/batch_words.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "zcmd/zcmd_support.h"

namespace {

namespace fs = std::filesystem;

// The names run: each program is found under its own name and no command of zcmd's runs in
// its place. A backslash separates folders in a DOS name, so names holding one are left out.
TEST(ZcmdNames, EveryByteInAProgramNameRunsThatProgram) {
  harness::TempDir dir;
  std::vector<std::string> names;
  for (const auto& name : fixtures::HostileNames())
    if (name.find('\\') == std::string::npos) names.push_back(name);
  for (const char* internal : {"echo.sh", "cd.sh", "rem", "set", "dir", "ECHO", "type.txt", "exit",
                               "goto", "call", "if", "cls", "pause", "shift", "choice"})
    names.push_back(internal);
  std::string expected, script;
  for (size_t i = 0; i < names.size(); ++i) {
    zcmdtest::MakeExecutable(dir / names[i], "#!/bin/sh\necho " + std::to_string(i) + " >> log\n");
    // As the shell runs a program, "X:NAME" is given as .\X:NAME, so it is not on drive X.
    bool driveLike = names[i].size() >= 2 && names[i][1] == ':' && std::isalpha(names[i][0]);
    script += CommandNameWord(driveLike ? ".\\" + names[i] : names[i]) + "\r\n";
    expected += std::to_string(i) + "\n";
  }
  harness::WriteFile(dir / "t.bat", "@echo off\r\n" + script);
  auto r = zcmdtest::RunLine(dir.path(), "t.bat", "", {"PATH=/usr/bin:/bin"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(harness::ReadFile(dir / "log"), expected);
}

TEST(ZcmdNames, EveryByteInAFolderNameChangesToThatFolder) {
  harness::TempDir dir;
  fs::create_directories(dir / "bin");
  zcmdtest::MakeExecutable(dir / "bin/whereami", "#!/bin/sh\ncat id >> \"$LOG\"\n");
  std::string dosDir = zcmdtest::Expand("{D}", dir.path());
  std::string script, expected;
  int i = 0;
  for (const auto& name : fixtures::HostileNames()) {
    if (name.find('\\') != std::string::npos) continue;
    fs::create_directory(dir / name);
    harness::WriteFile(dir / (name + "/id"), std::to_string(i) + "\n");
    script += "C:\r\n" + CdLine(dosDir + "\\" + name) + "\r\nwhereami\r\n";
    expected += std::to_string(i++) + "\n";
  }
  harness::WriteFile(dir / "t.bat", "@echo off\r\n" + script);
  auto r = zcmdtest::RunLine(dir.path(), "t.bat", "",
                             {"PATH=" + (dir / "bin") + ":/usr/bin:/bin", "LOG=" + (dir / "log")});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(harness::ReadFile(dir / "log"), expected);
}

// COMSPEC /c hands the second interpreter the command line as written, quotes and all.
TEST(ZcmdNames, ASecondInterpreterKeepsTheQuotingOfItsCommandLine) {
  harness::TempDir dir;
  fs::create_directories(dir / "install dir");
  fs::copy_file(ZCMD_PATH, dir / "install dir/zcmd");
  harness::WriteFile(dir / "p.bat", "@echo off\r\necho [%1] [%2] [%3]\r\n");
  harness::WriteFile(dir / "my menu.bat", "@echo off\r\necho in my menu %1\r\n");
  harness::WriteFile(dir / "t.bat",
                     "@echo off\r\n\"%COMSPEC%\" /c p.bat \"q 1\" z\r\n"
                     "\"%COMSPEC%\" /c \"my menu.bat\" \"a^22b\"\r\necho back\r\n");
  std::string comspec = zcmdtest::Expand("{D}\\install dir\\zcmd", dir.path());
  auto r = zcmdtest::RunLine(dir.path(), "t.bat", "", {"COMSPEC=" + comspec});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "[\"q 1\"] [z] []\nin my menu \"a^22b\"\nback\n");
}

}  // namespace
