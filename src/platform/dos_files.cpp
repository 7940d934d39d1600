#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/dos_links.h"
#include "platform/dos_saves.h"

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

// Only a file is read: a pipe or a device where one should be is refused at once, and waited
// on never.
int OpenForReading(const std::string& host) {
  FilePlace place;
  if (int err = FindPlace(host, LastLink::Trusted, place); err != 0)
    FailWith(err, DosOp::Open, host);
  int fd = OpenPlace(place, O_RDONLY);
  if (fd < 0) FailWith(errno, DosOp::Open, host);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    RunError(kErrAccessDenied);
  }
  return fd;
}

// Rewrites a file over its old contents, for files that cannot be replaced by a rename; the
// old contents stay in a journal until the new ones are flushed.
int Rewrite(const std::string& target, const std::string& bytes) {
  NewContents contents;
  contents.bytes = bytes.data();
  contents.size = bytes.size();
  bool writeFailed = false;
  const int err = RewriteInPlace(target, contents, writeFailed);
  if (err == 0) return 0;
  return DosErrorFor(err, writeFailed ? DosOp::Write : DosOp::Open, target);
}

// Errors that say a file cannot be replaced by renaming another over it, though it may
// still be written: a folder the user cannot write, a file mounted on its own.
bool RenameImpossible(int err) { return err == EACCES || err == EPERM || err == EBUSY; }

// Writes bytes to a new hidden file beside target, flushed, and renames it to target.
// cannotRename tells that the folder does not allow it, before anything was changed.
// Without flush the file is only as safe as the kernel keeps it: for files the program makes
// again whenever they are missing.
// Everything happens in the folder the place holds open: no name on the way is looked up again.
int WriteAndRename(const FilePlace& place, const std::string& bytes, const struct stat* old,
                   bool mayReplace, bool flush, bool& cannotRename) {
  cannotRename = false;
  const std::string target = place.path();
  // What killed saves into this folder left; ours, if it is killed, the next save removes.
  RemoveLeftoversAt(place.folder.fd, ".");
  std::string tmp;
  int fd = CreateTemporaryAt(place.folder.fd, kSavePrefix, true, tmp);
  if (fd < 0) {
    cannotRename = RenameImpossible(errno);
    return DosErrorFor(errno, DosOp::Open, target);
  }

  mode_t mode = old != nullptr ? (old->st_mode & 07777) : (0666 & ~CurrentUmask());
  int err = 0;
  DosOp op = DosOp::Write;
  if (old != nullptr && fchown(fd, old->st_uid, old->st_gid) != 0) {
    // Another owner cannot be given away by an ordinary user; the file becomes ours.
  }
  if (fchmod(fd, mode) != 0) {
    err = errno;
    op = DosOp::Other;
  } else if (!WriteAll(fd, bytes.data(), bytes.size()) || (flush && !Flush(fd))) {
    err = errno;
  }
  if (!CloseWritten(fd) && err == 0) err = errno;
  if (err == 0 && RenameAt(place.folder.fd, tmp.c_str(), place.folder.fd, place.name.c_str(),
                           mayReplace) != 0) {
    err = errno;
    op = DosOp::Other;
    cannotRename = RenameImpossible(err);
  }
  if (err != 0) unlinkat(place.folder.fd, tmp.c_str(), 0);
  ReleaseTemporary();
  return err == 0 ? 0 : DosErrorFor(err, op, target);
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

// Whether the open folder is the data folder or lies within it: all that is its user's alone.
bool InDataFolder(int folderFd) {
  const std::string data = JournalFolder();
  struct stat want;
  if (data.empty() || stat(data.c_str(), &want) != 0) return false;
  int fd = openat(folderFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  bool within = false;
  struct stat at, above;
  for (int depth = 0; fd >= 0 && !within && depth < 256 && fstat(fd, &at) == 0; ++depth) {
    within = at.st_dev == want.st_dev && at.st_ino == want.st_ino;
    const int up = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = up;
    // The root is its own parent.
    if (fd >= 0 && fstat(fd, &above) == 0 && above.st_dev == at.st_dev && above.st_ino == at.st_ino)
      break;
  }
  if (fd >= 0) close(fd);
  return within;
}

int ReplaceHostFile(const std::string& host, const std::string& bytes, SaveDurability durability) {
  // A link keeps leading to the file it names, which the save replaces, but only a link of
  // the user's own to a file of the user's own: nobody else's link can lead a save anywhere.
  FilePlace place;
  if (int err = FindPlace(host, LastLink::OwnOnly, place); err != 0)
    return DosErrorFor(err, DosOp::Open, host);
  const std::string target = place.path();
  const struct stat& old = place.st;
  // A folder, a pipe or a device is no file to replace.
  if (place.exists && !S_ISREG(old.st_mode)) return kErrAccessDenied;
  // In the data folder nothing is anyone else's: a file of another user there or in a folder
  // within it (the chain reads none of them) gives way to one of the user's own, however it
  // is marked.
  const bool exists = place.exists && (old.st_uid == geteuid() || !InDataFolder(place.folder.fd));
  // A file marked read-only is not rewritten, as DOS refuses to create over it.
  if (exists && faccessat(place.folder.fd, place.name.c_str(), W_OK, 0) != 0)
    return DosErrorFor(errno, DosOp::Open, target);
  // A new file under one of several names would leave the old text under the others.
  // (Rewritten in place, a file is journaled and flushed even when transient: the journal
  // must not outlive the new text.)
  if (exists && old.st_nlink > 1) return Rewrite(target, bytes);
  bool cannotRename = false;
  int err = WriteAndRename(place, bytes, exists ? &old : nullptr, true,
                           durability == SaveDurability::Flushed, cannotRename);
  if (err != 0 && cannotRename && exists) return Rewrite(target, bytes);
  return err;
}

int TryWriteFileReplacing(const std::string& name, const std::string& bytes,
                          SaveDurability durability) {
  std::string host;
  if (!ResolveDosName(name, host)) return kErrPathNotFound;
  return ReplaceHostFile(host, bytes, durability);
}

void WriteFileReplacing(const std::string& name, const std::string& bytes,
                        SaveDurability durability) {
  if (int err = TryWriteFileReplacing(name, bytes, durability); err != 0) RunError(err);
}

void WriteNewFile(const std::string& name, const std::string& bytes) {
  const std::string host = HostOrFail(name);
  FilePlace place;
  if (int err = FindPlace(host, LastLink::AsIs, place); err != 0) FailWith(err, DosOp::Open, host);
  // DOS does not create a name that is there already, whatever its case.
  if (place.exists) RunError(kErrAccessDenied);
  bool cannotRename = false;
  if (int err = WriteAndRename(place, bytes, nullptr, false, true, cannotRename); err != 0)
    RunError(err);
}

// The entry a name stands for itself (a link, not what it leads to), in the folder the walk
// holds open; ends the program when the way to it fails.
FilePlace EntryOrFail(const std::string& host) {
  FilePlace place;
  if (int err = FindPlace(host, LastLink::AsIs, place); err != 0) FailWith(err, DosOp::Other, host);
  if (!place.exists) FailWith(ENOENT, DosOp::Other, host);
  return place;
}

void EraseFile(const std::string& name) {
  const std::string host = HostOrFail(name);
  const FilePlace place = EntryOrFail(host);
  if (S_ISDIR(place.st.st_mode)) RunError(kErrAccessDenied);
  // DOS does not erase a file marked read-only.
  if (!S_ISLNK(place.st.st_mode) && faccessat(place.folder.fd, place.name.c_str(), W_OK, 0) != 0)
    FailWith(errno, DosOp::Other, host);
  if (unlinkat(place.folder.fd, place.name.c_str(), 0) != 0) FailWith(errno, DosOp::Other, host);
}

int EmptyFile(const std::string& name) {
  std::string host;
  if (!ResolveDosName(name, host)) return kErrPathNotFound;
  // A link is followed as a save follows it: only one of the user's own, to a file of theirs.
  FilePlace place;
  if (int err = FindPlace(host, LastLink::OwnOnly, place); err != 0)
    return err == ENOENT ? 0 : DosErrorFor(err, DosOp::Other, host);
  if (!place.exists) return 0;
  // Only a file is emptied: a pipe or a device is no file, and opening one could wait.
  if (!S_ISREG(place.st.st_mode)) return kErrAccessDenied;
  // In the data folder a file of another user's is not cut where it stands (it may be theirs
  // under another name too): an empty one of the user's own takes its place.
  if (place.st.st_uid != geteuid() && InDataFolder(place.folder.fd)) {
    bool cannotRename = false;
    return WriteAndRename(place, "", nullptr, true, false, cannotRename);
  }
  if (place.st.st_size == 0) return 0;
  const int fd = OpenPlace(place, O_WRONLY);
  if (fd < 0) return DosErrorFor(errno, DosOp::Open, host);
  struct stat st;
  int err = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EACCES;
  if (err == 0 && ftruncate(fd, 0) != 0) err = errno;
  close(fd);
  return err == 0 ? 0 : DosErrorFor(err, err == EACCES ? DosOp::Open : DosOp::Write, host);
}

void RenameFile(const std::string& oldName, const std::string& newName, bool replace) {
  const std::string from = HostOrFail(oldName);
  const std::string to = HostOrFail(newName);
  const FilePlace source = EntryOrFail(from);
  FilePlace target;
  if (int err = FindPlace(to, LastLink::AsIs, target); err != 0) FailWith(err, DosOp::Other, to);
  // DOS never renames over an existing name, whatever its case.
  if (!replace && target.exists) RunError(kErrAccessDenied);
  if (RenameAt(source.folder.fd, source.name.c_str(), target.folder.fd, target.name.c_str(),
               replace) == 0)
    return;
  int err = errno;
  FailWith(err, DosOp::Other, err == ENOENT ? to : from);
}

void RecoverInterruptedSaves() {
  ReplayJournals(JournalFolder());
  RemoveLeftoversIn("");
  RemoveRetiredTemporaries("");
}

bool ReadOwnFile(const std::string& name, size_t maxBytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const int fd = OpenOwnHostFile(HostOrFail(name));
  if (fd < 0) return false;
  bytes.resize(maxBytes);
  size_t used = 0;
  while (used < maxBytes) {
    ssize_t n = read(fd, bytes.data() + used, maxBytes - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      close(fd);
      FailWith(err, DosOp::Read, HostPath(name));
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(used);
  return true;
}

bool IsOwnFile(const std::string& name) {
  std::string host;
  if (!ResolveDosName(name, host)) return false;
  const int fd = OpenOwnHostFile(host);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

namespace {

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The clock the kernel stamps files with: the real time, advanced in steps.
int64_t StampClockNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME_COARSE, &t);
  return Nanoseconds(t);
}

int64_t StampClockStepNs() {
  static const int64_t step = [] {
    timespec r{};
    clock_getres(CLOCK_REALTIME_COARSE, &r);
    return std::max<int64_t>(Nanoseconds(r), 1000000);
  }();
  return step;
}

FileStamp StampOf(const struct stat& st) {
  FileStamp s;
  if (!S_ISREG(st.st_mode)) return s;
  s.exists = true;
  s.device = static_cast<uint64_t>(st.st_dev);
  s.inode = static_cast<uint64_t>(st.st_ino);
  s.sizeBytes = static_cast<int64_t>(st.st_size);
  s.modifiedNs = Nanoseconds(st.st_mtim);
  s.changedNs = Nanoseconds(st.st_ctim);
  return s;
}

// The stamp of the open file, once its bytes are read; readStartNs is the stamp clock before
// it was opened.
FileStamp StampOfRead(int fd, int64_t readStartNs) {
  struct stat st;
  if (fstat(fd, &st) != 0) return FileStamp();
  FileStamp s = StampOf(st);
  s.settled = s.exists && s.changedNs + StampClockStepNs() <= readStartNs;
  return s;
}

std::vector<uint8_t> ReadHead(const std::string& name, size_t maxBytes, FileStamp* stamp) {
  const int64_t readStart = stamp != nullptr ? StampClockNs() : 0;
  std::string host = HostOrFail(name);
  int fd = OpenForReading(host);
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(maxBytes);
  } catch (const std::bad_alloc&) {
    close(fd);
    RunError(kErrOutOfMemory);
  }
  size_t used = 0;
  while (used < maxBytes) {
    ssize_t n = read(fd, bytes.data() + used, maxBytes - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      close(fd);
      FailWith(err, DosOp::Read, host);
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  if (stamp != nullptr) *stamp = StampOfRead(fd, readStart);
  close(fd);
  bytes.resize(used);
  return bytes;
}

}  // namespace

std::vector<uint8_t> ReadFileHead(const std::string& name, size_t maxBytes) {
  return ReadHead(name, maxBytes, nullptr);
}

std::vector<uint8_t> ReadFileHead(const std::string& name, size_t maxBytes, FileStamp& stamp) {
  return ReadHead(name, maxBytes, &stamp);
}

bool SameFileVersion(const FileStamp& a, const FileStamp& b) {
  if (a.exists != b.exists) return false;
  return !a.exists || (a.device == b.device && a.inode == b.inode && a.sizeBytes == b.sizeBytes &&
                       a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs);
}

FileStamp StampFile(const std::string& name) {
  std::string host;
  if (!ResolveDosName(name, host)) return FileStamp();
  FilePlace place;
  if (FindPlace(host, LastLink::Trusted, place) != 0 || !place.exists) return FileStamp();
  return StampOf(place.st);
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

namespace {

// Bit k set where p[k] is CR, LF or Ctrl+Z, for the n (up to 64) bytes at p.
uint64_t LineEndMask(const uint8_t* p, size_t n) {
#if defined(__SSE2__)
  if (n == 64) {
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), sub = _mm_set1_epi8(26);
    uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                       _mm_cmpeq_epi8(v, sub));
      mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(hit))) << (16 * k);
    }
    return mask;
  }
#endif
  uint64_t mask = 0;
  for (size_t k = 0; k < n; ++k)
    if (p[k] == '\r' || p[k] == '\n' || p[k] == 26) mask |= uint64_t{1} << k;
  return mask;
}

}  // namespace

size_t ScanLines(DosFile& f, TextLine* lines, size_t max) {
  if (f.fd < 0) RunError(kErrFileNotOpen);
  size_t n = 0;
  if (max == 0) return 0;
  if (AtPhysicalEnd(f) || f.buf[f.bufPos] == 26) {
    f.eofSeen = true;
    return 0;
  }
  // A line starts here; its end may lie in a later buffer.
  uint64_t lineStart = FilePos(f);
  bool crLast = false;
  for (;;) {
    const uint8_t* data = f.buf.data();
    const size_t len = f.bufLen;
    size_t s = f.bufPos;  // where the open line goes on in this buffer
    if (crLast && s < len && data[s] == '\n') lineStart = f.bufStart + ++s;
    crLast = false;
    bool stop = false;
    for (size_t base = s; base < len && !stop; base += 64) {
      uint64_t mask = LineEndMask(data + base, std::min<size_t>(64, len - base));
      while (mask != 0) {
        const size_t t = base + static_cast<size_t>(__builtin_ctzll(mask));
        mask &= mask - 1;
        if (t < s) continue;  // the LF of a CR LF
        const uint8_t c = data[t];
        const uint64_t at = f.bufStart + t;
        if (c == 26) {
          // Ctrl+Z ends the text and stays where it is, so the next call finds the end there.
          if (at > lineStart) lines[n++] = {lineStart, at - lineStart};
          f.bufPos = t;
          f.eofSeen = true;
          return n;
        }
        lines[n++] = {lineStart, at - lineStart};
        s = t + 1;
        if (c == '\r') {
          if (s < len) {
            if (data[s] == '\n') ++s;
          } else {
            crLast = true;
          }
        }
        lineStart = f.bufStart + s;
        if (n == max) {
          stop = true;
          break;
        }
      }
    }
    f.bufPos = std::min(s, len);
    if (stop && !crLast) return n;
    if (!stop) f.bufPos = len;
    if (AtPhysicalEnd(f)) {
      if (FilePos(f) > lineStart) lines[n++] = {lineStart, FilePos(f) - lineStart};
      f.eofSeen = true;
      return n;
    }
    if (stop) {
      // The max-th line ended with the buffer's last byte, a CR: its LF goes with it.
      if (f.buf[f.bufPos] == '\n') ++f.bufPos;
      return n;
    }
  }
}

namespace {

std::vector<std::string> FirstLines(const std::string& name, size_t count, size_t maxLen,
                                    FileStamp* stamp) {
  const int64_t readStart = stamp != nullptr ? StampClockNs() : 0;
  DosFile f;
  OpenRead(f, name);
  std::vector<std::string> lines;
  while (lines.size() + 1 < count && !TextEof(f)) lines.push_back(ReadLn(f, maxLen));
  if (lines.size() + 1 == count && !TextEof(f)) {
    // Of the last line only its first characters are wanted: the rest is not read.
    std::string line;
    while (line.size() < maxLen && !AtPhysicalEnd(f)) {
      const uint8_t c = f.buf[f.bufPos];
      if (c == '\r' || c == '\n' || c == 26) break;
      line += static_cast<char>(c);
      ++f.bufPos;
    }
    lines.push_back(std::move(line));
  }
  if (stamp != nullptr) *stamp = StampOfRead(f.fd, readStart);
  CloseFile(f);
  return lines;
}

}  // namespace

std::vector<std::string> ReadFirstLines(const std::string& name, size_t count, size_t maxLen) {
  return FirstLines(name, count, maxLen, nullptr);
}

std::vector<std::string> ReadFirstLines(const std::string& name, size_t count, size_t maxLen,
                                        FileStamp& stamp) {
  return FirstLines(name, count, maxLen, &stamp);
}
