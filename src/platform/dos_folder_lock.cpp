#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/dos_saves.h"

// The lock is a flock on the folder itself: no file of ours appears in it, and the kernel
// drops the lock with the last process holding it, so a killed chain never leaves it behind.
FolderLock LockFolder(const std::string& hostPath, int& lockFd) {
  lockFd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockFd < 0) return FolderLock::NoLocks;
  if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) return FolderLock::Held;
  const bool busy = errno == EWOULDBLOCK;
  close(lockFd);
  lockFd = -1;
  return busy ? FolderLock::Busy : FolderLock::NoLocks;
}

std::string FolderInUseMessage(const std::string& hostPath) {
  return "the folder " + hostPath + " is in use: a shell is already running there.";
}

namespace {

bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

void ClaimDataFolder() {
  std::string here = ".";
  if (char* cwd = getcwd(nullptr, 0)) {
    here = cwd;
    std::free(cwd);
  }
  // Whoever else may write the folder could have put links and batch files there for us.
  if (const std::string problem = DataFolderProblem(".", here); !problem.empty()) {
    std::fprintf(stderr, "zorplex1: %s\n", problem.c_str());
    ExitProgram(1);
  }
  // Journals of rewrites in place are kept here, where the next start finds them.
  SetJournalFolder(here);
  // Kept open for the whole run.
  static int lockFd = -1;
  if (LockFolder(".", lockFd) != FolderLock::Busy) return;
  // Held by the launcher of the chain this run belongs to.
  const std::string chain = GetEnv(kChainVariable);
  if (!chain.empty() && SameFolder(chain, ".")) return;
  std::fprintf(stderr, "zorplex1: %s\n", FolderInUseMessage(here).c_str());
  ExitProgram(1);
}

void KeepChainLock() {
  const std::string fdText = GetEnv(kChainLockVariable);
  if (fdText.empty()) return;
  unsetenv(kChainLockVariable);
  char* end = nullptr;
  const long fd = std::strtol(fdText.c_str(), &end, 10);
  if (*end != '\0' || fd < 3 || fd > 1024) return;
  // Only the folder of the chain: a number that names something else is left alone.
  struct stat held, folder;
  const std::string chain = GetEnv(kChainVariable);
  if (fstat(static_cast<int>(fd), &held) != 0 || stat(chain.c_str(), &folder) != 0 ||
      held.st_dev != folder.st_dev || held.st_ino != folder.st_ino)
    return;
  fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}
