// Ctrl+C while a batch file runs: the terminal sends SIGINT to the whole foreground process
// group, here zcmd and the program it runs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/harness.h"
#include "zcmd/zcmd_support.h"

namespace {

using Result = harness::RunResult;

// zcmd /c line interrupted once the batch file's program sleeps (or the process that is
// ready says so); the question is answered from stdinText.
Result RunAndInterrupt(const std::string& dir, const std::string& line,
                       const std::string& stdinText,
                       const zcmdtest::Ready& ready = zcmdtest::Runs("/bin/sleep")) {
  harness::TempDir io;
  harness::WriteFile(io / "in", stdinText);
  return zcmdtest::RunAndInterrupt(dir, line, io / "in", io / "out", io / "err", ready);
}

const char kQuestion[] = "Terminate batch job (Y/N)? ";

TEST(ZcmdInterrupt, YesEndsAllBatchProcessing) {
  harness::TempDir dir;
  harness::WriteFile(dir / "t.bat", "@echo off\r\ncall inner\r\necho after the call\r\n");
  harness::WriteFile(dir / "inner.bat", "echo x> started\r\nsleep 5\r\necho after the program\r\n");
  Result r = RunAndInterrupt(dir.path(), "t.bat", "Y\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string(kQuestion) + "Y\n");
  EXPECT_NE(r.exitCode, -1);
}

TEST(ZcmdInterrupt, NoGoesOnWithTheNextLine) {
  harness::TempDir dir;
  harness::WriteFile(dir / "t.bat", "@echo off\r\necho x> started\r\nsleep 5\r\necho after\r\n");
  Result r = RunAndInterrupt(dir.path(), "t.bat", "maybe\nn\n");
  EXPECT_EQ(r.out, "after\n");
  EXPECT_EQ(r.err, std::string(kQuestion) + "\n" + kQuestion + "N\n");
}

TEST(ZcmdInterrupt, TheEndOfInputCountsAsYes) {
  harness::TempDir dir;
  harness::WriteFile(dir / "t.bat", "@echo off\r\necho x> started\r\nsleep 5\r\necho after\r\n");
  Result r = RunAndInterrupt(dir.path(), "t.bat", "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string(kQuestion) + "Y\n");
}

// A command that would read for ever stops at Ctrl+C, and the question comes as after a program.
TEST(ZcmdInterrupt, TypeOfAnEndlessFileStopsAtCtrlC) {
  harness::TempDir dir;
  harness::WriteFile(dir / "t.bat",
                     "@echo off\r\necho x> started\r\ntype /dev/zero > nul\r\necho after\r\n");
  Result r = RunAndInterrupt(dir.path(), "t.bat", "n\n", zcmdtest::Holds("/dev/zero"));
  EXPECT_EQ(r.out, "after\n");
  EXPECT_EQ(r.err, std::string(kQuestion) + "N\n");
}

// A chain that keeps restarting a program which catches Ctrl+C itself and ends normally
// (as a graphical program does): the question still comes, and Y is the way out.
TEST(ZcmdInterrupt, AnEndlessChainStopsEvenWhenTheProgramCatchesCtrlC) {
  harness::TempDir dir;
  zcmdtest::MakeExecutable(dir / "catcher",
                           "#!/bin/sh\ntrap 'exit 0' INT\nwhile :; do sleep 0.05; done\n");
  harness::WriteFile(dir / "loop.bat", "@echo off\r\necho x> started\r\ncatcher\r\nagain\r\n");
  harness::WriteFile(dir / "again.bat", "@echo off\r\necho restarted\r\nloop\r\n");
  Result r = RunAndInterrupt(dir.path(), "loop", "y\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string(kQuestion) + "Y\n");
  EXPECT_EQ(r.exitCode, 128 + 2) << "the status of an interrupted run";
}

}  // namespace
