#include "platform/dos_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/dos_data_folder.h"

// The lock is a flock on the folder itself: no file of ours appears in it, and the kernel
// drops the lock with the last process holding it, so a killed chain never leaves it behind.
FolderLock LockFolder(const std::string& hostPath, int& lockFd) {
  lockFd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockFd < 0) return FolderLock::NoLocks;
  if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) return FolderLock::Held;
  if (errno != EWOULDBLOCK) return FolderLock::NoLocks;
  close(lockFd);
  lockFd = -1;
  return FolderLock::Busy;
}

std::string FolderInUseMessage(const std::string& hostPath) {
  return "the folder " + hostPath + " is in use: a shell is already running there.";
}

int TakeHandedLock() {
  const std::string fdText = GetEnv(kChainLockVariable);
  unsetenv(kChainLockVariable);
  if (fdText.empty()) return -1;
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(fdText.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || number < 3 || number > INT_MAX) return -1;
  const int fd = static_cast<int>(number);
  // A number that names no folder is not ours, and is left alone.
  struct stat held, here;
  if (fstat(fd, &held) != 0 || !S_ISDIR(held.st_mode)) return -1;
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  if (stat(".", &here) != 0 || held.st_dev != here.st_dev || held.st_ino != here.st_ino) return -1;
  // The open file that holds the lock takes it again at once; any other open file of the
  // folder is refused while the chain holds it. On a free folder it takes the lock for us. Where
  // the file system has no locks, the descriptor handed on is all the chain has.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return -1;
  return fd;
}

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
  // Either descriptor stays open for the whole run: the lock of the chain this run belongs to,
  // or one of our own.
  if (TakeHandedLock() >= 0) return;
  int lockFd = -1;
  if (LockFolder(".", lockFd) != FolderLock::Busy) return;
  std::fprintf(stderr, "zorplex1: %s\n", FolderInUseMessage(here).c_str());
  ExitProgram(1);
}
