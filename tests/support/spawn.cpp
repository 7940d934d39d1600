/*
 * Forks a child from one Command, wires its standard streams and follows it through a Process
 * until it is reaped. Start prepares environment, arguments and pipes before the fork, leaving the
 * child to place descriptors, run inChild and exec. Wait, Ended and Kill go through Reap, the one
 * place that collects the status and sets ended, the mark that ExitCode and Signal rely on.
 * ReadToEnd drains a pipe or pty on its own, so output larger than a pipe holds has to be read
 * before waiting for the end.
 */
#include "support/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

extern char** environ;

namespace spawn {

namespace {

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif
#ifndef SYS_close_range
#define SYS_close_range 436
#endif

// The environment of the child: this process's, with the command's changes. An entry without
// "=" takes the name out, as putenv does.
std::vector<std::string> ChildEnvironment(const Command& command) {
  std::vector<std::string> env;
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  auto drop = [&env, &nameOf](const std::string& name) {
    env.erase(std::remove_if(env.begin(), env.end(),
                             [&](const std::string& e) { return nameOf(e) == name; }),
              env.end());
  };
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& name : command.unset) drop(name);
  for (const std::string& entry : command.env) {
    // Dropping the name first keeps it single and lets the last entry win: HOME=a and then HOME=b
    // leaves HOME=b.
    drop(nameOf(entry));
    if (entry.find('=') != std::string::npos) env.push_back(entry);
  }
  return env;
}

// The pointers lead into strings, which must stay alive and unchanged until exec; the closing null
// marks the end for execv.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Closes every descriptor from 3 up but the kept ones. Only system calls: this runs between
// fork and exec.
void CloseOthers(const std::vector<int>& keep, long maxFd) {
  // keep must be sorted: from moves past each kept descriptor after the gap before it is closed.
  // Keeping 5 and 9 closes 3-4, 6-8 and 10 up; a repeated number, or one below 3, is skipped.
  unsigned from = 3;
  for (int fd : keep) {
    if (fd < static_cast<int>(from)) continue;
    if (fd > static_cast<int>(from) &&
        syscall(SYS_close_range, from, static_cast<unsigned>(fd - 1), 0) != 0)
      for (int other = static_cast<int>(from); other < fd; ++other) close(other);
    from = static_cast<unsigned>(fd) + 1;
  }
  if (syscall(SYS_close_range, from, UINT_MAX, 0) != 0)
    for (long other = from; other < maxFd; ++other) close(static_cast<int>(other));
}

int OpenStream(const Stream& s, int target, const char* devNull) {
  switch (s.io) {
    case Io::kNull:
      return open(devNull, target == 0 ? O_RDONLY : O_WRONLY);
    case Io::kFile:
      return target == 0 ? open(s.path.c_str(), O_RDONLY)
                         : open(s.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    default:
      return -1;
  }
}

void Reap(Process& p, int options) {
  if (p.pid <= 0 || p.ended) return;
  int status = 0;
  pid_t r;
  do r = wait4(p.pid, &status, options, &p.usage);
  while (r < 0 && errno == EINTR);
  // Reaped elsewhere (ECHILD), it ended in a way nobody can tell any more.
  if (r == p.pid || (r < 0 && errno == ECHILD)) {
    p.ended = true;
    // WIFEXITED does not take -1 for a normal exit, so ExitCode gives -1 here too.
    p.status = r == p.pid ? status : -1;
  }
}

}  // namespace

Process::~Process() {
  if (pid > 0 && !ended) Kill(*this);
  for (int fd : {in, out, err, pty, pidfd})
    if (fd >= 0) close(fd);
}

bool Start(const Command& command, Process& p) {
  std::vector<std::string> env = ChildEnvironment(command);
  std::vector<char*> envp = Pointers(env);
  std::vector<std::string> argvStore;
  if (!command.program.empty()) argvStore.push_back(command.program);
  argvStore.insert(argvStore.end(), command.args.begin(), command.args.end());
  std::vector<char*> argv = Pointers(argvStore);
  std::vector<int> keep = command.keepFds;
  std::sort(keep.begin(), keep.end());
  const long maxFd = sysconf(_SC_OPEN_MAX) > 0 ? sysconf(_SC_OPEN_MAX) : 1024;

  const Stream* streams[3] = {&command.in, &command.out, &command.err};
  // This side and the child's side of each pipe; the pty's slave by its name.
  int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  bool usesPty = false;
  std::string slave;
  auto closeAll = [&] {
    for (auto& pair : pipes)
      for (int& fd : pair)
        if (fd >= 0) close(fd);
  };
  for (int i = 0; i < 3; ++i) {
    if (streams[i]->io == Io::kPty) usesPty = true;
    if (streams[i]->io != Io::kPipe) continue;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      closeAll();
      return false;
    }
    // The read end is the child's for standard input, this side's for the others.
    pipes[i][0] = i == 0 ? fds[1] : fds[0];
    pipes[i][1] = i == 0 ? fds[0] : fds[1];
  }
  if (usesPty) {
    p.pty = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* name =
        p.pty < 0 || grantpt(p.pty) != 0 || unlockpt(p.pty) != 0 ? nullptr : ptsname(p.pty);
    if (name == nullptr) {
      closeAll();
      return false;
    }
    slave = name;
  }

  const pid_t pid = fork();
  if (pid < 0) {
    closeAll();
    return false;
  }
  if (pid == 0) {
    if (usesPty) {
      // A session of its own, whose controlling terminal the slave becomes as it is opened.
      setsid();
    } else if (command.ownGroup) {
      setpgid(0, 0);
    }
    const int slaveFd = usesPty ? open(slave.c_str(), O_RDWR) : -1;
    if (usesPty && slaveFd < 0) _exit(127);
    int fds[3];
    for (int i = 0; i < 3; ++i) {
      const Io io = streams[i]->io;
      // -1 means that an open failed, so a standard error that follows standard output is marked
      // -2 instead.
      fds[i] = io == Io::kInherit ? i
               : io == Io::kPipe  ? pipes[i][1]
               : io == Io::kPty   ? slaveFd
               : io == Io::kAsOut ? -2
                                  : OpenStream(*streams[i], i, "/dev/null");
      if (fds[i] == -1) _exit(127);
    }
    // In this order standard output is already in place on 1 when standard error copies it.
    for (int i = 0; i < 3; ++i) {
      const int from = fds[i] == -2 ? 1 : fds[i];
      if (from != i && dup2(from, i) < 0) _exit(127);
      // Taken over from this process with the close-on-exec mark a pipe of ours has.
      if (from == i && streams[i]->io == Io::kPipe) fcntl(i, F_SETFD, 0);
    }
    // This comes after the streams are copied, since their first descriptors are closed here, and
    // before inChild, so that a descriptor opened there can reach the program.
    CloseOthers(keep, maxFd);
    // Stream files are open by now, so their relative paths start at the parent's folder, while a
    // relative program path starts at dir.
    if (!command.dir.empty() && chdir(command.dir.c_str()) != 0) _exit(127);
    environ = envp.data();
    if (command.inChild && !command.inChild()) _exit(126);
    if (argv[0] == nullptr) _exit(0);
    execv(argv[0], argv.data());
    // _exit leaves alone the exit handlers and stream buffers copied from the parent, which exit
    // would run and flush a second time.
    _exit(127);
  }
  // Done on both sides of the fork, so the group exists whichever runs first. A pty child is left
  // out: once made a group leader, it could not call setsid.
  if (command.ownGroup && !usesPty) setpgid(pid, pid);
  p.pid = pid;
  p.group = command.ownGroup || usesPty;
  p.ended = false;
  p.status = 0;
  // This is -1 where the kernel refuses the call; Wait then looks every millisecond instead.
  p.pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (int i = 0; i < 3; ++i) {
    // While this side kept a copy of the child's write end, ReadToEnd would never see the pipe
    // close.
    if (pipes[i][1] >= 0) close(pipes[i][1]);
    if (i == 0) p.in = pipes[i][0];
    if (i == 1) p.out = pipes[i][0];
    if (i == 2) p.err = pipes[i][0];
  }
  return true;
}

bool Ended(Process& p) {
  Reap(p, WNOHANG);
  return p.pid <= 0 || p.ended;
}

bool Wait(Process& p, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Ended is asked first, so a timeout of 0 still notices a child that is done. The time left is
  // worked out anew after a poll that was cut short.
  while (!Ended(p)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    if (p.pidfd >= 0) {
      // Readable once the process has ended.
      pollfd fd{p.pidfd, POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

int ExitCode(const Process& p) {
  return p.ended && WIFEXITED(p.status) ? WEXITSTATUS(p.status) : -1;
}

void Signal(Process& p, int sig) {
  if (p.pid <= 0) return;
  // The group is signalled even after its leader was reaped, since others may live on in it. A
  // lone pid is not, as the system may have given the number to another process.
  if (p.group)
    kill(-p.pid, sig);
  else if (!p.ended)
    kill(p.pid, sig);
}

void Kill(Process& p) {
  Signal(p, SIGKILL);
  // Also where it has left its group.
  if (p.pid > 0 && !p.ended) kill(p.pid, SIGKILL);
  // This waits without a limit, relying on SIGKILL, which a process can neither catch nor ignore.
  Reap(p, 0);
}

bool ReadToEnd(int fd, std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check; what was read before a
    // false return stays in text.
    if (poll(&p, 1, static_cast<int>(std::min<long long>(left, INT_MAX))) <= 0) continue;
    const ssize_t n = read(fd, buf, sizeof buf);
    // A pty's master reads EIO once the last of the slave's holders has closed it.
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return true;
    if (n > 0) text.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace spawn
