#include "zcmd/exec.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "zcmd/console.h"
#include "zcmd/dosbox.h"

namespace zcmd {

std::string RedirectionTarget(const std::string& dosName) {
  std::string base = dosName;
  size_t slash = base.find_last_of("\\/:");
  if (slash != std::string::npos) base = base.substr(slash + 1);
  size_t dot = base.find('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  if (EqualsIgnoreCase(base, "NUL")) return "/dev/null";
  if (EqualsIgnoreCase(base, "CON")) return "/dev/tty";
  return HostPath(dosName);
}

static bool Replace(int target, const std::string& name, int flags, int& savedFd) {
  int fd = open(RedirectionTarget(name).c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  savedFd = fcntl(target, F_DUPFD_CLOEXEC, 10);
  dup2(fd, target);
  close(fd);
  return true;
}

bool RedirectStdio(const Segment& seg, SavedStdio& saved) {
  if (!seg.inFile.empty() && !Replace(0, seg.inFile, O_RDONLY, saved.in)) {
    Err("File not found - " + seg.inFile + "\n");
    RestoreStdio(saved);
    return false;
  }
  if (!seg.outFile.empty()) {
    int flags = O_WRONLY | O_CREAT | (seg.append ? O_APPEND : O_TRUNC);
    if (!Replace(1, seg.outFile, flags, saved.out)) {
      Err("File creation error - " + seg.outFile + "\n");
      RestoreStdio(saved);
      return false;
    }
  }
  return true;
}

void RestoreStdio(SavedStdio& saved) {
  if (saved.in >= 0) {
    dup2(saved.in, 0);
    close(saved.in);
    saved.in = -1;
  }
  if (saved.out >= 0) {
    dup2(saved.out, 1);
    close(saved.out);
    saved.out = -1;
  }
}

int WaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 255;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

// What follows the program's name on its command line, as DOS hands it to a program.
static std::string DosTail(const std::string& commandLine) {
  return commandLine.substr(FirstWord(commandLine).end);
}

static std::string NameOf(const std::string& hostPath, const std::vector<std::string>& argv) {
  return argv.empty() ? hostPath : argv[0];
}

void ExecHostProgram(const std::string& hostPath, const std::vector<std::string>& argv,
                     const std::string& commandLine) {
  if (IsDosProgram(hostPath))
    ExecDosProgram(hostPath, NameOf(hostPath, argv), DosTail(commandLine));
  setenv("CMDLINE", commandLine.c_str(), 1);
  setenv("ZCMD_PID", std::to_string(getppid()).c_str(), 1);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // A script's interpreter is given the path: one starting with "-" would be an option.
  std::string path = !hostPath.empty() && hostPath[0] != '/' ? "./" + hostPath : hostPath;
  execv(path.c_str(), args.data());
  Err("Cannot run " + (argv.empty() ? hostPath : argv[0]) + ": " + strerror(errno) + "\n");
  _exit(126);
}

int RunHostProgram(const std::string& hostPath, const std::vector<std::string>& argv,
                   const std::string& commandLine) {
  if (IsDosProgram(hostPath))
    return RunDosProgram(hostPath, NameOf(hostPath, argv), DosTail(commandLine));
  pid_t pid = fork();
  if (pid < 0) {
    Err(std::string("Cannot start a program: ") + strerror(errno) + "\n");
    return 255;
  }
  if (pid == 0) ExecHostProgram(hostPath, argv, commandLine);
  return WaitChild(pid);
}

}  // namespace zcmd
