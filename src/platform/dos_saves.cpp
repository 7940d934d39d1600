#include "platform/dos_saves.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_data_folder.h"
#include "platform/dos_host.h"
#include "platform/dos_journal.h"
#include "platform/dos_links.h"

const char kSavePrefix[] = ".zorplex-save-";
const char kCopyPrefix[] = ".zcmd-copy-";

namespace {

const char kJournalPrefix[] = ".zorplex-journal-";
constexpr size_t kRandomChars = 6;
constexpr size_t kChunk = 64 * 1024;

// --- Signals while a temporary file exists ---

const int kGuarded[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kGuardedCount = sizeof kGuarded / sizeof kGuarded[0];
int gGuardFolder = AT_FDCWD;
char gGuardPath[PATH_MAX];
volatile sig_atomic_t gGuardOn = 0;
struct sigaction gPrevious[kGuardedCount];
bool gReplaced[kGuardedCount];

void OnEndDuringSave(int sig) {
  if (gGuardOn) unlinkat(gGuardFolder, gGuardPath, 0);
  for (int i = 0; i < kGuardedCount; ++i)
    if (kGuarded[i] == sig && gReplaced[i]) sigaction(sig, &gPrevious[i], nullptr);
  // Delivered again as soon as this handler returns, now with its own action.
  raise(sig);
}

sigset_t GuardedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kGuarded) sigaddset(&set, sig);
  return set;
}

// Only signals that would end the process are taken over; one a program handles or ignores
// (zcmd's Ctrl+C, a terminal's nohup) keeps its own action.
void Guard(int folderFd, const std::string& path) {
  if (path.size() >= sizeof gGuardPath) return;
  gGuardFolder = folderFd;
  std::memcpy(gGuardPath, path.c_str(), path.size() + 1);
  gGuardOn = 1;
  struct sigaction sa = {};
  sa.sa_handler = OnEndDuringSave;
  sa.sa_mask = GuardedSignals();
  for (int i = 0; i < kGuardedCount; ++i) {
    gReplaced[i] = false;
    struct sigaction now;
    if (sigaction(kGuarded[i], nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) ||
        now.sa_handler != SIG_DFL)
      continue;
    gPrevious[i] = now;
    gReplaced[i] = sigaction(kGuarded[i], &sa, nullptr) == 0;
  }
}

// The letters and digits that make a temporary name of our own.
std::string RandomChars() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomChars];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the kernel's randomness a name taken already is tried again with the next one.
    static uint64_t state = 0;
    struct timespec ts = {};
    clock_gettime(CLOCK_REALTIME, &ts);
    state = state * 6364136223846793005ull + static_cast<uint64_t>(ts.tv_nsec) +
            static_cast<uint64_t>(getpid()) + 1442695040888963407ull;
    uint64_t x = state;
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(x >> 56);
      x = x * 6364136223846793005ull + 1;
    }
  }
  std::string chars;
  for (unsigned char b : bytes) chars += kAlphabet[b % (sizeof kAlphabet - 1)];
  return chars;
}

bool IsOurs(const char* name, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(name, prefix, n) != 0 || std::strlen(name) != n + kRandomChars) return false;
  for (const char* p = name + n; *p != '\0'; ++p)
    if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')))
      return false;
  return true;
}

// Opens an entry of our naming that no process holds, locked; -1 when it is held, is not a
// plain file of ours, or is gone.
int OpenUnheld(int dfd, const char* name, int flags) {
  int fd = openat(dfd, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st, named;
  // The name must still be the file locked: one renamed away meanwhile is someone's save.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
      flock(fd, LOCK_EX | LOCK_NB) != 0 || fstatat(dfd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      named.st_ino != st.st_ino || named.st_dev != st.st_dev) {
    close(fd);
    return -1;
  }
  return fd;
}

// False when the folder's flush fails: its new entries may not outlast a power cut. A folder
// that cannot be opened for reading cannot be flushed at all, and is not counted as failed.
bool FlushFolder(const std::string& dir) {
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  int r;
  do r = fsync(fd);
  while (r < 0 && errno == EINTR);
  const int err = errno;
  close(fd);
  errno = err;
  return r == 0 || err == EINVAL || err == ENOTSUP;
}

bool Truncate(int fd, uint64_t size) {
  int r;
  do r = ftruncate(fd, static_cast<off_t>(size));
  while (r < 0 && errno == EINTR);
  return r == 0;
}

// The new contents, a block at a time: from memory, or read from their file.
struct NewBlocks {
  const NewContents& c;
  uint64_t size = 0;
  std::vector<char> buf = std::vector<char>(kJournalBlock);

  bool Open() {
    if (c.fd < 0) {
      size = c.size;
      return true;
    }
    struct stat st;
    if (fstat(c.fd, &st) != 0) return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
  }
  // The block at offset at, of n bytes.
  const char* Block(uint64_t at, size_t n) {
    if (c.fd < 0) return c.bytes + at;
    size_t got = 0;
    while (got < n) {
      ssize_t r = pread(c.fd, buf.data() + got, n - got, static_cast<off_t>(at + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        if (r == 0) errno = EIO;  // the file is shorter than it said
        return nullptr;
      }
      got += static_cast<size_t>(r);
    }
    return buf.data();
  }
  size_t BlockSize(uint64_t at) const {
    return static_cast<size_t>(std::min<uint64_t>(kJournalBlock, size - at));
  }
};

bool HashNewBlocks(NewBlocks& nb, std::vector<BlockHash>& hashes) {
  for (uint64_t at = 0; at < nb.size; at += kJournalBlock) {
    const size_t n = nb.BlockSize(at);
    const char* p = nb.Block(at, n);
    if (p == nullptr) return false;
    hashes.push_back(HashBytes(p, n));
  }
  return true;
}

// One write for each block, at its boundary: a write stopped by a kill leaves every block
// old or new, which is what tells the next start that the old contents may be put back.
bool WriteNewBlocks(int fd, NewBlocks& nb) {
  for (uint64_t at = 0; at < nb.size; at += kJournalBlock) {
    const size_t n = nb.BlockSize(at);
    const char* p = nb.Block(at, n);
    if (p == nullptr || !WriteAll(fd, p, n, static_cast<off_t>(at))) return false;
  }
  return true;
}

std::string gJournalFolder;

bool CannotWriteFolder(int err) { return err == EACCES || err == EPERM || err == EROFS; }

bool ReadAll(int fd, std::string& out) {
  size_t used = 0;
  for (;;) {
    out.resize(used + kChunk);
    ssize_t n = pread(fd, out.data() + used, kChunk, static_cast<off_t>(used));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      out.resize(used);
      return n == 0;
    }
    used += static_cast<size_t>(n);
  }
}

int RewriteUnjournaled(int fd, const NewContents& contents) {
  std::string old;
  if (!ReadAll(fd, old)) return errno;
  NewBlocks nb{contents};
  if (nb.Open() && WriteNewBlocks(fd, nb) && Truncate(fd, nb.size) && Flush(fd)) return 0;
  const int err = errno;
  if (WriteAll(fd, old.data(), old.size(), 0) && Truncate(fd, old.size())) fsync(fd);
  return err;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// What a journal found is worth: dropped, or kept for a later start (its file could not be
// reached or written now).
enum class Replayed { kDrop, kKeep };

// Brings the file open as fd back to its old contents when the journal's rewrite of it was
// cut short; a file rewritten to the end, or changed since, is left as it is.
Replayed ReplayOnto(int fd, int jfd, const JournalHeader& h) {
  switch (JudgeRewrite(fd, jfd, h)) {
    case RewriteState::kFinished:
    case RewriteState::kOther:
      return Replayed::kDrop;
    case RewriteState::kInterrupted:
      break;
  }
  return PutOldContentsBack(fd, jfd, h) ? Replayed::kDrop : Replayed::kKeep;
}

// A journal whose rewrite is over goes. One that cannot be removed is emptied instead, so that
// no later start takes it for a rewrite cut short and puts back contents that the file has
// moved on from. False, with errno of the removal, when neither can be done.
bool RetireJournal(int dfd, const char* name, int jfd) {
  if (unlinkat(dfd, name, 0) == 0) return true;
  const int err = errno;
  // The journal may be open for reading only: it is emptied through a name that is still it.
  const int wfd = openat(dfd, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat named, held;
  const bool emptied = wfd >= 0 && fstat(wfd, &named) == 0 && fstat(jfd, &held) == 0 &&
                       named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
                       Truncate(wfd, 0) && Flush(wfd);
  if (wfd >= 0) close(wfd);
  errno = err;
  return emptied;
}

void DropJournal(int dfd, const char* name, int jfd) {
  if (RetireJournal(dfd, name, jfd)) fsync(dfd);
}

Replayed ReplayJournal(int jfd) {
  JournalHeader h;
  // A journal not written to its end was made before its file was touched; one whose header
  // is damaged cannot say which file it kept.
  if (!ReadJournalHeader(jfd, h)) return Replayed::kDrop;
  int fd;
  do fd = open(h.target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  // A file gone or replaced since is not the one the journal kept.
  if (fd < 0)
    return errno == ENOENT || errno == ELOOP || errno == ENOTDIR || errno == ENXIO ||
                   errno == EISDIR
               ? Replayed::kDrop
               : Replayed::kKeep;
  struct stat st;
  FileIdentity now;
  Replayed r = Replayed::kDrop;
  if (fstat(fd, &st) != 0 || !IdentityOf(fd, now))
    r = Replayed::kKeep;
  else if (S_ISREG(st.st_mode) && SameFile(now, h.file))
    r = ReplayOnto(fd, jfd, h);
  close(fd);
  return r;
}

// Replays and drops the journals in folder that kept the file open as fd: a new rewrite of
// it must start from its old contents, and a journal left of an earlier one would later put
// back contents that this rewrite no longer knows.
void RecoverJournalsOf(int fd, const FileIdentity& file, const std::string& folder) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (d == nullptr) return;
  const int dfd = dirfd(d);
  while (struct dirent* e = readdir(d)) {
    if (!IsOurs(e->d_name, kJournalPrefix)) continue;
    int jfd = OpenUnheld(dfd, e->d_name, O_RDONLY);
    if (jfd < 0) continue;
    JournalHeader h;
    if (ReadJournalHeader(jfd, h) && SameFile(h.file, file) &&
        ReplayOnto(fd, jfd, h) == Replayed::kDrop)
      DropJournal(dfd, e->d_name, jfd);
    close(jfd);
  }
  closedir(d);
}

}  // namespace

int CreateTemporaryAt(int folderFd, const char* prefix, bool guard, std::string& name) {
  // Blocked meanwhile, so that no signal ends the process between the file's making and its
  // guard.
  sigset_t block = GuardedSignals(), old;
  if (guard) sigprocmask(SIG_BLOCK, &block, &old);
  int fd = -1, err = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix + RandomChars();
    // A new name only: nothing that is there already, a link least of all, is opened.
    fd = openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      err = errno;
      break;
    }
    int r;
    do r = flock(fd, LOCK_EX);
    while (r < 0 && errno == EINTR);
    // A file system without locks has no one else who could lock it either.
    if (r != 0 && errno != ENOLCK && errno != EINVAL && errno != EOPNOTSUPP) {
      err = errno;
      unlinkat(folderFd, name.c_str(), 0);
      close(fd);
      fd = -1;
      break;
    }
    // Another process's clean-up may have taken it for a leftover before it was locked.
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_nlink == 0) {
      close(fd);
      fd = -1;
      continue;
    }
    break;
  }
  if (fd >= 0 && guard) Guard(folderFd, name);
  if (guard) sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return fd;
}

int CreateTemporary(const std::string& dir, const char* prefix, bool guard, std::string& path) {
  return CreateTemporaryAt(AT_FDCWD, (dir + prefix).c_str(), guard, path);
}

void ReleaseTemporary() {
  sigset_t block = GuardedSignals(), old;
  sigprocmask(SIG_BLOCK, &block, &old);
  if (gGuardOn) {
    gGuardOn = 0;
    for (int i = 0; i < kGuardedCount; ++i)
      if (gReplaced[i]) sigaction(kGuarded[i], &gPrevious[i], nullptr);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void RemoveLeftoversIn(const std::string& dir) {
  RemoveLeftoversAt(AT_FDCWD, dir.empty() ? "." : dir);
}

void RemoveLeftoversAt(int folderFd, const std::string& dir) {
  const int listFd = openat(folderFd, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = listFd < 0 ? nullptr : fdopendir(listFd);
  if (d == nullptr) {
    if (listFd >= 0) close(listFd);
    return;
  }
  const int dfd = dirfd(d);
  while (struct dirent* e = readdir(d)) {
    if (!IsOurs(e->d_name, kSavePrefix) && !IsOurs(e->d_name, kCopyPrefix)) continue;
    int fd = OpenUnheld(dfd, e->d_name, O_RDONLY);
    if (fd < 0) continue;
    unlinkat(dfd, e->d_name, 0);
    close(fd);
  }
  closedir(d);
}

void RemoveRetiredTemporaries(const std::string& dir) {
  // The window's place file was written beside itself under this name, unlocked.
  static const char* const kRetired[] = {"window.cfg.new"};
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  const int dfd = dirfd(d);
  for (const char* name : kRetired) {
    int fd = OpenUnheld(dfd, name, O_RDONLY);
    if (fd < 0) continue;
    unlinkat(dfd, name, 0);
    close(fd);
  }
  closedir(d);
}

void SetJournalFolder(const std::string& absolutePath) { gJournalFolder = absolutePath; }

std::string JournalFolder() {
  if (!gJournalFolder.empty()) return gJournalFolder;
  // zcmd outside a chain: the shell's own default folder. Only a folder of the user's alone: a
  // journal names the file its old contents go back to.
  std::string data = GetEnv("XDG_DATA_HOME");
  if (data.empty() || data[0] != '/') {
    std::string home = GetEnv("HOME");
    if (home.empty()) return "";
    data = home + "/.local/share";
  }
  data += "/zorplex";
  if (DataFolderProblem(data, data).empty()) return data;
  return "";
}

int RewriteInPlace(const std::string& target, const NewContents& contents, bool& writeFailed) {
  writeFailed = false;
  // The file itself, never a link nor a pipe or a device in its place.
  FilePlace place;
  if (const int err = FindPlace(target, LastLink::AsIs, place); err != 0) return err;
  const int fd = OpenPlace(place, O_RDWR);
  if (fd < 0) return errno;
  struct stat kind;
  FileIdentity file;
  if (const int err = fstat(fd, &kind) != 0    ? errno
                      : !S_ISREG(kind.st_mode) ? EACCES
                      : !IdentityOf(fd, file)  ? errno
                                               : 0;
      err != 0) {
    close(fd);
    return err;
  }
  writeFailed = true;
  // The journal: in the data folder, else beside the file itself.
  std::string folder = JournalFolder();
  folder = folder.empty() ? FolderOf(target) : folder + "/";
  RecoverJournalsOf(fd, file, folder);
  if (FolderOf(target) != folder) RecoverJournalsOf(fd, file, FolderOf(target));

  NewBlocks nb{contents};
  JournalHeader h;
  h.file = file;
  struct stat st;
  if (fstat(fd, &st) != 0 || !nb.Open() || !HashNewBlocks(nb, h.newBlocks)) {
    const int err = errno;
    close(fd);
    return err;
  }
  h.oldSize = static_cast<uint64_t>(st.st_size);
  h.newSize = nb.size;

  std::string journalPath;
  int jfd = CreateTemporary(folder, kJournalPrefix, false, journalPath);
  if (jfd < 0 && FolderOf(target) != folder && CannotWriteFolder(errno)) {
    folder = FolderOf(target);
    jfd = CreateTemporary(folder, kJournalPrefix, false, journalPath);
  }
  // Where no journal can be written at all, the old contents are kept in memory only: a
  // failure puts them back, a kill does not.
  if (jfd < 0 && CannotWriteFolder(errno)) {
    int err = RewriteUnjournaled(fd, contents);
    if (!CloseWritten(fd) && err == 0) err = errno;
    return err;
  }
  if (jfd < 0) {
    const int err = errno;
    close(fd);
    return err;
  }
  // The journal names the file by its whole path: the next start may run elsewhere.
  h.target = target;
  if (char* real = realpath(target.c_str(), nullptr)) {
    h.target = real;
    std::free(real);
  }
  // The old contents go first, so that their hash is in the header; the end mark comes last.
  h.oldAt = FormatJournalHeader(h).size();
  if (!WriteOldContents(fd, jfd, h) ||
      !WriteAll(jfd, FormatJournalHeader(h).data(), static_cast<size_t>(h.oldAt), 0) ||
      !WriteAll(jfd, kJournalEnd, kJournalEndSize, static_cast<off_t>(h.oldAt + h.oldSize)) ||
      !Flush(jfd) || !FlushFolder(folder)) {
    // Nothing is rewritten before the journal and its name are on the disk: a power cut could
    // otherwise take the journal and leave the file half rewritten.
    const int err = errno;
    RetireJournal(AT_FDCWD, journalPath.c_str(), jfd);
    close(jfd);
    close(fd);
    return err;
  }

  int err = 0;
  if (!WriteNewBlocks(fd, nb) || !Truncate(fd, nb.size) || !Flush(fd)) {
    err = errno;
    // The old contents back from the journal, whatever a failed write left; where even that
    // fails, the journal stays for the next start.
    const bool restored = PutOldContentsBack(fd, jfd, h);
    close(fd);
    if (restored) RetireJournal(AT_FDCWD, journalPath.c_str(), jfd);
    close(jfd);
    return err;
  }
  if (!CloseWritten(fd)) err = errno;
  // A journal left whole would later be judged against a file that has moved on: where it can
  // be neither removed nor emptied, the save is not done.
  if (!RetireJournal(AT_FDCWD, journalPath.c_str(), jfd) && err == 0) err = errno;
  close(jfd);
  return err;
}

void ReplayJournals(const std::string& folder) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (d == nullptr) return;
  const int dfd = dirfd(d);
  while (struct dirent* e = readdir(d)) {
    if (!IsOurs(e->d_name, kJournalPrefix)) continue;
    int jfd = OpenUnheld(dfd, e->d_name, O_RDONLY);
    if (jfd < 0) continue;
    if (ReplayJournal(jfd) == Replayed::kDrop) DropJournal(dfd, e->d_name, jfd);
    close(jfd);
  }
  closedir(d);
}
