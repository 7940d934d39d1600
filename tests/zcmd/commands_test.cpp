// Finding and running programs, the safety of names and arguments, the interactive prompt.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "support/harness.h"
#include "zcmd/zcmd_support.h"

namespace {

using zcmdtest::Expand;
using zcmdtest::MakeExecutable;
using zcmdtest::RunLine;

// Checks how zcmd finds a program, what it hands over to it, and how its internal commands and its
// prompt behave, by running the real binary in temporary folders. Small shell scripts serve as
// programs, and in the lookup tests their output tells which file was chosen. Tests on odd names
// and arguments plant touch commands in the text and then list the folder, where a new file would
// show that a shell had interpreted them. Single lines go in through /c, while the interactive
// tests start zcmd without arguments and feed lines to standard input.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

// The text lands unquoted in a shell script, so it must stay plain words: Says("in sub") prints in
// sub, but a quote, $ or ; would be acted on by sh.
std::string Says(const std::string& text) { return "#!/bin/sh\necho " + text + "\n"; }

TEST(ZcmdLookup, PlacesAndExtensionsInDosOrder) {
  struct Case {
    // More than a label: the setup searches it for "not executable" to decide whether probe loses
    // its execute bit. Rewording that row would change what it tests.
    const char* what;
    std::vector<std::pair<std::string, std::string>> here;  // files in the current folder
    std::vector<std::pair<std::string, std::string>> bin;   // files in the folder on PATH
    const char* line;
    const char* out;
  } cases[] = {
      {"a program without an extension comes after .com, .exe and .bat",
       {{"tool", Says("plain")}, {"tool.exe", Says("exe")}, {"tool.bat", "@echo bat"}},
       {},
       "tool",
       "exe\n"},
      {"after .bat too", {{"tool", Says("plain")}, {"TOOL.BAT", "@echo bat"}}, {}, "tool", "bat\n"},
      {"a name with its extension is that file first",
       {{"tool.exe", Says("exe")}, {"tool.exe.com", Says("com")}},
       {},
       "tool.exe",
       "exe\n"},
      {".com before .exe before .bat",
       {{"tool.exe", Says("exe")}, {"tool.bat", "@echo bat"}, {"tool.com", Says("com")}},
       {},
       "tool",
       "com\n"},
      {"a batch file is found with .bat added", {{"tool.bat", "@echo bat"}}, {}, "tool", "bat\n"},
      {"case does not matter", {{"MyTool.EXE", Says("mixed")}}, {}, "mytool", "mixed\n"},
      {"the current folder before PATH",
       {{"probe.bat", "@echo here"}},
       {{"probe", Says("path")}},
       "probe",
       "here\n"},
      {"a file that is not executable does not count",
       {{"probe", "#!/bin/sh\necho not me\n"}},
       {{"probe", Says("path")}},
       "probe",
       "path\n"},
      {"a batch file on PATH",
       {},
       {{"ONPATH.BAT", "@echo from path %1"}},
       "onpath x",
       "from path x\n"},
      {"a folder in the name: looked for there only",
       {{"sub/tool", Says("in sub")}},
       {{"tool", Says("path")}},
       "sub\\TOOL",
       "in sub\n"},
  };
  for (const Case& c : cases) {
    harness::TempDir dir;
    std::filesystem::create_directories(dir / "sub");
    std::filesystem::create_directories(dir / "bin");
    for (const auto& [name, text] : c.here) MakeExecutable(dir / name, text);
    for (const auto& [name, text] : c.bin) MakeExecutable(dir / ("bin/" + name), text);
    if (std::string(c.what).find("not executable") != std::string::npos)
      std::filesystem::permissions(dir / "probe", std::filesystem::perms::owner_read);
    auto r = RunLine(dir.path(), c.line, "", {"PATH=" + (dir / "bin") + ":/usr/bin:/bin"});
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }
}

TEST(ZcmdLookup, PathMayBeADosList) {
  harness::TempDir dir;
  std::filesystem::create_directories(dir / "bin");
  MakeExecutable(dir / "bin/probe", Says("dos path"));
  std::string dosBin = Expand("{D}\\bin", dir.path());
  auto r = RunLine(dir.path(), "probe", "", {"PATH=" + dosBin + ";C:\\usr\\bin"});
  EXPECT_EQ(r.out, "dos path\n") << r.err;
}

TEST(ZcmdLookup, TheExitStatusBecomesErrorlevel) {
  harness::TempDir dir;
  MakeExecutable(dir / "exit42", "#!/bin/sh\nexit 42\n");
  EXPECT_EQ(RunLine(dir.path(), "exit42").exitCode, 42);
  EXPECT_EQ(RunLine(dir.path(), "false").exitCode, 1);
  EXPECT_EQ(RunLine(dir.path(), "true").exitCode, 0);
  EXPECT_EQ(RunLine(dir.path(), "true | false").exitCode, 1);
  auto bad = RunLine(dir.path(), "no_such_program_zcmd");
  EXPECT_EQ(bad.out, "Bad command or file name\n");
  EXPECT_NE(bad.exitCode, 0);
  // The shell's prompt passes an arrow key on as a 0 and its scan code.
  harness::WriteFile(dir / "t.bat", std::string("@echo off\r\ntrue\0H\r\n", 19));
  // The explicit length of 19, 11 bytes for the first line and 8 for the second, carries the text
  // past the 0 byte. A name cut off at that byte would be true, which runs and prints nothing, so
  // the message shows that the whole name was looked up.
  EXPECT_EQ(RunLine(dir.path(), "t").out, "Bad command or file name\n");
}

// A program gets the command line as it was written in CMDLINE, once, whatever the
// interpreter's own environment held, and no ZCMD_PID; a program that cannot be started is
// reported, sets ERRORLEVEL 126, and the batch file goes on.
TEST(ZcmdLookup, ProgramsGetTheirCommandLineAndOneThatCannotStartIsReported) {
  harness::TempDir dir;
  MakeExecutable(dir / "show",
                 "#!/bin/sh\necho \"[$CMDLINE]\"\nenv | grep -c '^CMDLINE='\n"
                 "env | grep -c '^ZCMD_PID='\n");
  // Executable but without a #! line, so the kernel refuses it with ENOEXEC. A shell would then
  // run the text as a script; zcmd is expected to report it instead.
  MakeExecutable(dir / "broken", "not a program\n");
  harness::WriteFile(dir / "t.bat",
                     "@echo off\r\nshow  \"a  b\"  c\r\nbroken x\r\nif errorlevel 126 echo 126\r\n"
                     "if errorlevel 127 echo 127\r\necho on we go\r\n");
  auto r = RunLine(dir.path(), "t", "", {"CMDLINE=stale", "ZCMD_PID=1"});
  // The blanks and quotes of the line come through untouched; the 1 and 0 are grep's counts of
  // CMDLINE and ZCMD_PID entries. 126 without 127 after it pins the level exactly, as IF
  // ERRORLEVEL also holds for lower numbers.
  EXPECT_EQ(r.out, "[show  \"a  b\"  c]\n1\n0\n126\non we go\n");
  EXPECT_EQ(r.err, "Cannot run broken: Exec format error\n");
}

// A Linux program gets its own file's name as argv[0], however the line named it: a DOS path,
// another spelling, a folder before it, or a name found on PATH.
TEST(ZcmdLookup, AProgramIsGivenItsOwnNameFirst) {
  harness::TempDir dir;
  std::filesystem::create_directories(dir / "bin");
  // A script would not do here: for a #! file Linux puts the interpreter's name in argv[0], and
  // the caller's is lost.
  std::filesystem::copy_file(ARGV_PROBE_PATH, dir / "bin/argprobe");
  struct Case {
    std::string line;
  } cases[] = {
      {Expand("{D}\\bin\\argprobe a \"b c\"", dir.path())},
      {Expand("{D}\\BIN\\ARGPROBE a \"b c\"", dir.path())},
      {"bin\\argprobe a \"b c\""},
      {"ARGPROBE a \"b c\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto r = RunLine(dir.path(), c.line, "", {"PATH=" + (dir / "bin") + ":/usr/bin:/bin"});
    EXPECT_EQ(r.out, "[argprobe][a][b c]\n") << r.err;
    EXPECT_EQ(r.exitCode, 0);
  }
}

TEST(ZcmdSafety, ArgumentsReachTheProgramLiterally) {
  harness::TempDir dir;
  auto r =
      RunLine(dir.path(), "printf \"<%s>\\n\" \"x;$(touch pwned)\" a;b&c `touch pwned2` 'q r'");
  // printf repeats its format while arguments are left, so six lines mean six arguments. Only
  // double quotes group: x;$(touch pwned) stays in one piece with its blank, while single quotes
  // and backquotes are plain characters and the text inside them splits at the blank.
  EXPECT_EQ(r.out, "<x;$(touch pwned)>\n<a;b&c>\n<`touch>\n<pwned2`>\n<'q>\n<r'>\n") << r.err;
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{});
}

TEST(ZcmdSafety, FileNamesAreNeverInterpreted) {
  harness::TempDir dir;
  const std::string batchName = "a;b $(touch pwned).bat";
  harness::WriteFile(dir / batchName, "@echo off\r\necho ran %0\r\n");
  // ${IFS} takes the place of a blank, so the name can be typed without quotes yet would run touch
  // if a shell expanded it.
  const std::string programName = "p;$(touch${IFS}pwned2)&`touch${IFS}pwned3`";
  MakeExecutable(dir / programName, "#!/bin/sh\necho \"program got [$1]\"\n");
  auto r = RunLine(dir.path(), "\"a;b $(touch pwned)\"");
  EXPECT_EQ(r.out, "ran a;b $(touch pwned)\n") << r.err;
  r = RunLine(dir.path(), programName + " \"$(touch pwned4)\"");
  EXPECT_EQ(r.out, "program got [$(touch pwned4)]\n") << r.err;
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{batchName, programName}));
}

TEST(ZcmdSafety, CdAndTypeTakeNamesLiterally) {
  harness::TempDir dir;
  std::filesystem::create_directories(dir / "$(touch pwned); x");
  harness::WriteFile(dir / "$(touch pwned); x/f;`id`.txt", "inside\n");
  harness::WriteFile(dir / "t.bat", "@echo off\r\ncd $(touch pwned); x\r\ntype f;`id`.txt\r\n");
  auto r = RunLine(dir.path(), "t");
  EXPECT_EQ(r.out, "inside\n") << r.err;
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"$(touch pwned); x", "t.bat"}));
}

TEST(ZcmdComspec, ASecondInterpreterRunsABatchFileAndComesBack) {
  harness::TempDir dir;
  // As the shell's tmp.bat runs a batch program: COMSPEC " /c " and the name; the install
  // folder may hold blanks, so COMSPEC is then quoted.
  std::filesystem::create_directories(dir / "my bin");
  std::filesystem::copy_file(ZCMD_PATH, dir / "my bin/zcmd");
  std::filesystem::permissions(dir / "my bin/zcmd", std::filesystem::perms::owner_all);
  std::string comspec = "\"" + Expand("{D}\\my bin\\zcmd", dir.path()) + "\"";
  harness::WriteFile(dir / "menu.bat", "@echo off\r\necho in menu %1\r\nexit3\r\n");
  MakeExecutable(dir / "exit3", "#!/bin/sh\nexit 3\n");
  harness::WriteFile(dir / "tmp.bat", "@echo off\r\n" + comspec +
                                          " /c menu.BAT x\r\nif errorlevel 3 echo back with 3\r\n");
  auto r = RunLine(dir.path(), "tmp.bat");
  // exit3 is the last command of menu.bat, so the inner zcmd ends with 3 and the outer one sees it
  // as ERRORLEVEL. The second line appears only if control came back to tmp.bat.
  EXPECT_EQ(r.out, "in menu x\nback with 3\n") << r.err;
  EXPECT_EQ(RunLine(dir.path(), "\"my bin/zcmd\" /C echo upper C").out, "upper C\n");
}

TEST(ZcmdRedirection, FailuresAreReportedAndNothingRuns) {
  harness::TempDir dir;
  auto r = RunLine(dir.path(), "sort < missing.txt");
  EXPECT_EQ(r.out, "File not found - missing.txt\n");
  EXPECT_NE(r.exitCode, 0);
  r = RunLine(dir.path(), "echo x > nodir/f.txt");
  EXPECT_EQ(r.out, "File creation error - nodir/f.txt\n");
  EXPECT_EQ(r.err, "");
  // Inside double quotes | and > are text, so echo prints the line with its quotes and no file
  // comes into being.
  r = RunLine(dir.path(), "echo \"a | b > c\"");
  EXPECT_EQ(r.out, "\"a | b > c\"\n");
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{});
}

TEST(ZcmdCommands, DirListsFoldersAndFiles) {
  harness::TempDir dir;
  std::filesystem::create_directories(dir / "Sub");
  harness::WriteFile(dir / "b.txt", std::string(1234, 'x'));
  harness::WriteFile(dir / "a.dat", "12");
  // Counted in, this file would raise the 5 entries (., .., Sub, a.dat, b.txt) to 6; being empty,
  // it would not show in the 1,234 + 2 = 1,236 bytes.
  harness::WriteFile(dir / ".hidden", "");
  auto r = RunLine(dir.path(), "dir");
  std::string out = r.out;
  EXPECT_NE(out.find(Expand(" Directory of {D}\n", dir.path())), std::string::npos) << out;
  // Names in DOS's name and extension columns.
  size_t a = out.find("a        dat"), b = out.find("b        txt"), sub = out.find("Sub   ");
  ASSERT_NE(a, std::string::npos) << out;
  EXPECT_LT(a, b);
  EXPECT_LT(b, sub);
  EXPECT_NE(out.find("         1,234 "), std::string::npos) << out;
  EXPECT_NE(out.find("<DIR>"), std::string::npos) << out;
  // As in DOS, the count holds the folders, . and .. among them.
  EXPECT_NE(out.find("5 file(s)          1,236 bytes"), std::string::npos) << out;
  EXPECT_EQ(out.find(".hidden"), std::string::npos) << out;
  r = RunLine(dir.path(), "dir *.txt");
  EXPECT_EQ(r.out.find("a        dat"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("b        txt"), std::string::npos) << r.out;
  r = RunLine(dir.path(), "dir SUB");
  EXPECT_NE(r.out.find(Expand(" Directory of {D}\\Sub\n", dir.path())), std::string::npos);
  r = RunLine(dir.path(), "dir *.none");
  EXPECT_EQ(r.out.substr(r.out.size() - 15), "File not found\n") << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(ZcmdCommands, ClsWritesNothingWhenOutputIsNoTerminal) {
  harness::TempDir dir;
  EXPECT_EQ(RunLine(dir.path(), "cls").out, "");
}

TEST(ZcmdInteractive, PromptLinesUntilExitOrTheEnd) {
  harness::TempDir dir;
  std::filesystem::create_directories(dir / "sub");
  auto r = harness::Run(ZCMD_PATH, {}, dir.path(), {}, "echo hi\ncd sub\nexit 5\necho no\n");
  // The input lines are not echoed, so only prompts and output appear. Each prompt but the first
  // starts with a newline: after hi this makes an empty line, while cd prints nothing and its
  // prompt is merely ended by it. exit stops the run before echo no.
  EXPECT_EQ(r.out, Expand("{P}hi\n\n{P}\n{D}\\sub>", dir.path()));
  EXPECT_EQ(r.exitCode, 5);
  r = harness::Run(ZCMD_PATH, {}, dir.path(), {}, "echo %PATH%\r\necho last");
  // At the prompt %PATH% stays as typed, whereas a batch file would replace it. echo last runs
  // though no newline ends it, and at the end of input the open prompt is closed with one.
  EXPECT_EQ(r.out, Expand("{P}%PATH%\n\n{P}last\n\n{P}\n", dir.path()));
  EXPECT_EQ(r.exitCode, 0);
}

TEST(ZcmdInteractive, ABatchFileRunsAndThePromptComesBack) {
  harness::TempDir dir;
  harness::WriteFile(dir / "t.bat", "@echo off\r\necho in batch\r\n");
  auto r = harness::Run(ZCMD_PATH, {}, dir.path(), {}, "t\necho\n");
  // The @echo off in the batch file does not outlast it: echo at the prompt reports on again.
  EXPECT_EQ(r.out, Expand("{P}in batch\n\n{P}ECHO is on\n\n{P}\n", dir.path()));
}

TEST(ZcmdInteractive, TheProgramReadsTheRestOfTheInput) {
  harness::TempDir dir;
  // zcmd may take only its own line from standard input. Had it read ahead into a buffer, head
  // would miss the second line and zcmd would try to run it as a command.
  auto r = harness::Run(ZCMD_PATH, {}, dir.path(), {}, "head -n 1\nfor the program\necho after\n");
  EXPECT_EQ(r.out, Expand("{P}for the program\n\n{P}after\n\n{P}\n", dir.path()));
}

}  // namespace

namespace {

// "@" only keeps a command from being echoed, wherever the line comes from; at the prompt and
// in zcmd /c nothing is echoed anyway, so the command simply runs.
TEST(ZcmdInteractive, AtRunsTheCommandAtThePromptAndInSlashC) {
  harness::TempDir dir;
  auto r = harness::Run(ZCMD_PATH, {}, dir.path(), {}, "@echo hi\n@ @echo  two\n");
  // Repeated @ signs and the blanks between them are dropped; echo then takes one blank as the
  // separator and prints the other, giving " two".
  EXPECT_EQ(r.out, Expand("{P}hi\n\n{P} two\n\n{P}\n", dir.path()));
  EXPECT_EQ(r.err, "");
  r = RunLine(dir.path(), "@echo hi");
  EXPECT_EQ(r.out, "hi\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
