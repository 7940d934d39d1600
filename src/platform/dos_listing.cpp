#include "platform/dos_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_listed_path.h"
#include "platform/test_seams.h"

namespace {

FolderListing kept;
bool ignoreEntryTypes = false;

unsigned char LowerByte(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The order of FindFirst: without regard to case, a name before the longer ones it starts;
// names that differ only in case in byte order.
bool NameLess(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  size_t i = 0;
  for (; x[i] != 0 && y[i] != 0; ++i)
    if (LowerByte(x[i]) != LowerByte(y[i])) return LowerByte(x[i]) < LowerByte(y[i]);
  if (x[i] != 0 || y[i] != 0) return y[i] != 0;
  return std::strcmp(a, b) < 0;
}

// The first eight bytes of a name without regard to case, the first the highest: two keys
// that differ order their names as NameLess does, and equal keys leave it to the names.
uint64_t SortKey(const char* name) {
  uint64_t key = 0;
  size_t i = 0;
  for (; i < 8 && name[i] != 0; ++i)
    key = key << 8 | LowerByte(static_cast<unsigned char>(name[i]));
  for (; i < 8; ++i) key <<= 8;
  return key;
}

struct Sorted {
  uint64_t key;
  uint32_t at;
};

EntryKind KindOfType(unsigned char type) {
  switch (type) {
    case DT_DIR:
      return EntryKind::Directory;
    case DT_LNK:
    case DT_UNKNOWN:
      return EntryKind::Unknown;
    default:
      return EntryKind::File;
  }
}

bool SameTime(const struct stat& st, const FolderListing& l) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) == l.mtimeSec &&
         static_cast<int64_t>(st.st_mtim.tv_nsec) == l.mtimeNsec;
}

// Whether a change of the folder from now on gives it another modification time than st's: the
// file system stamps changes with a clock that may lag the real one by a tick.
bool ChangesShowFrom(const struct stat& st, const struct timespec& now) {
  struct timespec tick = {0, 10000000};
  clock_getres(CLOCK_REALTIME_COARSE, &tick);
  const int64_t margin = 2 * (int64_t{tick.tv_sec} * 1000000000 + tick.tv_nsec);
  const int64_t changed = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  const int64_t read = int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
  return changed + margin < read;
}

bool Read(const std::string& hostDir, FolderListing& l) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const int dfd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  struct stat st;
  DIR* d = fstat(dfd, &st) == 0 ? fdopendir(dfd) : nullptr;
  if (d == nullptr) {
    close(dfd);
    return false;
  }
  l.hostDir = hostDir;
  l.device = st.st_dev;
  l.inode = st.st_ino;
  l.mtimeSec = st.st_mtim.tv_sec;
  l.mtimeNsec = st.st_mtim.tv_nsec;
  l.kept = ChangesShowFrom(st, now);
  l.onlyOnTheWay = OnlyOnTheWay(hostDir, l.onlyName);

  // In a folder that may be read but not searched, no entry can be looked at, and the type
  // the folder gives must not stand for what a search would find there.
  const bool trustTypes = !ignoreEntryTypes && faccessat(dfd, ".", X_OK, AT_EACCESS) == 0;
  std::vector<Sorted> order;
  while (struct dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const size_t length = std::strlen(e->d_name);
    // Offsets of 32 bits reach 4 GiB of names, far beyond any folder a screen can page through.
    if (l.names.size() + length + 2 > UINT32_MAX) break;
    EntryKind kind = trustTypes ? KindOfType(e->d_type) : EntryKind::Unknown;
    if (kind == EntryKind::Directory && l.onlyOnTheWay && l.onlyName != e->d_name)
      kind = EntryKind::Missing;
    const auto at = static_cast<uint32_t>(l.names.size());
    l.names.push_back(static_cast<char>(kind));
    l.names.insert(l.names.end(), e->d_name, e->d_name + length + 1);
    order.push_back({SortKey(e->d_name), at});
  }
  closedir(d);
  const char* names = l.names.data();
  std::sort(order.begin(), order.end(), [names](const Sorted& a, const Sorted& b) {
    if (a.key != b.key) return a.key < b.key;
    return NameLess(names + a.at + 1, names + b.at + 1);
  });
  l.entries.reserve(order.size());
  for (const Sorted& s : order) l.entries.push_back(s.at);
  return true;
}

}  // namespace

FolderListing* ListFolder(const std::string& dosDir) {
  std::string hostDir;
  if (!ResolveDosName(dosDir, hostDir)) return nullptr;
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  if (kept.kept && kept.hostDir == hostDir && st.st_dev == kept.device && st.st_ino == kept.inode &&
      SameTime(st, kept))
    return &kept;
  kept = FolderListing();
  if (!Read(hostDir, kept)) {
    kept = FolderListing();
    return nullptr;
  }
  return &kept;
}

EntryKind ListedKind(FolderListing& l, size_t i) {
  char& stored = l.names[l.entries[i]];
  auto kind = static_cast<EntryKind>(stored);
  if (kind != EntryKind::Unknown) return kind;
  const std::string path = l.hostDir + (l.hostDir.back() == '/' ? "" : "/") + ListedName(l, i);
  struct stat st;
  // Links are what they lead to; one that leads nowhere names nothing usable.
  if (stat(path.c_str(), &st) != 0)
    kind = EntryKind::Missing;
  else if (!S_ISDIR(st.st_mode))
    kind = EntryKind::File;
  else if (l.onlyOnTheWay && l.onlyName != ListedName(l, i))
    kind = EntryKind::Missing;
  else
    kind = EntryKind::Directory;
  stored = static_cast<char>(kind);
  return kind;
}

void IgnoreEntryTypesForTests(bool ignore) {
  ignoreEntryTypes = ignore;
  kept = FolderListing();
}
