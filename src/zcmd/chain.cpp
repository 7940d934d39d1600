#include "zcmd/chain.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_folder_lock.h"
#include "zcmd/child_programs.h"
#include "zcmd/console.h"
#include "zcmd/interpreter_state.h"
#include "zcmd/lookup.h"
#include "zcmd/parse.h"

namespace zcmd {

namespace {

struct ChainName {
  ChainFile file;
  const char* name;
};
const ChainName kChainNames[] = {{ChainFile::kZorplex, "zorplex"},
                                 {ChainFile::kZplx, "zplx"},
                                 {ChainFile::kGo, "go"},
                                 {ChainFile::kTmp, "tmp"}};

// The folder whose chain this interpreter runs, by the open folder that holds its lock.
struct ChainHold {
  int lockFd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  std::string folder;
  bool byHand = false;  // taken by this interpreter, not handed to it
};
ChainHold gChain;

std::string RealFolder(const std::string& dir) {
  char resolved[PATH_MAX];
  return realpath(dir.c_str(), resolved) != nullptr ? std::string(resolved) : dir;
}

void Hold(int lockFd, const std::string& folder, bool byHand) {
  struct stat st;
  if (fstat(lockFd, &st) != 0) {
    close(lockFd);
    return;
  }
  gChain.lockFd = lockFd;
  gChain.dev = st.st_dev;
  gChain.ino = st.st_ino;
  gChain.byHand = byHand;
  gChain.folder = RealFolder(folder);
  // Files rewritten where they stand keep their journals where the chain's shell finds them.
  SetJournalFolder(gChain.folder);
}

bool IsChainFolder(const struct stat& st) {
  return gChain.lockFd >= 0 && st.st_dev == gChain.dev && st.st_ino == gChain.ino;
}

bool InChainFolder() {
  struct stat st;
  return stat(".", &st) == 0 && IsChainFolder(st);
}

// "go" or "go.bat" in any case names go.bat; a name with a folder in it is no step.
ChainFile Named(const std::string& word) {
  if (word.find_first_of("\\/:") != std::string::npos) return ChainFile::kNone;
  for (const ChainName& c : kChainNames)
    if (EqualsIgnoreCase(word, c.name) || EqualsIgnoreCase(word, std::string(c.name) + ".bat"))
      return c.file;
  return ChainFile::kNone;
}

// The step of the chain that leads to each of its batch files: zorplex.bat is started by the
// launcher's command line, zplx.bat ends every batch file, go.bat follows the shell in
// zplx.bat and tmp.bat is what go.bat names. A line typed at the shell's prompt leads to none.
bool MayReach(const Interpreter& in, ChainFile target) {
  if (in.typed) return false;
  bool inBatch = !in.batches.empty();
  ChainFile from = inBatch ? in.batches.back().chain : ChainFile::kNone;
  switch (target) {
    case ChainFile::kZorplex:
      return !inBatch;
    case ChainFile::kZplx:
      return inBatch;
    case ChainFile::kGo:
      return from == ChainFile::kZplx;
    case ChainFile::kTmp:
      return from == ChainFile::kGo;
    case ChainFile::kNone:
      break;
  }
  return false;
}

// The chain's folder, opened afresh for a listing of its own.
DIR* OpenChainFolder() {
  int fd = openat(gChain.lockFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) close(fd);
  return dir;
}

// The entries of the chain's folder that are the chain's batch file of that kind: its name
// with ".bat", in any case, the lower-case spelling first.
std::vector<std::string> ChainEntries(ChainFile file) {
  std::string wanted;
  for (const ChainName& c : kChainNames)
    if (c.file == file) wanted = std::string(c.name) + ".bat";
  std::vector<std::string> entries;
  DIR* dir = OpenChainFolder();
  if (dir == nullptr) return entries;
  while (dirent* e = readdir(dir)) {
    if (!EqualsIgnoreCase(e->d_name, wanted)) continue;
    if (wanted == e->d_name)
      entries.insert(entries.begin(), e->d_name);
    else
      entries.push_back(e->d_name);
  }
  closedir(dir);
  return entries;
}

// Reads the chain's file whole and cuts it to nothing through the same descriptor, before a
// single line of it runs: no later copy, run or rewrite of the file can run the request again.
// False, with the reason, when it cannot be both read and emptied; a link or anything but a
// plain file is never opened as one.
bool TakeWhole(const std::string& entry, std::string& text, std::string& why) {
  int fd = openat(gChain.lockFd, entry.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = errno == ELOOP ? "it is a link" : strerror(errno);
    return false;
  }
  struct stat st = {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    why = S_ISREG(st.st_mode) ? "it is not a file of your own" : "it is not a file";
    close(fd);
    return false;
  }
  text.clear();
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  int truncated;
  do truncated = ftruncate(fd, 0);
  while (truncated != 0 && errno == EINTR);
  if (truncated != 0) why = strerror(errno);
  close(fd);
  return truncated == 0;
}

std::string OwnFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string exe(buf, static_cast<size_t>(n));
  size_t slash = exe.find_last_of('/');
  return slash == 0 ? "/" : exe.substr(0, slash);
}

void EndChain(Interpreter& in, const std::string& message) {
  if (!message.empty()) FailOnStandardError(in, message);
  in.batches.clear();
}

}  // namespace

void TakeChain() {
  int fd = TakeHandedLock();
  if (fd >= 0) Hold(fd, ".", false);
}

void LeaveChain() {
  // A pipeline's child closes only its own descriptor of the open folder, whose lock stays with
  // the interpreter; a chain taken by hand gives the lock up with its last descriptor.
  if (gChain.lockFd >= 0) close(gChain.lockFd);
  gChain = {};
}

bool RunsChain() { return gChain.lockFd >= 0; }

void EndChainTakenByHand() {
  if (!gChain.byHand) return;
  LeaveChain();
  SetJournalFolder("");
}

ChainStep ChainCommand(Interpreter& in, const std::string& word, bool quoted, ChainTarget& target) {
  if (gChain.lockFd < 0) return ChainStep::kNone;
  ChainFile from = in.batches.empty() ? ChainFile::kNone : in.batches.back().chain;
  bool loopFile = from == ChainFile::kZplx || from == ChainFile::kZorplex;
  if (!in.typed && loopFile && !quoted && EqualsIgnoreCase(word, "zorplex1")) {
    // Among the files of another folder the shell would take that folder for its own.
    if (!InChainFolder()) {
      EndChain(in, "The shell runs only in the chain's folder " + gChain.folder +
                       "; the chain ends here.");
      return ChainStep::kEnd;
    }
    target.hostPath = OwnFolder() + "/zorplex1";
    target.file = ChainFile::kNone;
    return ChainStep::kRun;
  }
  ChainFile file = Named(word);
  if (file == ChainFile::kNone || !MayReach(in, file)) return ChainStep::kNone;
  // Away from the chain's folder (a batch file that did not change back) the name is an
  // ordinary one.
  if (!InChainFolder()) return ChainStep::kNone;
  std::vector<std::string> entries = ChainEntries(file);
  if (entries.empty()) {
    // No go.bat yet: no request was ever handed over, so the chain ends with the status of
    // the run before.
    if (file == ChainFile::kGo) {
      EndChain(in, "");
      return ChainStep::kEnd;
    }
    return ChainStep::kNone;
  }
  target.hostPath = gChain.folder + "/" + entries[0];
  target.file = file;
  if (file == ChainFile::kGo || file == ChainFile::kTmp) {
    std::string why;
    if (!TakeWhole(entries[0], target.text, why)) {
      EndChain(in, "Cannot take the request in " + target.hostPath + ": " + why +
                       "; the chain ends here.");
      return ChainStep::kEnd;
    }
    target.inMemory = true;
  }
  return ChainStep::kRun;
}

std::string AdmitBatch(BatchFile& batch) {
  batch.chain = ChainFile::kNone;
  const std::string& path = batch.hostPath;
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  ChainFile file = Named(name);
  struct stat st;
  if (file == ChainFile::kNone || !IsBatchName(name) || stat(dir.c_str(), &st) != 0) return "";
  if (IsChainFolder(st)) {
    batch.chain = file;
    return "";
  }
  // Whether a chain runs there: the lock, tried without waiting.
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "";
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? "zcmd: " + FolderInUseMessage(RealFolder(dir)) : "";
  }
  bool loopFile = file == ChainFile::kZplx || file == ChainFile::kZorplex;
  if (loopFile && gChain.lockFd < 0) {
    Hold(fd, dir, true);
    batch.chain = file;
    return "";
  }
  close(fd);
  return "";
}

std::vector<std::pair<dev_t, ino_t>> ReservedFiles(const Interpreter& in) {
  std::vector<std::pair<dev_t, ino_t>> reserved;
  if (gChain.lockFd < 0) return reserved;
  // One pass over the folder for all of the chain's names: this runs at every program lookup.
  DIR* dir = OpenChainFolder();
  if (dir == nullptr) return reserved;
  while (dirent* e = readdir(dir)) {
    for (const ChainName& c : kChainNames) {
      if (!EqualsIgnoreCase(e->d_name, std::string(c.name) + ".bat") || MayReach(in, c.file))
        continue;
      struct stat st;
      if (fstatat(dirfd(dir), e->d_name, &st, 0) == 0) reserved.push_back({st.st_dev, st.st_ino});
    }
  }
  closedir(dir);
  return reserved;
}

int RunShell(const std::string& hostPath, const std::vector<std::string>& argv,
             const std::string& commandLine, bool& goOn) {
  goOn = false;
  // The shell alone of all the programs the chain starts is handed the lock, by which it knows
  // that it is the chain's own.
  std::vector<std::string> env = ProgramEnvironment(&commandLine);
  env.push_back(std::string(kChainLockVariable) + "=" + std::to_string(gChain.lockFd));
  // The shell is a host program that starts host programs (the desktop's applications): it
  // gets the PATH the chain started with, not the DOS list a batch file may have made of it.
  if (!HostPathList().empty()) {
    for (auto& e : env)
      if (e.compare(0, 5, "PATH=") == 0) e = "PATH=" + HostPathList();
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child tells through a pipe closed by a successful exec whether the shell started.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    Err(std::string("Cannot start the shell: ") + strerror(errno) + "; the chain ends here.\n");
    return 255;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    Err(std::string("Cannot start the shell: ") + strerror(errno) + "; the chain ends here.\n");
    return 255;
  }
  if (pid == 0) {
    close(fds[0]);
    fcntl(gChain.lockFd, F_SETFD, 0);
    execve(hostPath.c_str(), args.data(), envp.data());
    int error = errno;
    ssize_t written = write(fds[1], &error, sizeof error);
    (void)written;
    _exit(126);
  }
  close(fds[1]);
  int error = 0;
  ssize_t n;
  do n = read(fds[0], &error, sizeof error);
  while (n < 0 && errno == EINTR);
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) break;
  if (n == static_cast<ssize_t>(sizeof error)) {
    Err("Cannot start the shell " + hostPath + ": " + strerror(error) + "; the chain ends here.\n");
    return 127;
  }
  if (WIFSIGNALED(status)) {
    Err("The shell was ended by signal " + std::to_string(WTERMSIG(status)) +
        "; the chain ends here.\n");
    return 128 + WTERMSIG(status);
  }
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
  // 126 and 127 are the system's "cannot run" (a missing library, say): the shell never ran.
  if (code == 126 || code == 127) {
    Err("The shell " + hostPath + " could not run (exit status " + std::to_string(code) +
        "); the chain ends here.\n");
    return code;
  }
  // Any other status but 0 is the shell's own end after its message: refused, or stopped by
  // an error.
  goOn = code == 0;
  return code;
}

}  // namespace zcmd
