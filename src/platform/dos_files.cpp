#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/dos.h"

namespace {

constexpr size_t kBufferSize = 64 * 1024;

std::string HostOrFail(const std::string& dosName) {
  std::string host;
  if (!ResolveDosName(dosName, host)) RunError(kErrPathNotFound);
  return host;
}

[[noreturn]] void FailWith(int err, DosOp op, const std::string& host) {
  RunError(DosErrorFor(err, op, host));
}

int OpenForReading(const std::string& host) {
  int fd;
  do fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) FailWith(errno, DosOp::Open, host);
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    RunError(kErrAccessDenied);
  }
  return fd;
}

// The file a name stands for: a symbolic link is followed to the file it names, so that
// replacing the file keeps the link.
std::string FollowLinks(std::string host) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = readlink(host.c_str(), target.data(), target.size());
    if (n < 0) return host;
    target.resize(static_cast<size_t>(n));
    if (!target.empty() && target[0] != '/') {
      size_t slash = host.find_last_of('/');
      if (slash != std::string::npos) target = host.substr(0, slash + 1) + target;
    }
    host = target;
  }
  RunError(kErrPathNotFound);
}

mode_t CurrentUmask() {
  mode_t m = umask(0);
  umask(m);
  return m;
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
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

// Fills the buffer from the file offset following it; false at the physical end.
bool Refill(DosFile& f) {
  if (f.fd < 0) RunError(kErrFileNotOpen);
  // A buffer sized to a small file grows only when the file turns out longer.
  bool filledLast = f.bufLen == f.buf.size();
  f.bufStart += f.bufLen;
  f.bufPos = 0;
  f.bufLen = 0;
  if (f.buf.size() < kBufferSize && filledLast) f.buf.resize(kBufferSize);
  ssize_t n;
  do n = pread(f.fd, f.buf.data(), f.buf.size(), static_cast<off_t>(f.bufStart));
  while (n < 0 && errno == EINTR);
  if (n < 0) FailWith(errno, DosOp::Read, f.name);
  f.bufLen = static_cast<size_t>(n);
  return n > 0;
}

bool AtPhysicalEnd(DosFile& f) { return f.bufPos == f.bufLen && !Refill(f); }

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& name) {
  std::string host = HostOrFail(name);
  int fd = OpenForReading(host);
  std::vector<uint8_t> bytes;
  try {
    struct stat st;
    // Room for the whole file and one byte more, so the read that finds the end needs no
    // growing; files that grow while read take further chunks.
    size_t expected = 0;
    if (fstat(fd, &st) == 0 && st.st_size > 0) expected = static_cast<size_t>(st.st_size);
    bytes.resize(expected + 1);
    size_t used = 0;
    for (;;) {
      if (bytes.size() == used) bytes.resize(used + kBufferSize);
      ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
      if (n < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        close(fd);
        FailWith(err, DosOp::Read, host);
      }
      if (n == 0) break;
      used += static_cast<size_t>(n);
    }
    bytes.resize(used);
  } catch (const std::bad_alloc&) {
    close(fd);
    RunError(kErrOutOfMemory);
  }
  close(fd);
  return bytes;
}

void WriteFileReplacing(const std::string& name, const std::string& bytes) {
  std::string target = FollowLinks(HostOrFail(name));
  struct stat old;
  bool exists = stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) RunError(kErrAccessDenied);
  // A file marked read-only is not rewritten, as DOS refuses to create over it.
  if (exists && access(target.c_str(), W_OK) != 0) FailWith(errno, DosOp::Open, target);

  size_t slash = target.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string tmp = dir + ".zorplex-XXXXXX";
  int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) FailWith(errno, DosOp::Open, target);

  mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
  int err = 0;
  DosOp op = DosOp::Write;
  if (exists && fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Another owner cannot be given away by an ordinary user; the file becomes ours.
  }
  if (fchmod(fd, mode) != 0) {
    err = errno;
    op = DosOp::Other;
  } else if (!WriteAll(fd, bytes.data(), bytes.size())) {
    err = errno;
  }
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && rename(tmp.c_str(), target.c_str()) != 0) {
    err = errno;
    op = DosOp::Other;
  }
  if (err != 0) {
    unlink(tmp.c_str());
    FailWith(err, op, target);
  }
}

void EraseFile(const std::string& name) {
  std::string host = HostOrFail(name);
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) FailWith(errno, DosOp::Other, host);
  if (S_ISDIR(st.st_mode)) RunError(kErrAccessDenied);
  // DOS does not erase a file marked read-only.
  if (!S_ISLNK(st.st_mode) && access(host.c_str(), W_OK) != 0) FailWith(errno, DosOp::Other, host);
  if (unlink(host.c_str()) != 0) FailWith(errno, DosOp::Other, host);
}

int EmptyFile(const std::string& name) {
  std::string host;
  if (!ResolveDosName(name, host)) return kErrPathNotFound;
  struct stat st;
  if (stat(host.c_str(), &st) != 0)
    return errno == ENOENT ? 0 : DosErrorFor(errno, DosOp::Other, host);
  if (S_ISDIR(st.st_mode)) return kErrAccessDenied;
  if (st.st_size == 0) return 0;
  int fd;
  do fd = open(host.c_str(), O_WRONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosErrorFor(errno, DosOp::Open, host);
  int err = ftruncate(fd, 0) == 0 ? 0 : errno;
  close(fd);
  return err == 0 ? 0 : DosErrorFor(err, DosOp::Write, host);
}

void RenameFile(const std::string& oldName, const std::string& newName) {
  std::string from = HostOrFail(oldName);
  std::string to = HostOrFail(newName);
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) FailWith(errno, DosOp::Other, from);
  // DOS never renames over an existing name, whatever its case.
  if (lstat(to.c_str(), &st) == 0) RunError(kErrAccessDenied);
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // Filesystems without the no-replace flag; the check above covers the common case.
    if (rename(from.c_str(), to.c_str()) == 0) return;
    err = errno;
  }
  FailWith(err, DosOp::Other, err == ENOENT ? to : from);
}

void OpenRead(DosFile& f, const std::string& name) {
  if (f.fd >= 0) CloseFile(f);
  std::string host = HostOrFail(name);
  f.fd = OpenForReading(host);
  f.name = host;
  // Screens, settings and icons are small files read on every drawing of a window button:
  // a buffer of the file's own size spares clearing 64 KiB for each of them.
  struct stat st;
  size_t size = kBufferSize;
  if (fstat(f.fd, &st) == 0 && st.st_size >= 0 && static_cast<uint64_t>(st.st_size) < kBufferSize)
    size = static_cast<size_t>(st.st_size) + 1;
  f.buf.assign(size, 0);
  f.bufPos = 0;
  f.bufLen = 0;
  f.bufStart = 0;
  f.eofSeen = false;
}

void CloseFile(DosFile& f) {
  if (f.fd >= 0) close(f.fd);
  f.fd = -1;
  f.buf.clear();
  f.buf.shrink_to_fit();
  f.bufPos = 0;
  f.bufLen = 0;
  f.bufStart = 0;
  f.eofSeen = false;
}

void SeekFile(DosFile& f, uint64_t offset) {
  if (f.fd < 0) RunError(kErrFileNotOpen);
  f.eofSeen = false;
  if (offset >= f.bufStart && offset <= f.bufStart + f.bufLen) {
    f.bufPos = static_cast<size_t>(offset - f.bufStart);
    return;
  }
  f.bufStart = offset;
  f.bufPos = 0;
  f.bufLen = 0;
}

uint64_t FilePos(const DosFile& f) { return f.bufStart + f.bufPos; }

void ReadExact(DosFile& f, void* dst, size_t n) {
  auto* out = static_cast<uint8_t*>(dst);
  while (n > 0) {
    if (AtPhysicalEnd(f)) RunError(kErrReadPastEnd);
    size_t take = std::min(n, f.bufLen - f.bufPos);
    std::memcpy(out, f.buf.data() + f.bufPos, take);
    f.bufPos += take;
    out += take;
    n -= take;
  }
}

bool TextEof(DosFile& f) {
  if (f.fd < 0) RunError(kErrFileNotOpen);
  f.eofSeen = AtPhysicalEnd(f) || f.buf[f.bufPos] == 26;
  return f.eofSeen;
}

std::string ReadLn(DosFile& f, size_t maxLen, size_t* fullLength) {
  if (f.fd < 0) RunError(kErrFileNotOpen);
  std::string line;
  size_t length = 0;
  for (;;) {
    if (AtPhysicalEnd(f)) {
      f.eofSeen = true;
      break;
    }
    const uint8_t* start = f.buf.data() + f.bufPos;
    const uint8_t* end = f.buf.data() + f.bufLen;
    const uint8_t* p = start;
    while (p < end && *p != '\r' && *p != '\n' && *p != 26) ++p;
    size_t run = static_cast<size_t>(p - start);
    if (line.size() < maxLen)
      line.append(reinterpret_cast<const char*>(start), std::min(run, maxLen - line.size()));
    length += run;
    f.bufPos += run;
    if (p == end) continue;
    if (*p == 26) {
      // Ctrl+Z ends the text and stays where it is, so the next check reports the end.
      f.eofSeen = true;
      break;
    }
    ++f.bufPos;
    if (*p == '\r' && !AtPhysicalEnd(f) && f.buf[f.bufPos] == '\n') ++f.bufPos;
    break;
  }
  if (fullLength != nullptr) *fullLength = length;
  return line;
}
