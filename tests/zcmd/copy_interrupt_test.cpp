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

struct Result {
  std::string out, err;
  int exitCode = -1;
};

// Runs t.bat in dir in a process group of its own with standard input from inPath, and
// sends SIGINT to the group once the batch file has written "started" and had a moment
// to get into the copy. The question is answered from the same input.
// Its output goes to out.log and err.log in dir.
Result InterruptCopy(const std::string& dir, const std::string& inPath) {
  std::string outPath = dir + "/out.log", errPath = dir + "/err.log";
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    int in = open(inPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(dir.c_str()) != 0) _exit(127);
    signal(SIGINT, SIG_DFL);
    execl(ZCMD_PATH, ZCMD_PATH, "/c", "t.bat", static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!harness::Exists(dir + "/started") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(-pid, SIGINT);
  int status = 0;
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Result r;
  r.out = harness::ReadFile(outPath);
  r.err = harness::ReadFile(errPath);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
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
  Result r = InterruptCopy(dir.path(), dir / "answer");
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
  Result r = InterruptCopy(dir.path(), dir / "input");
  done = true;
  writer.join();
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kQuestion);
  EXPECT_EQ(harness::ReadFile(dir / "dest.txt"), "old");
  EXPECT_FALSE(LeftoverCopies(dir.path()));
}

}  // namespace
