#include "platform/dos_dirs.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/dos_links.h"
#include "platform/dos_saves.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits a DOS name into its folder part (with the drive and the last separator) and the
// last name; trailing separators are not part of either.
void SplitLast(const std::string& name, std::string& folder, std::string& last) {
  std::string s = name;
  size_t keep = s.size() >= 2 && s[1] == ':' ? 3 : 1;
  while (s.size() > keep && IsSeparator(s.back())) s.pop_back();
  size_t start = s.size() >= 2 && s[1] == ':' ? 2 : 0;
  size_t cut = start;
  for (size_t i = start; i < s.size(); ++i)
    if (IsSeparator(s[i])) cut = i + 1;
  folder = s.substr(0, cut);
  last = s.substr(cut);
}

// The host path of a name whose folders are matched without regard to case and whose last
// name is kept as written.
bool HostWithLiteralLast(const std::string& name, std::string& host) {
  std::string folder, last;
  SplitLast(name, folder, last);
  if (!ResolveDosName(folder.empty() ? "." : folder, host)) return false;
  if (!last.empty()) host += (host.back() == '/' ? "" : "/") + last;
  return true;
}

DosDateTime FromTime(time_t secs, long nanos) {
  struct tm t = {};
  localtime_r(&secs, &t);
  DosDateTime d;
  d.year = t.tm_year + 1900;
  d.month = t.tm_mon + 1;
  d.day = t.tm_mday;
  d.weekday = t.tm_wday;
  d.hour = t.tm_hour;
  d.minute = t.tm_min;
  d.second = t.tm_sec;
  d.hundredths = static_cast<int>(nanos / 10000000);
  return d;
}

int ErrorFor(int err, DosOp op, const std::string& host) { return DosErrorFor(err, op, host); }

}  // namespace

DosDateTime GetDateTime() {
  struct timespec ts = {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return FromTime(ts.tv_sec, ts.tv_nsec);
}

bool GetFileDateTime(const std::string& name, DosDateTime& when) {
  struct stat st;
  if (stat(HostPath(name).c_str(), &st) != 0) return false;
  when = FromTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return true;
}

uint32_t VolumeSerial() {
  uint64_t id = 0;
  struct statvfs vfs;
  if (statvfs("/", &vfs) == 0) id = vfs.f_fsid;
  struct stat st;
  if (id == 0 && stat("/", &st) == 0) id = st.st_dev;
  return static_cast<uint32_t>(id ^ (id >> 32));
}

bool DirectoryExists(const std::string& name) {
  std::string host;
  struct stat st;
  return ResolveDosName(name, host) && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FullDosName(const std::string& name) {
  std::string host;
  if (!ResolveDosName(name, host)) return name;
  char resolved[PATH_MAX];
  if (realpath(host.c_str(), resolved)) return DosPath(resolved);
  // A name still to be made: its folder from the root and the name as written.
  std::string folder, last;
  SplitLast(name, folder, last);
  std::string folderHost, dos;
  ResolveDosName(folder.empty() ? "." : folder, folderHost);
  if (realpath(folderHost.c_str(), resolved)) {
    dos = DosPath(resolved);
    return dos + (dos.back() == '\\' ? "" : "\\") + last;
  }
  // Nothing of it exists: the name as written, from the current directory when relative.
  for (char c : name) dos += c == '/' ? '\\' : c;
  if (dos.size() >= 2 && dos[1] == ':') return dos;
  if (!dos.empty() && dos[0] == '\\') return "C:" + dos;
  std::string cwd = GetCurDir();
  return cwd + (cwd.back() == '\\' ? "" : "\\") + dos;
}

bool SameDosFile(const std::string& a, const std::string& b) {
  std::string ha, hb;
  if (!ResolveDosName(a, ha) || !ResolveDosName(b, hb)) return false;
  struct stat sa, sb;
  if (stat(ha.c_str(), &sa) != 0 || stat(hb.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int MakeDir(const std::string& name) {
  std::string host;
  if (!ResolveDosName(name, host)) return kErrPathNotFound;
  if (mkdir(host.c_str(), 0777) == 0) return 0;
  return ErrorFor(errno, DosOp::Other, host);
}

int RemoveDir(const std::string& name) {
  std::string host;
  if (!ResolveDosName(name, host)) return kErrPathNotFound;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrPathNotFound;
  char target[PATH_MAX], cwd[PATH_MAX];
  if (realpath(host.c_str(), target) && getcwd(cwd, sizeof cwd)) {
    std::string t = target, c = cwd;
    if (t == "/" || c == t || c.compare(0, t.size() + 1, t + "/") == 0) return kErrCurrentDirectory;
  }
  if (rmdir(host.c_str()) == 0) return 0;
  int err = errno;
  if (err == ENOTEMPTY || err == EEXIST) return kErrDirectoryNotEmpty;
  return ErrorFor(err, DosOp::Other, host);
}

int RemoveFile(const std::string& name) {
  std::string host;
  if (!ResolveDosName(name, host)) return kErrPathNotFound;
  // The entry itself, in the folder the walk to it holds open.
  FilePlace place;
  if (int err = FindPlace(host, LastLink::AsIs, place); err != 0)
    return ErrorFor(err, DosOp::Other, host);
  if (!place.exists) return ErrorFor(ENOENT, DosOp::Other, host);
  const struct stat& st = place.st;
  if (S_ISDIR(st.st_mode)) return kErrAccessDenied;
  if (!S_ISLNK(st.st_mode) && faccessat(place.folder.fd, place.name.c_str(), W_OK, 0) != 0)
    return kErrAccessDenied;
  if (unlinkat(place.folder.fd, place.name.c_str(), 0) != 0)
    return ErrorFor(errno, DosOp::Other, host);
  return 0;
}

int RenameEntry(const std::string& from, const std::string& to, bool replace) {
  std::string src, dst;
  if (!ResolveDosName(from, src) || !HostWithLiteralLast(to, dst)) return kErrPathNotFound;
  struct stat st;
  if (lstat(src.c_str(), &st) != 0) return ErrorFor(errno, DosOp::Other, src);
  if (replace) {
    if (rename(src.c_str(), dst.c_str()) == 0) return 0;
    return ErrorFor(errno, DosOp::Other, errno == ENOENT ? dst : src);
  }
  if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // File systems without the no-replace flag: look first, then rename.
    if (lstat(dst.c_str(), &st) == 0) return kErrAccessDenied;
    if (rename(src.c_str(), dst.c_str()) == 0) return 0;
    err = errno;
  }
  return ErrorFor(err, DosOp::Other, err == ENOENT ? dst : src);
}

namespace {

// The error of a copy's failed write or flush.
int CopyWriteError(int err) {
  return err == ENOSPC || err == EDQUOT || err == EFBIG ? kErrDiskFull : kErrWrite;
}

// Writes all of p; false with errno set on failure. A write that waits (a full pipe, a
// stopped terminal) gives up once *stop is set, and counts as done.
bool CopyOut(int fd, const char* p, size_t n, const volatile std::sig_atomic_t* stop) {
  while (n > 0) {
    if (Injected(FaultOp::Write)) return false;
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno != EINTR) return false;
      if (stop && *stop) return true;
      continue;
    }
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

int BeginCopy(const std::string& dest, const std::string& modelSource, CopyTarget& t) {
  t = CopyTarget();
  std::string host;
  if (!ResolveDosName(dest, host)) return kErrPathNotFound;
  // A link is followed, so the copy replaces what it points to and the link stays; as for
  // every save, only a link of the user's own to a file of theirs.
  FilePlace place;
  if (int err = FindPlace(host, LastLink::OwnOnly, place); err != 0)
    return ErrorFor(err, DosOp::Open, host);
  host = place.path();
  const struct stat old = place.st;
  const bool exists = place.exists;
  if (exists && !S_ISREG(old.st_mode)) return kErrAccessDenied;
  if (exists && access(host.c_str(), W_OK) != 0) return kErrAccessDenied;

  mode_t mode = 0666 & ~CurrentUmask();
  struct stat model;
  std::string modelHost;
  if (exists)
    mode = old.st_mode & 07777;
  else if (!modelSource.empty() && ResolveDosName(modelSource, modelHost) &&
           stat(modelHost.c_str(), &model) == 0)
    mode = model.st_mode & 0777 & ~CurrentUmask();

  size_t slash = host.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : host.substr(0, slash + 1);
  RemoveLeftoversIn(dir);
  std::string temp;
  bool inPlace = exists && old.st_nlink > 1;
  int fd = CreateTemporary(dir, kCopyPrefix, true, temp);
  // A writable file in a folder that cannot be written is rewritten where it is; the bytes
  // wait in the data folder meanwhile.
  const std::string journals = JournalFolder();
  if (fd < 0 && exists && (errno == EACCES || errno == EPERM) && !journals.empty()) {
    inPlace = true;
    fd = CreateTemporary(journals + "/", kCopyPrefix, true, temp);
  }
  if (fd < 0) return ErrorFor(errno, DosOp::Open, host);
  t.fd = fd;
  t.hostPath = host;
  t.tempPath = temp;
  t.mode = mode;
  t.inPlace = inPlace;
  return 0;
}

int BeginCopyToDevice(bool nul, CopyTarget& t) {
  t = CopyTarget();
  t.fd = nul ? open("/dev/null", O_WRONLY | O_CLOEXEC) : fcntl(1, F_DUPFD_CLOEXEC, 3);
  return t.fd < 0 ? kErrAccessDenied : 0;
}

int AppendFile(CopyTarget& t, const std::string& source, const volatile std::sig_atomic_t* stop) {
  std::string host;
  if (!ResolveDosName(source, host)) return kErrPathNotFound;
  // Without waiting: a pipe opened for reading would wait for a writer, deaf to Ctrl+C.
  int fd;
  do fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  while (fd < 0 && errno == EINTR && !(stop && *stop));
  if (fd < 0) return stop && *stop ? 0 : ErrorFor(errno, DosOp::Open, host);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kErrAccessDenied;
  }
  // What the file holds now: a destination that is also the source, or a file another
  // program is writing, cannot make the copy run on.
  uint64_t left = static_cast<uint64_t>(st.st_size);
  std::string buf(kChunk, '\0');
  int result = 0;
  while (left > 0 && !(stop && *stop)) {
    size_t want = left < kChunk ? static_cast<size_t>(left) : kChunk;
    ssize_t n = read(fd, buf.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = ErrorFor(errno, DosOp::Read, host);
      break;
    }
    if (n == 0) break;
    if (!CopyOut(t.fd, buf.data(), static_cast<size_t>(n), stop)) {
      result = CopyWriteError(errno);
      break;
    }
    left -= static_cast<uint64_t>(n);
  }
  close(fd);
  return result;
}

int AppendInput(CopyTarget& t, const volatile std::sig_atomic_t* stop) {
  char buf[4096];
  for (;;) {
    if (stop && *stop) return 0;
    ssize_t n = read(0, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    size_t keep = 0;
    while (keep < static_cast<size_t>(n) && buf[keep] != 26) ++keep;
    if (!CopyOut(t.fd, buf, keep, stop)) return CopyWriteError(errno);
    if (keep < static_cast<size_t>(n)) return 0;
  }
}

int FinishCopy(CopyTarget& t, const std::string& timeFrom) {
  if (t.tempPath.empty()) {
    int err = close(t.fd) != 0 ? errno : 0;
    t.fd = -1;
    return err == 0 ? 0 : CopyWriteError(err);
  }
  int result = 0;
  std::string fromHost;
  struct stat src;
  const bool keepTime =
      !timeFrom.empty() && ResolveDosName(timeFrom, fromHost) && stat(fromHost.c_str(), &src) == 0;
  if (t.inPlace) {
    // Every name of the destination shows the copy: the file itself is rewritten, its old
    // contents journaled until the new ones are flushed.
    NewContents contents;
    contents.fd = t.fd;
    bool writeFailed = false;
    if (int err = RewriteInPlace(t.hostPath, contents, writeFailed); err != 0)
      result = writeFailed ? CopyWriteError(err) : ErrorFor(err, DosOp::Open, t.hostPath);
    if (result == 0 && keepTime) {
      struct timespec times[2] = {src.st_atim, src.st_mtim};
      if (utimensat(AT_FDCWD, t.hostPath.c_str(), times, 0) != 0) {
        // DOS's COPY never fails over the time: where it cannot be set (another user's file,
        // written where it is), the copy stands with the time it was written at.
      }
    }
    close(t.fd);
  } else {
    if (fchmod(t.fd, t.mode) != 0) result = ErrorFor(errno, DosOp::Other, t.hostPath);
    if (result == 0 && keepTime) {
      struct timespec times[2] = {src.st_atim, src.st_mtim};
      if (futimens(t.fd, times) != 0) {
        // As above: the copy stands with the time it was written at.
      }
    }
    // Flushed before it takes the destination's name, so that a power cut leaves the old
    // file or the whole new one.
    if (result == 0 && !Flush(t.fd)) result = CopyWriteError(errno);
    if (!CloseWritten(t.fd) && result == 0) result = CopyWriteError(errno);
    if (result == 0 && Rename(t.tempPath.c_str(), t.hostPath.c_str(), true) != 0)
      result = ErrorFor(errno, DosOp::Other, t.hostPath);
  }
  t.fd = -1;
  if (result != 0 || t.inPlace) unlink(t.tempPath.c_str());
  t.tempPath.clear();
  ReleaseTemporary();
  return result;
}

void AbandonCopy(CopyTarget& t) {
  if (t.fd >= 0) close(t.fd);
  t.fd = -1;
  if (!t.tempPath.empty()) {
    unlink(t.tempPath.c_str());
    ReleaseTemporary();
  }
  t.tempPath.clear();
}
