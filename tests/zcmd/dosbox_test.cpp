// DOS programs named where zcmd runs programs: each runs in DOSBox with its folder as drive
// C: and its command tail as written, and zcmd goes on after it; what cannot reach DOSBox
// unchanged is refused with a message, and Linux programs named .COM stay Linux programs.

#include "zcmd/dosbox.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/dos_program.h"
#include "zcmd/zcmd_support.h"

namespace {

namespace fs = std::filesystem;
using dosboxtest::HaveDosbox;
using dosboxtest::HeadlessDosbox;
using dosboxtest::TailRecorder;

// The program written as a DOS disk or archive leaves it: without the execute bit.
void WriteDosProgram(const std::string& path) {
  harness::WriteFile(path, TailRecorder());
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

// Runs the lines as a batch file in dir, which reports afterwards whether ERRORLEVEL was set.
harness::RunResult RunBatch(const std::string& dir, const std::string& lines,
                            const std::vector<std::string>& env) {
  harness::WriteFile(dir + "/t.bat",
                     "@echo off\r\n" + lines + "if errorlevel 1 echo errorlevel set\r\n");
  return zcmdtest::RunLine(dir, "t.bat", "", env);
}

struct TailCase {
  const char* line;
  const char* tail;
};

TEST(DosPrograms, RunInDosboxInTheirFolderWithTheTailAsWritten) {
  if (!HaveDosbox()) GTEST_SKIP() << "dosbox is not installed";
  const TailCase kCases[] = {
      {"prog\\ran one  two", " one  two"},
      {"prog\\RAN.COM \"a > b\" \"c|d\"", " \"a > b\" \"c|d\""},
      {"prog\\ran 100% %x y%", " 100% %x y%"},
      {"prog\\Ran", ""},
      {"prog\\ran /x", " /x"},
  };
  for (const TailCase& c : kCases) {
    harness::TempDir dir;
    harness::TempDir home;
    fs::create_directories(dir / "prog");
    WriteDosProgram(dir / "prog/ran.com");
    auto r = zcmdtest::RunLine(dir.path(), c.line, "", HeadlessDosbox(home.path()));
    EXPECT_EQ(r.exitCode, 0) << c.line << "\n" << r.out << r.err;
    EXPECT_EQ(harness::ReadFile(dir / "prog/RAN.TXT"), c.tail) << c.line;
    EXPECT_FALSE(harness::Exists(dir / "RAN.TXT")) << c.line;
    EXPECT_EQ(r.err.find("Exec format error"), std::string::npos) << r.err;
  }
}

TEST(DosPrograms, ACommandOfAPipelineRunsInDosboxToo) {
  if (!HaveDosbox()) GTEST_SKIP() << "dosbox is not installed";
  harness::TempDir dir;
  harness::TempDir home;
  fs::create_directories(dir / "prog");
  WriteDosProgram(dir / "prog/ran.com");
  auto r =
      zcmdtest::RunLine(dir.path(), "echo x | prog\\ran piped", "", HeadlessDosbox(home.path()));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(harness::ReadFile(dir / "prog/RAN.TXT"), " piped");
}

// The user's settings are DOSBox's to read, [autoexec] and all, even when that mounts a C: of
// its own: the program still gets its own folder as C:.
TEST(DosPrograms, TheUsersDosboxSettingsAreUsedAndTheProgramStillGetsItsFolder) {
  if (!HaveDosbox()) GTEST_SKIP() << "dosbox is not installed";
  harness::TempDir dir;
  harness::TempDir home;
  fs::create_directories(dir / "prog");
  fs::create_directories(dir / "games");
  WriteDosProgram(dir / "prog/ran.com");
  auto env = HeadlessDosbox(home.path());
  // The first run leaves DOSBox's own settings file in home, which the user then changes.
  auto first = zcmdtest::RunLine(dir.path(), "prog\\ran first", "", env);
  ASSERT_EQ(harness::ReadFile(dir / "prog/RAN.TXT"), " first") << first.out << first.err;
  std::string conf;
  for (const auto& e : fs::directory_iterator(home / ".dosbox"))
    if (e.path().extension() == ".conf") conf = e.path().string();
  ASSERT_FALSE(conf.empty());
  std::string settings = harness::ReadFile(conf);
  ASSERT_NE(settings.find("[autoexec]"), std::string::npos);
  harness::WriteFile(conf,
                     settings + "\nmount c " + (dir / "games") + "\necho mine>c:\\mine.txt\n");
  auto r = zcmdtest::RunLine(dir.path(), "prog\\ran second", "", env);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(harness::ReadFile(dir / "prog/RAN.TXT"), " first second");
  EXPECT_TRUE(harness::Exists(dir / "games/MINE.TXT")) << r.out << r.err;
}

// A .COM program that ends with INT 21h AH=4Ch AL=level.
std::string ExitWith(unsigned char level) {
  const unsigned char code[] = {0xB8, level, 0x4C, 0xCD, 0x21};
  return std::string(reinterpret_cast<const char*>(code), sizeof code);
}

// DOSBox ends with 0 whatever its program did; zcmd learns the program's own exit code, so that
// IF ERRORLEVEL, a pipeline's status and zcmd /c's see it, while it does not count as a failure.
// The folder it learns it in is gone afterwards.
TEST(DosPrograms, TheProgramsExitCodeBecomesErrorlevel) {
  if (!HaveDosbox()) GTEST_SKIP() << "dosbox is not installed";
  const struct {
    unsigned char code;
    const char* level;  // the highest of 0, 1, 4, 5, 6, 254 and 255 that IF ERRORLEVEL holds for
  } kCases[] = {{0, "0"}, {1, "1"}, {5, "5"}, {255, "255"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    harness::TempDir dir;
    harness::TempDir home;
    harness::TempDir tmp;
    fs::create_directories(dir / "prog");
    harness::WriteFile(dir / "prog/ends.com", ExitWith(c.code));
    // failpause, after a button's program in tmp.bat, keeps a failed program's messages on the
    // terminal; a DOS program's own were on DOSBox's screen, whatever its exit code.
    std::string batch = "@echo off\r\nprog\\ends\r\nfailpause\r\n";
    for (const char* n : {"0", "1", "4", "5", "6", "254", "255"})
      batch += std::string("if errorlevel ") + n + " set level=" + n + "\r\n";
    harness::WriteFile(dir / "t.bat", batch + "echo %level%>level.txt\r\n");
    auto env = HeadlessDosbox(home.path());
    env.push_back("TMPDIR=" + tmp.path());
    auto r = zcmdtest::RunLine(dir.path(), "t.bat", "", env);
    EXPECT_EQ(harness::ReadFile(dir / "level.txt"), std::string(c.level) + "\r\n")
        << r.out << r.err;
    EXPECT_EQ(r.out.find("Press any key"), std::string::npos) << r.out;
    r = zcmdtest::RunLine(dir.path(), "prog\\ends", "", env);
    EXPECT_EQ(r.exitCode, c.code) << r.out << r.err;
    r = zcmdtest::RunLine(dir.path(), "echo x | prog\\ends", "", env);
    EXPECT_EQ(r.exitCode, c.code) << r.out << r.err;
    EXPECT_TRUE(fs::is_empty(tmp.path())) << "a folder of zcmd's is left in TMPDIR";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir / "prog")) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"ends.com"}) << "DOSBox wrote beside the program";
  }
}

struct RefusalCase {
  const char* file;  // in prog/, the DOS program
  bool executable;   // and MZ, which is what makes a file of any name a DOS program
  const char* line;
  const char* name;  // as the message names it: as the command was written
  const char* message;
};

// Names DOSBox would show under a made-up short name, and tails its shell would not pass on
// as they are, are refused before DOSBox starts: nothing runs, ERRORLEVEL is set, the batch
// file goes on.
TEST(DosPrograms, WhatCannotReachDosboxUnchangedIsRefused) {
  const std::string kName =
      " is a DOS program, but its file name is not a DOS name (up to 8 letters or digits, then "
      ".COM or .EXE).\n";
  const std::string kTail = " is a DOS program, but DOS cannot be given these parameters.\n";
  const RefusalCase kCases[] = {
      {"long name.com", false, "\"prog\\long name.com\" x", "prog\\long name.com", kName.c_str()},
      {"toolongname.com", false, "prog\\toolongname x", "prog\\toolongname", kName.c_str()},
      {"caf\xc3\xa9.com", false, "prog\\caf\xc3\xa9", "prog\\caf\xc3\xa9", kName.c_str()},
      {"a+b.com", false, "prog\\a+b", "prog\\a+b", kName.c_str()},
      {"tool", true, "prog\\tool", "prog\\tool", kName.c_str()},
      {"ran.com", false, "prog\\ran a\x01z", "prog\\ran", kTail.c_str()},
  };
  for (const RefusalCase& c : kCases) {
    harness::TempDir dir;
    harness::TempDir home;
    fs::create_directories(dir / "prog");
    WriteDosProgram(dir / ("prog/" + std::string(c.file)));
    if (c.executable)
      zcmdtest::MakeExecutable(dir / ("prog/" + std::string(c.file)), "MZ" + TailRecorder());
    auto r = RunBatch(dir.path(), std::string(c.line) + "\r\n", HeadlessDosbox(home.path()));
    EXPECT_EQ(r.err, std::string(c.name) + c.message) << c.line;
    EXPECT_NE(r.out.find("errorlevel set"), std::string::npos) << c.line << "\n" << r.out;
    EXPECT_FALSE(harness::Exists(home / ".dosbox")) << c.line << ": DOSBox started";
    EXPECT_FALSE(harness::Exists(dir / "prog/RAN.TXT")) << c.line;
  }
}

TEST(DosPrograms, ATailLongerThanDosTakesIsRefused) {
  harness::TempDir dir;
  harness::TempDir home;
  fs::create_directories(dir / "prog");
  WriteDosProgram(dir / "prog/ran.com");
  auto env = HeadlessDosbox(home.path());
  // 126 characters fit in the tail DOS hands a program; one more does not.
  auto r = RunBatch(dir.path(), "prog\\ran " + std::string(126, 'x') + "\r\n", env);
  EXPECT_EQ(r.err, "prog\\ran is a DOS program, but DOS cannot be given these parameters.\n");
  EXPECT_NE(r.out.find("errorlevel set"), std::string::npos) << r.out;
  if (!HaveDosbox()) return;
  r = RunBatch(dir.path(), "prog\\ran " + std::string(125, 'x') + "\r\n", env);
  EXPECT_EQ(harness::ReadFile(dir / "prog/RAN.TXT"), " " + std::string(125, 'x')) << r.err;
  EXPECT_EQ(r.out.find("errorlevel set"), std::string::npos) << r.out;
}

TEST(DosPrograms, WithoutDosboxTheMessageAndTheBatchFileGoesOn) {
  harness::TempDir dir;
  harness::TempDir home;
  fs::create_directories(dir / "prog");
  fs::create_directories(dir / "empty");
  WriteDosProgram(dir / "prog/ran.com");
  const std::vector<std::vector<std::string>> kEnvs = {
      {"PATH=" + (dir / "empty"), "ZORPLEX_DOSBOX=", "HOME=" + home.path()},
      {"ZORPLEX_DOSBOX=" + (dir / "no/dosbox"), "HOME=" + home.path()},
      {"PATH=" + (dir / "empty"), "ZORPLEX_DOSBOX=dosbox", "HOME=" + home.path()},
  };
  for (const auto& env : kEnvs) {
    auto r = RunBatch(dir.path(), "prog\\ran x\r\necho went on\r\n", env);
    EXPECT_EQ(r.err, "prog\\ran is a DOS program; install dosbox to run it.\n") << env[0];
    EXPECT_NE(r.out.find("went on"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("errorlevel set"), std::string::npos) << r.out;
    EXPECT_FALSE(harness::Exists(dir / "prog/RAN.TXT"));
  }
}

// An ELF file and a script named .COM are Linux programs: they run as such, never in DOSBox,
// and without their execute bit they are not programs at all.
TEST(DosPrograms, LinuxProgramsNamedComStayLinuxPrograms) {
  harness::TempDir dir;
  harness::TempDir home;
  fs::create_directories(dir / "empty");
  fs::copy_file(ZCMD_PATH, dir / "elf.com");
  fs::permissions(dir / "elf.com", fs::perms::owner_all);
  zcmdtest::MakeExecutable(dir / "script.COM", "#!/bin/sh\necho \"script ran [$1]\"\n");
  harness::WriteFile(dir / "plain.com", "#!/bin/sh\necho plain\n");
  fs::copy_file(ZCMD_PATH, dir / "plainelf.com");
  fs::permissions(dir / "plainelf.com", fs::perms::owner_read);
  // A DOSBox that would leave a mark if it were started.
  zcmdtest::MakeExecutable(dir / "fake-dosbox", "#!/bin/sh\n: > \"$HOME/dosbox ran\"\n");
  std::vector<std::string> env = {"PATH=" + (dir / "empty"),
                                  "ZORPLEX_DOSBOX=" + (dir / "fake-dosbox"), "HOME=" + home.path()};
  auto r = zcmdtest::RunLine(dir.path(), "elf /c echo elf ran", "", env);
  EXPECT_EQ(r.out, "elf ran\n") << r.err;
  r = zcmdtest::RunLine(dir.path(), "script one", "", env);
  EXPECT_EQ(r.out, "script ran [one]\n") << r.err;
  for (const char* line : {"plain", "plainelf"}) {
    r = zcmdtest::RunLine(dir.path(), line, "", env);
    EXPECT_EQ(r.out, "Bad command or file name\n") << line;
  }
  EXPECT_FALSE(harness::Exists(home / "dosbox ran"));
}

// A batch file is zcmd's whatever it starts with.
TEST(DosPrograms, ABatchFileStartingWithMzStaysABatchFile) {
  harness::TempDir dir;
  harness::TempDir home;
  zcmdtest::MakeExecutable(dir / "fake-dosbox", "#!/bin/sh\n: > \"$HOME/dosbox ran\"\n");
  harness::WriteFile(dir / "go.bat", "MZ\r\necho batch ran\r\n");
  auto r = zcmdtest::RunLine(dir.path(), "go", "",
                             {"ZORPLEX_DOSBOX=" + (dir / "fake-dosbox"), "HOME=" + home.path()});
  EXPECT_NE(r.out.find("batch ran"), std::string::npos) << r.out << r.err;
  EXPECT_FALSE(harness::Exists(home / "dosbox ran"));
}

}  // namespace

namespace {

// What DOSBox is given after its own [autoexec]: the lines its shell runs as a batch file.
TEST(DosboxCommands, TheProgramRunsByItsFullDosNameWithPercentDoubled) {
  std::vector<std::string> commands;
  std::string why;
  ASSERT_TRUE(
      zcmd::DosboxCommands("chess.exe", " -l 50% \"a|b\"", "/tmp/zcmd-dos-ab12Cd", commands, why));
  EXPECT_EQ(commands, (std::vector<std::string>{
                          "mount -u c >nul", "mount c . >nul", "mount -u y >nul",
                          "mount y /tmp/zcmd-dos-ab12Cd >nul",
                          "c:", "C:\\chess.exe -l 50%% \"a|b\"", "call y:\\level.bat", "exit"}));
  ASSERT_TRUE(zcmd::DosboxCommands("@dir%.com", "", "", commands, why));
  EXPECT_EQ(commands, (std::vector<std::string>{"mount -u c >nul", "mount c . >nul",
                                                "c:", "C:\\@dir%%.com", "exit"}));
  // DOSBox's shell would take these for a pipe, redirections or a line break.
  for (const char* tail : {" a|b", " \"x\" >y", " <in", " a\nexit", " a\rb"})
    EXPECT_FALSE(zcmd::DosboxCommands("chess.exe", tail, "/tmp/x", commands, why)) << tail;
  for (const char* name : {"chess", "chess.bat", "chess.ex", ".com", "a.b.com", "a;b.com"})
    EXPECT_FALSE(zcmd::DosboxCommands(name, "", "/tmp/x", commands, why)) << name;
}

}  // namespace
