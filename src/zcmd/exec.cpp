#include "zcmd/exec.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "zcmd/child_programs.h"
#include "zcmd/console.h"
#include "zcmd/dos_programs.h"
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
    Out("File not found - " + seg.inFile + "\n");
    RestoreStdio(saved);
    return false;
  }
  if (!seg.outFile.empty()) {
    int flags = O_WRONLY | O_CREAT | (seg.append ? O_APPEND : O_TRUNC);
    if (!Replace(1, seg.outFile, flags, saved.out)) {
      Out("File creation error - " + seg.outFile + "\n");
      RestoreStdio(saved);
      return false;
    }
    saved.dosText = SetDosTextOutput(RedirectionTarget(seg.outFile) != "/dev/tty");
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
    SetDosTextOutput(saved.dosText);
    dup2(saved.out, 1);
    close(saved.out);
    saved.out = -1;
  }
}

// What follows the program's name on its command line, as DOS hands it to a program.
static std::string DosTail(const std::string& commandLine) {
  return commandLine.substr(FirstWord(commandLine).end);
}

static std::string NameOf(const std::string& hostPath, const std::vector<std::string>& argv) {
  return argv.empty() ? hostPath : argv[0];
}

// The path a program is started by: a script's interpreter is given it, and one starting
// with "-" would be an option.
static std::string ProgramPath(const std::string& hostPath) {
  return !hostPath.empty() && hostPath[0] != '/' ? "./" + hostPath : hostPath;
}

// The arguments a Linux program is started with: its own file's name first, as a shell that
// finds it on PATH gives it, never the DOS path or spelling it was named by.
static std::vector<std::string> HostArguments(const std::string& hostPath,
                                              const std::vector<std::string>& argv) {
  std::vector<std::string> args = argv;
  const size_t slash = hostPath.find_last_of('/');
  const std::string own = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  if (args.empty())
    args.push_back(own);
  else if (!own.empty())
    args[0] = own;
  return args;
}

static std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

static void ReportCannotRun(const std::string& hostPath, const std::vector<std::string>& argv,
                            int err) {
  Err("Cannot run " + NameOf(hostPath, argv) + ": " + strerror(err) + "\n");
}

void ExecHostProgram(const std::string& hostPath, const std::vector<std::string>& argv,
                     const std::string& commandLine) {
  if (IsDosProgram(hostPath))
    ExecDosProgram(hostPath, NameOf(hostPath, argv), DosTail(commandLine));
  std::vector<std::string> args = HostArguments(hostPath, argv);
  std::vector<std::string> env = ProgramEnvironment(&commandLine);
  execve(ProgramPath(hostPath).c_str(), Pointers(args).data(), Pointers(env).data());
  ReportCannotRun(hostPath, argv, errno);
  _exit(126);
}

int RunHostProgram(const std::string& hostPath, const std::vector<std::string>& argv,
                   const std::string& commandLine, bool& failed) {
  if (IsDosProgram(hostPath))
    return RunDosProgram(hostPath, NameOf(hostPath, argv), DosTail(commandLine), failed);
  failed = true;
  std::vector<std::string> env = ProgramEnvironment(&commandLine);
  std::vector<std::string> args = HostArguments(hostPath, argv);
  // Started without copying this process first, as a fork would. (The chain's own shell is
  // forked instead, by RunShell, whose child hands it the folder's lock before its exec.)
  // Signals this interpreter handles are the default again in the program, as after any exec.
  pid_t pid = 0;
  int err = posix_spawn(&pid, ProgramPath(hostPath).c_str(), nullptr, nullptr,
                        Pointers(args).data(), Pointers(env).data());
  if (err != 0) {
    ReportCannotRun(hostPath, argv, err);
    return 126;
  }
  int status = WaitChild(pid);
  failed = status != 0;
  return status;
}

}  // namespace zcmd
