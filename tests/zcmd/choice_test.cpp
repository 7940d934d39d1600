// CHOICE in batch files, run by the real zcmd binary: the prompt, the key echoed, ERRORLEVEL
// as the batch file's IF ERRORLEVEL lines see it, and the messages of a wrong line.

#include <gtest/gtest.h>

#include <chrono>

#include "support/harness.h"
#include "support/spawn.h"
#include "support/terminal.h"
#include "zcmd/zcmd_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// After the CHOICE line the batch file writes the highest level of 0, 1, 2, 3 and 255 that
// IF ERRORLEVEL holds for into the file.
std::string BatchWith(const std::string& choiceLine, const std::string& file = "level.txt") {
  std::string text = "@echo off\r\n" + choiceLine + "\r\n";
  for (const char* n : {"0", "1", "2", "3", "255"})
    text += std::string("if errorlevel ") + n + " set level=" + n + "\r\n";
  return text + "echo %level%>" + file + "\r\nset level=\r\n";
}

struct ChoiceCase {
  const char* line;
  const char* keys;  // standard input
  const char* out;
  const char* level;  // as level.txt holds it
};

const ChoiceCase kCases[] = {
    {"choice", "n", "[Y,N]?N\n", "2"},
    {"choice /c:ync Yes, No, or Continue", "c", "Yes, No, or Continue [Y,N,C]?C\n", "3"},
    {"choice /Cab", "A", "[A,B]?A\n", "1"},
    // A key outside the set beeps and is passed over; every byte of input is a key.
    {"choice /c:abc", "x\nb", "[A,B,C]?\a\aB\n", "2"},
    {"choice /n /c:123 Pick a number:", "3", "Pick a number:3\n", "3"},
    {"choice /s /c:aA", "A", "[a,A]?A\n", "2"},
    {"choice /c:aA", "A", "[A,A]?A\n", "1"},
    {"choice /S /c:yn", "Yn", "[y,n]?\an\n", "2"},
    {"choice \"Press Y/N\"", "y", "Press Y/N [Y,N]?Y\n", "1"},
    {"choice /c:yn/n Go", "y", "GoY\n", "1"},
    {"CHOICE /T:n,0", "", "[Y,N]?N\n", "2"},
    {"choice /c:yn /t:N,5", "y", "[Y,N]?Y\n", "1"},
    {"choice /t:y,1", "", "[Y,N]?Y\n", "1"},
    // Without a time, input that ends before a key is an error.
    {"choice", "", "[Y,N]?\n", "255"},
    {"choice /x", "y", "CHOICE: invalid switch - /x\n", "255"},
    {"choice /nx", "y", "CHOICE: invalid switch - /nx\n", "255"},
    {"choice /c:", "y", "CHOICE: invalid choice switch syntax. Expected form: /C[:]choices\n",
     "255"},
    {"choice /c", "y", "CHOICE: invalid choice switch syntax. Expected form: /C[:]choices\n",
     "255"},
    {"choice /t:y", "y", "CHOICE: invalid time-out switch syntax. Expected form /T[:]c,nn\n",
     "255"},
    {"choice /t:y,100", "y", "CHOICE: invalid time-out switch syntax. Expected form /T[:]c,nn\n",
     "255"},
    {"choice /t:q,5", "y", "CHOICE: Timeout default not in specified (or default) choices.\n",
     "255"},
    {"choice one /n two", "y",
     "CHOICE: only one prompt string allowed. Expected Form:\n"
     "CHOICE [/C[:]choices] [/N] [/S] [/T[:]c,nn] [text]\n",
     "255"},
};

TEST(Choice, TableOfChoiceLinesInABatchFile) {
  for (const ChoiceCase& c : kCases) {
    SCOPED_TRACE(c.line);
    harness::TempDir dir;
    harness::WriteFile(dir / "t.bat", BatchWith(c.line));
    auto r = zcmdtest::RunLine(dir.path(), "t.bat", c.keys);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(harness::ReadFile(dir / "level.txt"), std::string(c.level) + "\r\n");
  }
}

// Output redirected into a file is DOS text; in a pipeline the keys come from the command
// before, and zcmd /c ends with the key's place.
TEST(Choice, RedirectedAndPiped) {
  harness::TempDir dir;
  auto r = zcmdtest::RunLine(dir.path(), "choice /c:ab Which > out.txt", "b");
  EXPECT_EQ(harness::ReadFile(dir / "out.txt"), "Which [A,B]?B\r\n");
  EXPECT_EQ(r.exitCode, 2);
  r = zcmdtest::RunLine(dir.path(), "echo b| choice /c:ab");
  EXPECT_EQ(r.out, "[A,B]?B\n");
  EXPECT_EQ(r.exitCode, 2);
}

// The time runs out by itself while input stays open without a key.
TEST(Choice, TheTimeRunsOutWhileNoKeyComes) {
  harness::TempDir dir;
  spawn::Command command;
  command.program = ZCMD_PATH;
  command.args = {"/c", "choice /c:yn /t:n,1"};
  command.dir = dir.path();
  command.in = command.out = spawn::Of(spawn::Io::kPipe);
  spawn::Process p;
  ASSERT_TRUE(spawn::Start(command, p));
  const auto start = Clock::now();
  std::string out;
  ASSERT_TRUE(spawn::ReadToEnd(p.out, out, 20000));
  const auto waited = Clock::now() - start;
  ASSERT_TRUE(spawn::Wait(p, 20000));
  EXPECT_EQ(out, "[Y,N]?N\n");
  EXPECT_EQ(spawn::ExitCode(p), 2);
  EXPECT_GE(waited, std::chrono::milliseconds(900)) << "the default came before its time";
}

// On a terminal a single key answers, without Enter and without the terminal's own echo; a
// Ctrl+C asks whether to end the batch file, and N goes on with ERRORLEVEL 0; without a key the
// time runs out.
TEST(Choice, KeysFromTheTerminalCtrlCAndTheTime) {
  harness::TempDir dir;
  harness::WriteFile(dir / "t.bat", BatchWith("choice /c:ab First", "first.txt") +
                                        BatchWith("choice Second", "second.txt") +
                                        BatchWith("choice /t:n,1 Third", "third.txt") +
                                        "echo done\r\n");
  terminal::PtyRun run;
  ASSERT_TRUE(run.Start(ZCMD_PATH, {"/c", "t.bat"}, dir.path(), {}));
  ASSERT_TRUE(run.WaitForOutput("First [A,B]?", 10000)) << run.output();
  ASSERT_TRUE(run.WaitUntilReadingInput(10000)) << run.output();
  run.Type("b");
  ASSERT_TRUE(run.WaitForOutput("Second [Y,N]?", 10000)) << run.output();
  ASSERT_TRUE(run.WaitUntilReadingInput(10000)) << run.output();
  run.Type("\x03");
  ASSERT_TRUE(run.WaitForOutput("Terminate batch job (Y/N)? ", 10000)) << run.output();
  ASSERT_TRUE(run.WaitUntilReadingInput(10000)) << run.output();
  run.Type("n");
  ASSERT_TRUE(run.Wait(20000)) << run.output();
  EXPECT_EQ(run.output(),
            "First [A,B]?B\r\nSecond [Y,N]?\r\nTerminate batch job (Y/N)? N\r\n"
            "Third [Y,N]?N\r\ndone\r\n");
  EXPECT_EQ(harness::ReadFile(dir / "first.txt"), "2\r\n");
  EXPECT_EQ(harness::ReadFile(dir / "second.txt"), "0\r\n");
  EXPECT_EQ(harness::ReadFile(dir / "third.txt"), "2\r\n");
}

}  // namespace
