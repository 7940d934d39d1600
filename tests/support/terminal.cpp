#include "support/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "support/harness.h"

namespace terminal {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

}  // namespace

bool PtyRun::Start(const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, const std::vector<std::string>& env) {
  spawn::Command command;
  command.program = program;
  command.args = args;
  command.dir = dir;
  // No desktop entries or icons of the machine reach our programs in a test.
  command.env = {"XDG_DATA_HOME=/nonexistent/zorplex-test-data",
                 "XDG_DATA_DIRS=/nonexistent/zorplex-test-data-dirs"};
  command.env.insert(command.env.end(), env.begin(), env.end());
  command.in = command.out = command.err = spawn::Of(spawn::Io::kPty);
  return spawn::Start(command, process_);
}

void PtyRun::ReadAvailable(int timeoutMs) {
  pollfd p{process_.pty, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return;
  char buf[4096];
  // Once the program and all it started have closed the terminal, reading gives EIO.
  const ssize_t n = read(process_.pty, buf, sizeof buf);
  if (n > 0) output_.append(buf, static_cast<size_t>(n));
}

bool PtyRun::Ended() {
  if (!spawn::Ended(process_)) return false;
  exitCode_ = spawn::ExitCode(process_);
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
    const std::string call =
        harness::ReadFile("/proc/" + std::to_string(process_.pid) + "/syscall");
    if (call.rfind("0 0x0 ", 0) == 0) return true;
    ReadAvailable(10);
  }
  return false;
}

void PtyRun::Type(const std::string& keys) {
  ssize_t written = write(process_.pty, keys.data(), keys.size());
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
