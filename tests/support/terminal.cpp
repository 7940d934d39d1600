#include "support/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "support/harness.h"

namespace terminal {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

}  // namespace

PtyRun::~PtyRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtyRun::Start(const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, const std::vector<std::string>& env) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
  const char* name = ptsname(master_);
  if (name == nullptr) return false;
  const std::string slave = name;
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // A session of its own, whose controlling terminal the slave becomes when it is opened.
    setsid();
    const int fd = open(slave.c_str(), O_RDWR);
    if (fd < 0) _exit(127);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    for (int other = 3; other < 1024; ++other) close(other);
    if (chdir(dir.c_str()) != 0) _exit(127);
    // No desktop entries or icons of the machine reach our programs in a test.
    setenv("XDG_DATA_HOME", "/nonexistent/zorplex-test-data", 1);
    setenv("XDG_DATA_DIRS", "/nonexistent/zorplex-test-data-dirs", 1);
    for (const auto& e : env) putenv(strdup(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return true;
}

void PtyRun::ReadAvailable(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return;
  char buf[4096];
  // Once the program and all it started have closed the terminal, reading gives EIO.
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n > 0) output_.append(buf, static_cast<size_t>(n));
}

bool PtyRun::Ended() {
  if (pid_ <= 0) return true;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  pid_ = -1;
  return true;
}

bool PtyRun::WaitForOutput(const std::string& text, int timeoutMs) {
  const auto deadline = After(timeoutMs);
  while (output_.find(text) == std::string::npos) {
    if (Clock::now() > deadline) return false;
    ReadAvailable(10);
  }
  return true;
}

bool PtyRun::WaitUntilReadingInput(int timeoutMs) {
  const auto deadline = After(timeoutMs);
  while (Clock::now() < deadline) {
    ReadAvailable(0);
    if (Ended()) return false;
    // The system call it is blocked in and its first argument: read (0) on descriptor 0.
    const std::string call = harness::ReadFile("/proc/" + std::to_string(pid_) + "/syscall");
    if (call.rfind("0 0x0 ", 0) == 0) return true;
    ReadAvailable(10);
  }
  return false;
}

void PtyRun::Type(const std::string& keys) {
  ssize_t written = write(master_, keys.data(), keys.size());
  (void)written;
}

bool PtyRun::Wait(int timeoutMs) {
  const auto deadline = After(timeoutMs);
  while (!Ended()) {
    if (Clock::now() > deadline) return false;
    ReadAvailable(10);
  }
  // What it wrote last is still in the terminal.
  for (int i = 0; i < 10; ++i) ReadAvailable(0);
  return true;
}

}  // namespace terminal
