// Batch files as the chain and its users write them, run by the real zcmd binary.

#include <gtest/gtest.h>

#include <map>

#include "support/harness.h"
#include "zcmd/zcmd_support.h"

namespace {

// Plays batch files through zcmd in temporary folders and compares what it writes and its exit
// status with exact text. A table row supplies the files, the command line and the expected
// results; the loop writes the files, runs the line and fills the folder's path, unknown
// beforehand, into the expected output. Nothing passes from one row to the next, so their order
// does not matter. Two cases outside the table cover a prompt that follows a change of folder and
// a batch file that vanishes while it runs.
struct BatchCase {
  const char* what;
  // Names are relative to the row's folder. In the text, a hex escape takes in as many hex digits
  // as follow it: \x1ahidden works because h is not one, while a letter from a to f in that place
  // would change the byte.
  std::map<std::string, std::string> files;  // t.bat is run; {P} in expectations is the prompt
  // This decides which file starts; one row runs self.bat. Words after the name become parameters:
  // t.bat a b c makes %1 a, and after one shift %0 is a and %3 is empty.
  std::string line;                          // the /c line
  std::string stdinText;
  // {P} and {D} are filled in by Expand before the comparison. Messages such as Syntax error
  // belong here too, as the rows expect them on standard output.
  std::string out;
  std::string err;
  // Exit code of the whole zcmd run. An echo leaves an earlier program's status alone, so exit3
  // followed by echo ends in 3, while an unknown name followed by echo is expected to end in 0.
  int status;
};

// Expected text counts each newline: with echo on, echo hi gives an empty line, the prompt with
// the command, then hi. Lines from echo end in LF here, but what type copies from a file keeps its
// CR LF, so one row can hold both.
const BatchCase kCases[] = {
    {"echo is on by default: each line after the prompt",
     {{"t.bat", "echo hi\r\nrem quiet\r\n"}},
     "t.bat",
     "",
     "\n{P}echo hi\nhi\n\n{P}rem quiet\n",
     "",
     0},
    {"@ and echo off",
     {{"t.bat", "@echo off\r\necho one\r\n@echo two\r\necho\r\necho on\r\n@echo\r\n"}},
     "t.bat",
     "",
     "one\ntwo\nECHO is off\nECHO is on\n",
     "",
     0},
    {"echo. prints an empty line, echo keeps the text's own blanks",
     {{"t.bat", "@echo off\r\necho.\r\necho.dot\r\necho  two blanks\r\n"}},
     "t.bat",
     "",
     "\ndot\n two blanks\n",
     "",
     0},
    {"set and %NAME% expansion",
     {{"t.bat",
       "@echo off\r\nset greeting=hello world\r\necho %GREETING%!\r\necho 100%%\r\n"
       "echo [%ZCMD_UNSET_VARIABLE%]\r\nset greeting=\r\necho [%greeting%]\r\n"}},
     "t.bat",
     "",
     "hello world!\n100%\n[]\n[]\n",
     "",
     0},
    {"%0 to %9 and shift",
     {{"t.bat", "@echo off\r\necho %0 %1 %2 %3\r\nshift\r\necho %0 %1 %2 [%3]\r\n"}},
     "t.bat a b c",
     "",
     "t.bat a b c\na b c []\n",
     "",
     0},
    {"a quoted parameter keeps its blanks and quotes",
     {{"t.bat", "@echo off\r\necho %1\r\nif \"%2\"==\"\" echo no second\r\n"}},
     "t.bat \"x y\"",
     "",
     "\"x y\"\nno second\n",
     "",
     0},
    {"goto and labels, without regard to case",
     {{"t.bat",
       "@echo off\r\ngoto skip\r\necho not shown\r\n:SKIP\r\necho after\r\ngoto End\r\n"
       "echo not shown either\r\n:end\r\n"}},
     "t.bat",
     "",
     "after\n",
     "",
     0},
    {"goto to a missing label ends the batch file",
     {{"t.bat", "@echo off\r\ngoto nowhere\r\necho no\r\n"}},
     "t.bat",
     "",
     "Label not found\n",
     "",
     1},
    {"if exist and if not exist",
     {{"t.bat",
       "@echo off\r\nif exist present.txt echo yes1\r\nif exist PRESENT.TXT echo yes2\r\n"
       "if not exist absent.txt echo yes3\r\nif exist absent.txt echo no\r\n"
       "if exist *.txt echo yes4\r\nif exist sub\\nul echo yes5\r\n"},
      {"present.txt", "x"},
      {"sub/keep", ""}},
     "t.bat",
     "",
     "yes1\nyes2\nyes3\nyes4\nyes5\n",
     "",
     0},
    {"if errorlevel holds for the level and above",
     {{"t.bat",
       "@echo off\r\nexit3\r\nif errorlevel 3 echo ge3\r\nif errorlevel 4 echo ge4\r\n"
       "if not errorlevel 4 echo lt4\r\necho text does not change it\r\n"
       "if errorlevel 3 echo still3\r\ntrue\r\nif not errorlevel 1 echo zero\r\n"}},
     "t.bat",
     "",
     "ge3\nlt4\ntext does not change it\nstill3\nzero\n",
     "",
     0},
    {"if A==B compares exactly",
     {{"t.bat",
       "@echo off\r\nif \"%1\"==\"\" echo empty\r\nif a==a echo same\r\n"
       "if not a==b echo differ\r\nif A==a echo case\r\nif x == x echo blanks\r\n"}},
     "t.bat",
     "",
     "empty\nsame\ndiffer\nblanks\n",
     "",
     0},
    {"a malformed if is a syntax error and the batch goes on",
     {{"t.bat", "@echo off\r\nif a==\r\nif errorlevel x echo y\r\necho on we go\r\n"}},
     "t.bat",
     "",
     "Syntax error\nSyntax error\non we go\n",
     "",
     0},
    {"call comes back, a plain name passes control for good",
     {{"t.bat", "@echo off\r\ncall sub\r\necho back\r\nSUB2.BAT\r\necho never\r\n"},
      {"sub.bat", "echo in sub %1\r\n"},
      {"Sub2.bat", "echo in sub2\r\n"}},
     "t.bat",
     "",
     "in sub \nback\nin sub2\n",
     "",
     0},
    {"type stops at Ctrl+Z; a missing file is reported",
     {{"t.bat", "@echo off\r\ntype data.txt\r\ntype missing.txt\r\necho .\r\n"},
      {"data.txt", "line1\r\nline2\x1ahidden"}},
     "t.bat",
     "",
     "line1\r\nline2File not found - missing.txt\n.\n",
     "",
     0},
    {"cd takes the rest of the line, blanks included, without regard to case",
     {{"t.bat",
       "@echo off\r\ncd MY dir\r\ncd\r\ncd ..\r\ncd\r\ncd nosuch\r\nchdir my dir\r\ncd\r\n"},
      {"my dir/x", ""}},
     "t.bat",
     "",
     "{D}\\my dir\n{D}\nInvalid directory\n{D}\\my dir\n",
     "",
     0},
    {"drive lines: C: exists, Q: does not",
     {{"t.bat", "@echo off\r\nC:\r\nq:\r\necho next\r\n"}},
     "t.bat",
     "",
     "Invalid drive specification\nnext\n",
     "",
     0},
    {"a name found nowhere",
     {{"t.bat", "@echo off\r\nno_such_program_zcmd\r\necho after\r\n"}},
     "t.bat",
     "",
     "Bad command or file name\nafter\n",
     "",
     0},
    {"redirection > >> <",
     {{"t.bat",
       "@echo off\r\necho first> out.txt\r\necho second >>out.txt\r\ntype out.txt\r\n"
       "sort < in.txt\r\necho gone > nul\r\nsort <in.txt >sorted.txt\r\ntype sorted.txt\r\n"},
      {"in.txt", "b\na\n"}},
     "t.bat",
     "",
     // What echo writes into a file ends its lines in CR LF; sort's own output is as it was.
     "first\r\nsecond \r\na\nb\na\nb\n",
     "",
     0},
    {"pipes between internal commands and host programs",
     {{"t.bat", "@echo off\r\necho hi | tr a-z A-Z\r\ntype in.txt | sort | tr a-z A-Z\r\n"},
      {"in.txt", "b\na\n"}},
     "t.bat",
     "",
     "HI\nA\nB\n",
     "",
     0},
    {"pause: the end of input counts as a key",
     {{"t.bat", "@echo off\r\npause\r\necho done\r\n"}},
     "t.bat",
     "",
     "Press any key to continue . . .\ndone\n",
     "",
     0},
    {"LF lines, a line without newline, Ctrl+Z ends the file",
     {{"t.bat", "@echo off\necho a\r\necho b\x1a\r\necho c\r\n"},
      {"u.bat", "@echo off\recho last"}},
     "t.bat",
     "",
     "a\nb\n",
     "",
     0},
    {"CR-only lines and the last line without a newline",
     {{"t.bat", "@echo off\recho one\recho last"}},
     "t.bat",
     "",
     "one\nlast\n",
     "",
     0},
    {"lines are read when they are reached: a batch file may grow while it runs",
     {{"self.bat", "@echo off\r\necho echo appended>> self.bat\r\n"}},
     "self",
     "",
     "appended\n",
     "",
     0},
    {"exit ends everything with its status",
     {{"t.bat", "@echo off\r\ncall sub\r\necho never\r\n"}, {"sub.bat", "exit 7\r\necho no\r\n"}},
     "t.bat",
     "",
     "",
     "",
     7},
    {"the status of a batch file is ERRORLEVEL after it",
     {{"t.bat", "@echo off\r\nexit3\r\necho done\r\n"}},
     "t.bat",
     "",
     "done\n",
     "",
     3},
};

TEST(ZcmdBatch, TableOfBatchFiles) {
  for (const BatchCase& c : kCases) {
    // Made anew for each row, so a file such as out.txt left by one row cannot change the result
    // of another.
    harness::TempDir dir;
    // These must exist before files are written into them. As sub is there in each row, the rows
    // with call sub also show that sub.bat is found although a folder bears the name typed.
    harness::Run("/bin/mkdir", {"-p", "sub", "my dir"}, dir.path());
    // Gives rows a program that ends with status 3. Its name has to be looked up as a whole; taken
    // as the internal exit with 3, it would end the batch file before the lines that follow.
    zcmdtest::MakeExecutable(dir / "exit3", "#!/bin/sh\nexit 3\n");
    for (const auto& [name, text] : c.files) harness::WriteFile(dir / name, text);
    auto r = zcmdtest::RunLine(dir.path(), c.line, c.stdinText);
    EXPECT_EQ(r.out, zcmdtest::Expand(c.out, dir.path())) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.exitCode, c.status) << c.what;
  }
}

TEST(ZcmdBatch, EchoOnShowsThePromptOfTheCurrentFolder) {
  harness::TempDir dir;
  harness::Run("/bin/mkdir", {"sub"}, dir.path());
  harness::WriteFile(dir / "t.bat", "cd sub\r\necho here\r\n");
  auto r = zcmdtest::RunLine(dir.path(), "t");
  // cd prints nothing, so its echoed line is followed at once by the empty line before the next
  // prompt. {P} is the prompt of the starting folder, hence the second one is spelled out from
  // {D}.
  EXPECT_EQ(r.out, zcmdtest::Expand("\n{P}cd sub\n\n{D}\\sub>echo here\nhere\n", dir.path()));
}

TEST(ZcmdBatch, ABatchFileDeletedWhileItRunsIsReported) {
  harness::TempDir dir;
  // rm removes the file between two of its lines. Text read ahead, or a descriptor kept open,
  // could still yield the third line, since Linux keeps an unlinked file readable while it is
  // open.
  harness::WriteFile(dir / "t.bat", "@echo off\r\nrm t.bat\r\necho never\r\n");
  auto r = zcmdtest::RunLine(dir.path(), "t");
  EXPECT_EQ(r.out, "Batch file missing\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
