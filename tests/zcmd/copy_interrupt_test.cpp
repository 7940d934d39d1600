// Ctrl+C while COPY runs: the copy stops at once, the destination keeps what it held, and
// the batch file asks whether to go on.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/harness.h"
#include "zcmd/zcmd_support.h"

namespace {

using Result = harness::RunResult;

// Runs t.bat in dir with standard input from inPath and interrupts it once it is in its copy,
// holding the file it reads or writes; its output goes to out.log and err.log in dir, where a
// test may watch it.
Result InterruptCopy(const std::string& dir, const std::string& inPath, const std::string& held) {
  return zcmdtest::RunAndInterrupt(dir, "t.bat", inPath, dir + "/out.log", dir + "/err.log",
                                   zcmdtest::Holds(held));
}

bool LeftoverCopies(const std::string& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find("zcmd-copy") != std::string::npos) return true;
  return false;
}

const char kQuestion[] = "Terminate batch job (Y/N)? Y\n";

TEST(ZcmdCopyInterrupt, ALongCopyStopsAtCtrlC) {
  harness::TempDir dir;
  // A terabyte that takes no room: reading it would take many minutes.
  int fd = open((dir / "big.bin").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(ftruncate(fd, off_t(1) << 40), 0);
  close(fd);
  harness::WriteFile(dir / "t.bat",
                     "@echo off\r\necho x> started\r\ncopy big.bin nul\r\necho no\r\n");
  harness::WriteFile(dir / "answer", "y\n");
  Result r = InterruptCopy(dir.path(), dir / "answer", dir / "big.bin");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kQuestion);
  EXPECT_NE(r.exitCode, -1);
}

TEST(ZcmdCopyInterrupt, TheDestinationKeepsWhatItHeld) {
  harness::TempDir dir;
  harness::WriteFile(dir / "dest.txt", "old");
  harness::WriteFile(dir / "t.bat",
                     "@echo off\r\necho x> started\r\ncopy /y con dest.txt\r\necho no\r\n");
  // Input that does not end: the copy waits in its read until Ctrl+C stops it, and only
  // the question that follows is answered.
  ASSERT_EQ(mkfifo((dir / "input").c_str(), 0600), 0);
  std::atomic<bool> done = false;
  std::thread writer([&] {
    int w = open((dir / "input").c_str(), O_WRONLY);
    const char part[] = "typed but never finished";
    ssize_t n = write(w, part, sizeof part - 1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (harness::ReadFile(dir / "err.log").find("Terminate") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    n = write(w, "y\n", 2);
    (void)n;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    close(w);
  });
  Result r = InterruptCopy(dir.path(), dir / "input", dir / ".zcmd-copy-");
  done = true;
  writer.join();
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kQuestion);
  EXPECT_EQ(harness::ReadFile(dir / "dest.txt"), "old");
  EXPECT_FALSE(LeftoverCopies(dir.path()));
}

}  // namespace
