#include "platform/bounded_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace {

// The data the process holds now (VmData, which RLIMIT_DATA counts), or 0 when unknown.
size_t DataBytesNow() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmData:", 0) == 0)
      return static_cast<size_t>(std::strtoull(line.c_str() + 7, nullptr, 10)) * 1024;
  return 0;
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

[[noreturn]] void RunChild(const BoundedRun& limits, size_t dataLimit,
                           bool (*work)(void*, std::string&), void* context, int fd) {
  // The program's own handlers of these would clean up after the program, not after the child.
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) signal(sig, SIG_DFL);
  if (dataLimit > 0) {
    const rlimit data = {dataLimit, dataLimit};
    setrlimit(RLIMIT_DATA, &data);
  }
  const rlim_t cpuSeconds = static_cast<rlim_t>(limits.timeLimitMs / 1000 + 1);
  const rlimit cpu = {cpuSeconds, cpuSeconds};
  setrlimit(RLIMIT_CPU, &cpu);
  std::string out;
  const bool ok = work(context, out);
  const char status = ok ? '1' : '0';
  const bool sent = WriteAll(fd, &status, 1) && WriteAll(fd, out.data(), out.size());
  // Nothing of the program's own ending (its exit hook, the handlers exit() runs) is for the
  // child to do.
  _exit(sent ? 0 : 1);
}

}  // namespace

bool RunBounded(const BoundedRun& limits, bool (*work)(void* context, std::string& out),
                void* context, std::string& out, std::string& reason) {
  out.clear();
  const size_t held = DataBytesNow();
  const size_t dataLimit = held > 0 ? held + limits.memoryBytes : 0;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    reason = "no pipe to a helper process";
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    reason = "no helper process could be started";
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    RunChild(limits, dataLimit, work, context, fds[1]);
  }
  close(fds[1]);

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limits.timeLimitMs);
  std::string got;
  bool ended = false, tooSlow = false, tooMuch = false;
  char buf[65536];
  while (!ended && !tooSlow && !tooMuch) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      tooSlow = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = true;
      break;
    }
    got.append(buf, static_cast<size_t>(n));
    tooMuch = got.size() > limits.outputBytesMax + 1;
  }
  close(fds[0]);
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (tooSlow) {
    reason = "it took too long";
    return false;
  }
  if (tooMuch) {
    reason = "it gave more than it may";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got.empty()) {
    reason = WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU
                 ? "it took too long"
                 : "it ended before it was done (it may have needed more memory than it may have)";
    return false;
  }
  out = got.substr(1);
  if (got[0] != '1') {
    reason = out;
    return false;
  }
  return true;
}
