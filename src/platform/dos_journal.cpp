#include "platform/dos_journal.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "platform/dos_host.h"

const char kJournalEnd[] = "\nEND\n";

namespace {

const char kMagic[] = "ZORPLEX JOURNAL 2\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
// The line of numbers: nine of them, none longer than 20 digits and a sign.
constexpr size_t kNumbersMax = 9 * 22;
constexpr size_t kTargetMax = PATH_MAX;
constexpr size_t kHashSize = sizeof(BlockHash);
constexpr unsigned kHasBirth = 1, kHasGeneration = 2;
// Blocks read at a time when a file is compared with its journal.
constexpr size_t kReadBlocks = 16;

bool ReadAt(int fd, char* buf, size_t n, uint64_t at, size_t& got) {
  got = 0;
  while (got < n) {
    ssize_t r = pread(fd, buf + got, n - got, static_cast<off_t>(at + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return true;
}

bool ReadExactlyAt(int fd, char* buf, size_t n, uint64_t at) {
  size_t got = 0;
  if (!ReadAt(fd, buf, n, at, got)) return false;
  if (got == n) return true;
  errno = EIO;  // shorter than it said
  return false;
}

bool FileSize(int fd, uint64_t& size) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

// A decimal number that fits its type, with a sign only where one may be negative.
template <typename T>
bool ParseNumber(const char*& p, const char* end, char after, T& value) {
  const char* stop = static_cast<const char*>(std::memchr(p, after, static_cast<size_t>(end - p)));
  if (stop == nullptr || stop == p) return false;
  // One spelling only: no "+", no leading zeros, no "-0".
  const char* digits = *p == '-' ? p + 1 : p;
  if (digits == stop || (*digits == '0' && stop - digits > 1) || (*p == '-' && *digits == '0'))
    return false;
  auto [at, ec] = std::from_chars(p, stop, value);
  if (ec != std::errc() || at != stop) return false;
  p = stop + 1;
  return true;
}

uint64_t BlockCount(uint64_t size) { return size / kJournalBlock + (size % kJournalBlock != 0); }

}  // namespace

BlockHash HashBytes(const char* bytes, size_t size) {
  XXH128_canonical_t c;
  XXH128_canonicalFromHash(&c, XXH3_128bits(bytes, size));
  BlockHash h;
  std::memcpy(h.data(), c.digest, h.size());
  return h;
}

namespace {

// Hashes the n bytes of fd at at into h, handing each piece read to copy as well (where
// given) with its offset from at; false where a read or copy failed.
template <typename Copy>
bool HashOfRange(int fd, uint64_t at, uint64_t n, BlockHash& h, Copy&& copy) {
  XXH3_state_t* state = XXH3_createState();
  if (state == nullptr) {
    errno = ENOMEM;
    return false;
  }
  XXH3_128bits_reset(state);
  std::vector<char> buf(kReadBlocks * kJournalBlock);
  bool ok = true;
  for (uint64_t done = 0; done < n && ok; done += buf.size()) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(buf.size(), n - done));
    ok = ReadExactlyAt(fd, buf.data(), want, at + done) && copy(buf.data(), want, done);
    if (ok) XXH3_128bits_update(state, buf.data(), want);
  }
  XXH128_canonical_t c;
  XXH128_canonicalFromHash(&c, XXH3_128bits_digest(state));
  XXH3_freeState(state);
  std::memcpy(h.data(), c.digest, h.size());
  return ok;
}

}  // namespace

bool HashOfRange(int fd, uint64_t at, uint64_t n, BlockHash& h) {
  return HashOfRange(fd, at, n, h, [](const char*, size_t, uint64_t) { return true; });
}

bool WriteOldContents(int fd, int jfd, JournalHeader& h) {
  return HashOfRange(fd, 0, h.oldSize, h.oldHash, [&](const char* bytes, size_t n, uint64_t done) {
    return WriteAll(jfd, bytes, n, static_cast<off_t>(h.oldAt + done));
  });
}

bool IdentityOf(int fd, FileIdentity& id) {
  id = FileIdentity();
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  id.dev = static_cast<uint64_t>(st.st_dev);
  id.ino = static_cast<uint64_t>(st.st_ino);
  struct statx sx;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    id.hasBirth = true;
    id.birthSec = sx.stx_btime.tv_sec;
    id.birthNsec = sx.stx_btime.tv_nsec;
  }
  int generation = 0;
  if (ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) {
    id.hasGeneration = true;
    id.generation = static_cast<uint32_t>(generation);
  }
  return true;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.dev == b.dev && a.ino == b.ino && a.hasBirth == b.hasBirth && a.birthSec == b.birthSec &&
         a.birthNsec == b.birthNsec && a.hasGeneration == b.hasGeneration &&
         a.generation == b.generation;
}

std::string FormatJournalHeader(const JournalHeader& h) {
  const FileIdentity& f = h.file;
  char numbers[kNumbersMax + 1];
  std::snprintf(numbers, sizeof numbers, "%llu %llu %lld %u %u %u %llu %llu %zu\n",
                static_cast<unsigned long long>(f.dev), static_cast<unsigned long long>(f.ino),
                static_cast<long long>(f.hasBirth ? f.birthSec : 0), f.hasBirth ? f.birthNsec : 0,
                f.hasGeneration ? f.generation : 0,
                (f.hasBirth ? kHasBirth : 0) | (f.hasGeneration ? kHasGeneration : 0),
                static_cast<unsigned long long>(h.oldSize),
                static_cast<unsigned long long>(h.newSize), h.target.size());
  std::string out = kMagic;
  out += numbers;
  out += h.target;
  out += '\n';
  for (const BlockHash& b : h.newBlocks)
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  out.append(reinterpret_cast<const char*>(h.oldHash.data()), h.oldHash.size());
  const BlockHash check = HashBytes(out.data(), out.size());
  out.append(reinterpret_cast<const char*>(check.data()), check.size());
  return out;
}

bool ReadJournalHeader(int fd, JournalHeader& h) {
  h = JournalHeader();
  uint64_t size = 0;
  if (!FileSize(fd, size)) return false;
  // The magic, the numbers and the longest name the header can hold.
  std::string head(kMagicSize + kNumbersMax + kTargetMax + 1, '\0');
  size_t got = 0;
  if (!ReadAt(fd, head.data(), head.size(), 0, got)) return false;
  head.resize(got);
  if (head.compare(0, kMagicSize, kMagic) != 0) return false;

  const char* p = head.data() + kMagicSize;
  const char* end = head.data() + std::min(head.size(), kMagicSize + kNumbersMax);
  FileIdentity& f = h.file;
  unsigned flags = 0;
  size_t targetSize = 0;
  if (!ParseNumber(p, end, ' ', f.dev) || !ParseNumber(p, end, ' ', f.ino) ||
      !ParseNumber(p, end, ' ', f.birthSec) || !ParseNumber(p, end, ' ', f.birthNsec) ||
      !ParseNumber(p, end, ' ', f.generation) || !ParseNumber(p, end, ' ', flags) ||
      !ParseNumber(p, end, ' ', h.oldSize) || !ParseNumber(p, end, ' ', h.newSize) ||
      !ParseNumber(p, end, '\n', targetSize))
    return false;
  f.hasBirth = flags & kHasBirth;
  f.hasGeneration = flags & kHasGeneration;
  // Fields without a value are written as 0, so that a header has one spelling.
  if (flags > (kHasBirth | kHasGeneration) || f.birthNsec >= 1000000000u ||
      (!f.hasBirth && (f.birthSec != 0 || f.birthNsec != 0)) ||
      (!f.hasGeneration && f.generation != 0))
    return false;

  const size_t targetAt = static_cast<size_t>(p - head.data());
  if (targetSize == 0 || targetSize > kTargetMax || targetAt + targetSize >= head.size() ||
      head[targetAt + targetSize] != '\n')
    return false;
  h.target = head.substr(targetAt, targetSize);
  if (h.target[0] != '/' || h.target.find('\0') != std::string::npos) return false;

  // The rest of the header's size follows from the numbers, and the journal's from that.
  const uint64_t blocks = BlockCount(h.newSize);
  const uint64_t hashesAt = targetAt + targetSize + 1;
  if (blocks > size / kHashSize) return false;
  const uint64_t headerSize = hashesAt + (blocks + 2) * kHashSize;
  if (headerSize > size || h.oldSize > size - headerSize ||
      size - headerSize - h.oldSize != kJournalEndSize)
    return false;
  std::string header(static_cast<size_t>(headerSize), '\0');
  if (!ReadAt(fd, header.data(), header.size(), 0, got) || got != header.size()) return false;
  const BlockHash check = HashBytes(header.data(), header.size() - kHashSize);
  if (std::memcmp(check.data(), header.data() + header.size() - kHashSize, kHashSize) != 0)
    return false;
  h.newBlocks.resize(static_cast<size_t>(blocks));
  for (uint64_t k = 0; k < blocks; ++k)
    std::memcpy(h.newBlocks[k].data(), header.data() + hashesAt + k * kHashSize, kHashSize);
  std::memcpy(h.oldHash.data(), header.data() + hashesAt + blocks * kHashSize, kHashSize);
  h.oldAt = headerSize;

  char tail[kJournalEndSize];
  if (!ReadAt(fd, tail, sizeof tail, h.oldAt + h.oldSize, got) || got != sizeof tail ||
      std::memcmp(tail, kJournalEnd, sizeof tail) != 0)
    return false;
  return true;
}

RewriteState JudgeRewrite(int fd, int jfd, const JournalHeader& h) {
  const uint64_t o = h.oldSize, n = h.newSize, b = kJournalBlock;
  uint64_t size = 0;
  if (!FileSize(fd, size)) return RewriteState::kOther;

  // The old contents are what the journal says they are.
  BlockHash oldHash;
  if (!HashOfRange(jfd, h.oldAt, o, oldHash) || oldHash != h.oldHash) return RewriteState::kOther;
  std::vector<char> buf(kReadBlocks * b), old(kReadBlocks * b);

  // Each block of the file as the rewrite leaves it: the old bytes (cut where the file ends)
  // or the whole new block.
  bool allNew = size == n, eachOldOrNew = true;
  for (uint64_t at = 0; at < size && eachOldOrNew; at += buf.size()) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(buf.size(), size - at));
    size_t oldGot = 0;
    if (!ReadExactlyAt(fd, buf.data(), want, at)) return RewriteState::kOther;
    if (at < o) {
      const size_t oldWant = static_cast<size_t>(std::min<uint64_t>(want, o - at));
      if (!ReadExactlyAt(jfd, old.data(), oldWant, h.oldAt + at)) return RewriteState::kOther;
      oldGot = oldWant;
    }
    for (size_t s = 0; s < want; s += b) {
      const size_t e = static_cast<size_t>(std::min<uint64_t>(s + b, want));
      const uint64_t block = (at + s) / b;
      const bool isOld = e <= oldGot && std::memcmp(buf.data() + s, old.data() + s, e - s) == 0;
      // The last new block, shorter than a block, is followed by the old bytes until the
      // file is cut to its new length.
      const size_t newEnd = static_cast<size_t>(std::min<uint64_t>(e, n > at ? n - at : 0));
      const bool isNew = at + s < n &&
                         (at + e == std::min(at + s + b, n) || (newEnd < e && e <= oldGot)) &&
                         std::memcmp(buf.data() + newEnd, old.data() + newEnd, e - newEnd) == 0 &&
                         HashBytes(buf.data() + s, newEnd - s) == h.newBlocks[block];
      allNew = allNew && isNew;
      eachOldOrNew = eachOldOrNew && (isOld || isNew);
    }
  }
  if (allNew) return RewriteState::kFinished;
  // Its length: the old or the new one, or a whole number of blocks between them (the file
  // grows and shrinks a block at a time while it is rewritten and put back).
  const uint64_t low = std::min(o, n) / b * b, high = std::max(o, n);
  const bool length = size == o || size == n || (size % b == 0 && size >= low && size <= high);
  return length && eachOldOrNew ? RewriteState::kInterrupted : RewriteState::kOther;
}

bool PutOldContentsBack(int fd, int jfd, const JournalHeader& h) {
  const uint64_t o = h.oldSize, b = kJournalBlock;
  uint64_t size = 0;
  if (!FileSize(fd, size)) return false;
  // A file longer than the old contents loses its end before the old block that reaches
  // past them is written: half old and half new, that block would be neither.
  const uint64_t cut = size > o ? o / b * b : o;
  std::vector<char> now(b), old(b);
  for (uint64_t at = 0; at < cut; at += b) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(b, o - at));
    size_t got = 0;
    if (!ReadExactlyAt(jfd, old.data(), want, h.oldAt + at) ||
        !ReadAt(fd, now.data(), want, at, got))
      return false;
    if (got == want && std::memcmp(now.data(), old.data(), want) == 0) continue;
    if (!WriteAll(fd, old.data(), want, static_cast<off_t>(at))) return false;
  }
  if (size > o) {
    int r;
    do r = ftruncate(fd, static_cast<off_t>(cut));
    while (r < 0 && errno == EINTR);
    if (r != 0) return false;
    if (cut < o) {
      const size_t want = static_cast<size_t>(o - cut);
      if (!ReadExactlyAt(jfd, old.data(), want, h.oldAt + cut) ||
          !WriteAll(fd, old.data(), want, static_cast<off_t>(cut)))
        return false;
    }
  }
  return Flush(fd);
}
