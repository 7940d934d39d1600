#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/dos_links.h"
#include "platform/dos_listed_path.h"

namespace {

void (*exitHook)() = nullptr;
std::vector<std::string> commandLine;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
    unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

// Sorted ignoring case; names that differ only in case keep a fixed (byte) order.
bool NameLess(const std::string& a, const std::string& b) {
  int c = CompareNoCase(a, b);
  return c != 0 ? c < 0 : a < b;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const std::string& s) {
  if (s.size() < 2 || s[1] != ':') return false;
  char c = s[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The host folder to look names up in: "" stands for the current directory.
std::string JoinHost(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool PathExists(const std::string& hostPath) {
  struct stat st;
  return lstat(hostPath.c_str(), &st) == 0;
}

// The first name in dir equal to name without regard to case, in listing order.
bool FindNameNoCase(const std::string& dir, const std::string& name, std::string& found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool any = false;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (CompareNoCase(n, name) != 0) continue;
    if (!any || NameLess(n, found)) found = n;
    any = true;
  }
  closedir(d);
  return any;
}

std::string HostDirName(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

// Splits a DOS search path into its folder (with the separator) and its last component.
void SplitSearchPath(const std::string& path, std::string& dir, std::string& pattern) {
  size_t start = HasDrive(path) ? 2 : 0;
  size_t cut = start;
  for (size_t i = start; i < path.size(); ++i)
    if (IsSeparator(path[i])) cut = i + 1;
  dir = path.substr(0, cut);
  pattern = path.substr(cut);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

[[noreturn]] void ExitProgram(int code) {
  std::fflush(stdout);
  // Cleared first, so a failure inside the hook cannot call it again.
  void (*hook)() = exitHook;
  exitHook = nullptr;
  if (hook != nullptr) hook();
  std::fflush(stdout);
  std::exit(code);
}

[[noreturn]] void RunError(int code) {
  std::printf("Runtime error %d\n", code);
  ExitProgram(code);
}

void SetExitHook(void (*hook)()) { exitHook = hook; }

int DosErrorFor(int errnoValue, DosOp op, const std::string& hostPath) {
  switch (errnoValue) {
    case ENOENT: {
      struct stat st;
      std::string dir = HostDirName(hostPath);
      if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrPathNotFound;
      return kErrFileNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
      return kErrAccessDenied;
    case EXDEV:
      return kErrNotSameDevice;
    case ENOMEM:
      return kErrOutOfMemory;
    case ENOSPC:
    case EIO:
    case EFBIG:
    case EDQUOT:
      if (op == DosOp::Write) return kErrWrite;
      if (op == DosOp::Read) return kErrReadPastEnd;
      return kErrAccessDenied;
    default:
      if (op == DosOp::Write) return kErrWrite;
      if (op == DosOp::Read) return kErrReadPastEnd;
      return kErrAccessDenied;
  }
}

bool ResolveDosName(const std::string& dosName, std::string& hostPath) {
  hostPath.clear();
  size_t pos = 0;
  if (HasDrive(dosName)) {
    if (LowerAscii(dosName[0]) != 'c') return false;
    pos = 2;
  }
  std::string host;
  if (pos < dosName.size() && IsSeparator(dosName[pos])) host = "/";
  bool lookUp = true;  // off once a component is missing: nothing below it can exist
  while (pos < dosName.size()) {
    while (pos < dosName.size() && IsSeparator(dosName[pos])) ++pos;
    size_t end = pos;
    while (end < dosName.size() && !IsSeparator(dosName[end])) ++end;
    if (end == pos) break;
    std::string comp = dosName.substr(pos, end - pos);
    pos = end;
    if (lookUp && comp != "." && comp != ".." && !PathExists(JoinHost(host, comp))) {
      std::string found;
      if (FindNameNoCase(host, comp, found))
        comp = found;
      else
        lookUp = false;
    }
    host = JoinHost(host, comp);
  }
  hostPath = host.empty() ? "." : host;
  return true;
}

std::string HostPath(const std::string& dosName) {
  std::string host;
  ResolveDosName(dosName, host);
  return host;
}

std::string DosPath(const std::string& hostPath) {
  std::string dos = "C:";
  for (char c : hostPath) dos += c == '/' ? '\\' : c;
  return dos;
}

namespace {

// A name's extension follows its last dot, unless only dots stand before that dot: ".", ".."
// and ".profile" have none, "archive.tar.gz" has "gz" after the name "archive.tar".
void SplitExtension(std::string_view s, std::string_view& base, std::string_view& ext) {
  size_t dot = s.find_last_of('.');
  if (dot == std::string_view::npos || s.find_first_not_of('.') >= dot) {
    base = s;
    ext = {};
    return;
  }
  base = s.substr(0, dot);
  ext = s.substr(dot + 1);
}

// One part, name or extension: "*" takes the rest of it (what follows "*" in the pattern's part
// counts for nothing), "?" one character, or none once the name's part has ended.
bool PartMatches(std::string_view pattern, std::string_view part) {
  size_t i = 0;
  for (char c : pattern) {
    if (c == '*') return true;
    if (i < part.size()) {
      if (c != '?' && LowerAscii(c) != LowerAscii(part[i])) return false;
      ++i;
    } else if (c != '?') {
      return false;
    }
  }
  return i == part.size();
}

}  // namespace

bool MatchesDosWildcard(const std::string& pattern, const std::string& name) {
  std::string_view patternBase, patternExt, base, ext;
  SplitExtension(pattern, patternBase, patternExt);
  SplitExtension(name, base, ext);
  return PartMatches(patternBase, base) && PartMatches(patternExt, ext);
}

int FindFirst(const std::string& path, uint8_t attr, SearchRec& rec) {
  rec.entries.clear();
  rec.next = 0;
  rec.attr = 0;
  rec.size = 0;
  rec.name.clear();
  std::string dosDir, pattern;
  SplitSearchPath(path, dosDir, pattern);
  std::string hostDir;
  if (!ResolveDosName(dosDir, hostDir)) return kErrPathNotFound;
  int dfd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return kErrPathNotFound;
  DIR* d = fdopendir(dfd);
  if (d == nullptr) {
    close(dfd);
    return kErrPathNotFound;
  }
  struct stat dirSt, rootSt;
  bool isRoot = fstat(dfd, &dirSt) == 0 && stat("/", &rootSt) == 0 && SameFile(dirSt, rootSt);

  std::string onlyName;
  const bool onlyOnTheWay = OnlyOnTheWay(hostDir, onlyName);

  // Takes the entry n when it matches the attributes asked for.
  auto accept = [&](const std::string& n, SearchRec& r) {
    bool dotEntry = n == "." || n == "..";
    bool hidden = !dotEntry && n[0] == '.';
    if (hidden && (attr & faHidden) == 0) return false;
    struct stat st;
    // Links are reported as what they point to; a dangling link names nothing usable.
    if (fstatat(dfd, n.c_str(), &st, 0) != 0) return false;
    bool isDir = S_ISDIR(st.st_mode);
    if (isDir && (attr & faDirectory) == 0) return false;
    if (isDir && onlyOnTheWay && !dotEntry && n != onlyName) return false;
    r.name = n;
    r.attr = isDir ? faDirectory : faArchive;
    if (hidden) r.attr |= faHidden;
    if (faccessat(dfd, n.c_str(), W_OK, 0) != 0) r.attr |= faReadOnly;
    r.size = isDir ? 0 : static_cast<int64_t>(st.st_size);
    return true;
  };

  // A plain name that exists as written needs no listing of its folder: the shell asks for
  // its screen, settings and icon files this way on every drawing of a window button.
  if (!pattern.empty() && pattern != "." && pattern != ".." &&
      pattern.find_first_of("*?") == std::string::npos) {
    SearchRec r;
    if (accept(pattern, r)) {
      closedir(d);
      rec.entries.push_back(std::move(r));
      return FindNext(rec);
    }
  }

  std::vector<SearchRec> dots, rest;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    bool dotEntry = n == "." || n == "..";
    if (dotEntry && isRoot) continue;
    if (!MatchesDosWildcard(pattern, n)) continue;
    SearchRec r;
    if (accept(n, r)) (dotEntry ? dots : rest).push_back(std::move(r));
  }
  closedir(d);
  std::sort(dots.begin(), dots.end(),
            [](const SearchRec& a, const SearchRec& b) { return a.name.size() < b.name.size(); });
  std::sort(rest.begin(), rest.end(),
            [](const SearchRec& a, const SearchRec& b) { return NameLess(a.name, b.name); });
  rec.entries = std::move(dots);
  rec.entries.insert(rec.entries.end(), std::make_move_iterator(rest.begin()),
                     std::make_move_iterator(rest.end()));
  return FindNext(rec);
}

int FindNext(SearchRec& rec) {
  if (rec.next >= rec.entries.size()) return kDosNoMoreFiles;
  const SearchRec& e = rec.entries[rec.next++];
  rec.attr = e.attr;
  rec.size = e.size;
  rec.name = e.name;
  return 0;
}

bool HasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

bool FileExists(const std::string& name) {
  // A name stored in a button names one file whatever its letters: one starting with "." is
  // only left out of listings, and "*" or "?" stand for themselves when the file has them.
  std::string host;
  if (!ResolveDosName(name, host)) return false;
  if (!HasWildcards(name)) {
    SearchRec rec;
    if (FindFirst(name, faHidden, rec) != 0) return false;
  }
  // A search reports whatever is not a folder; reading a pipe or a device as a file would
  // hang or never end. A link that nobody may trust (dos_links.h) leads to no file either.
  FilePlace place;
  return FindPlace(host, LastLink::Trusted, place) == 0 && place.exists &&
         S_ISREG(place.st.st_mode);
}

bool IsDeviceFile(const std::string& name) {
  std::string host;
  struct stat st;
  if (!ResolveDosName(name, host) || stat(host.c_str(), &st) != 0) return false;
  return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

std::string GetCurDir() {
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return "C:\\";
    buf.resize(buf.size() * 2);
  }
  return DosPath(buf.data());
}

bool ChangeDir(const std::string& dosPath) {
  if (dosPath.empty()) return false;
  std::string host;
  if (!ResolveDosName(dosPath, host)) return false;
  return chdir(host.c_str()) == 0;
}

std::string GetEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v != nullptr ? std::string(v) : std::string();
}

int64_t DiskFree(int drive) {
  if (drive != 0 && drive != 3) return -1;
  struct statvfs vfs;
  if (statvfs("/", &vfs) != 0) return -1;
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

std::string ParamStr1() { return commandLine.size() > 1 ? commandLine[1] : std::string(); }

void SetCommandLine(int argc, char** argv) { commandLine.assign(argv, argv + argc); }
