#include "zcmd/lookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <unordered_map>

#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/dos_folder_lock.h"
#include "zcmd/dos_programs.h"
#include "zcmd/parse.h"

namespace zcmd {

static const char* const kExtensions[] = {".com", ".exe", ".bat"};

static std::string gHostPath;

void KeepHostPath() {
  gHostPath = GetEnv(kHostPathVariable);
  unsetenv(kHostPathVariable);
}

const std::string& HostPathList() { return gHostPath; }

bool IsBatchName(const std::string& name) {
  return name.size() >= 4 && EqualsIgnoreCase(name.substr(name.size() - 4), ".bat");
}

static bool HasRunExtension(const std::string& name) {
  for (const char* ext : kExtensions) {
    std::string e = ext;
    // The name must be longer than the extension: a file called just ".bat" has none here, though
    // IsBatchName accepts it.
    if (name.size() > e.size() && EqualsIgnoreCase(name.substr(name.size() - e.size()), e))
      return true;
  }
  return false;
}

static bool Runnable(const std::string& hostPath, const SkippedFiles& skip) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Compared by device and inode, not by name, and stat follows links, so another spelling of a
  // skipped file or a link to it is passed over too.
  for (const auto& file : skip)
    if (file.first == st.st_dev && file.second == st.st_ino) return false;
  // A batch file is read line by line, not executed, so read permission is enough.
  if (IsBatchName(hostPath)) return access(hostPath.c_str(), R_OK) == 0;
  return access(hostPath.c_str(), X_OK) == 0 || IsDosProgramFile(hostPath);
}

static bool Accept(const std::string& hostPath, FoundCommand& found, const SkippedFiles& skip) {
  if (!Runnable(hostPath, skip)) return false;
  found.hostPath = hostPath;
  found.isBatch = IsBatchName(hostPath);
  return true;
}

// The names tried in one folder, in DOS's order.
static std::vector<std::string> Candidates(const std::string& name) {
  // "foo" gives foo.com, foo.exe, foo.bat, foo; "foo.bat" gives foo.bat, foo.bat.com, foo.bat.exe,
  // foo.bat.bat.
  std::vector<std::string> names;
  bool given = HasRunExtension(name);
  if (given) names.push_back(name);
  for (const char* ext : kExtensions) names.push_back(name + ext);
  if (!given) names.push_back(name);
  return names;
}

// A folder's names as read, by their upper-case form, each list sorted so that the choice
// among names that differ only in case does not depend on the order the file system lists
// them in. It stands for the folder while the folder is the same one (device and inode) and
// its modification time is the same.
struct FolderListing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime = {};
  // The folder was last changed well before it was read. A change within the same tick of the
  // file system's clock (or within its coarser time stamps) as the reading would leave the
  // time as it was, so a listing read so soon after a change is read again the next time.
  bool settled = false;
  std::unordered_map<std::string, std::vector<std::string>> names;
};

// How long before the reading a folder's last change must lie for its listing to stand: more
// than the coarsest time stamps of the file systems a PATH may lead to (two seconds).
constexpr time_t kSettledSeconds = 2;

// The folders looked in, by the path they were named by; a lookup stats each of them once.
static std::unordered_map<std::string, FolderListing>& Listings() {
  static std::unordered_map<std::string, FolderListing> listings;
  return listings;
}

// A PATH that changes again and again must not keep every folder it ever named.
constexpr size_t kMaxListings = 256;

static bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The listing of the folder, read again unless the one kept still stands; null when the folder
// cannot be read (though its files may still be reached by their names).
static const FolderListing* Listing(const std::string& folder, const struct stat& st) {
  auto& listings = Listings();
  auto kept = listings.find(folder);
  if (kept != listings.end() && kept->second.settled && kept->second.dev == st.st_dev &&
      kept->second.ino == st.st_ino && SameTime(kept->second.mtime, st.st_mtim))
    return &kept->second;
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    if (kept != listings.end()) listings.erase(kept);
    return nullptr;
  }
  FolderListing listing;
  listing.dev = st.st_dev;
  listing.ino = st.st_ino;
  listing.mtime = st.st_mtim;
  listing.settled = st.st_mtim.tv_sec + kSettledSeconds < now.tv_sec;
  while (dirent* e = readdir(dir)) listing.names[UpperCase(e->d_name)].push_back(e->d_name);
  closedir(dir);
  for (auto& [folded, names] : listing.names) std::sort(names.begin(), names.end());
  if (kept == listings.end() && listings.size() >= kMaxListings) listings.clear();
  FolderListing& stored = listings[folder];
  stored = std::move(listing);
  return &stored;
}

// For each candidate name: the exact spelling, then the entries of the folder that equal it
// without regard to case. A name of which the folder holds no spelling at all is not there.
static bool FindInFolder(const std::string& folder, const std::string& name, FoundCommand& found,
                         const SkippedFiles& skip) {
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::string path = folder.empty() ? "." : folder;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  const FolderListing* listing = Listing(path, st);
  for (const std::string& candidate : Candidates(name)) {
    const std::vector<std::string>* spellings = nullptr;
    if (listing != nullptr) {
      auto it = listing->names.find(UpperCase(candidate));
      if (it == listing->names.end()) continue;
      spellings = &it->second;
    }
    if (Accept(prefix + candidate, found, skip)) return true;
    if (spellings == nullptr) continue;
    for (const auto& entry : *spellings)
      if (entry != candidate && Accept(prefix + entry, found, skip)) return true;
  }
  return false;
}

static bool LooksLikeDosList(const std::string& path) {
  if (path.find(';') != std::string::npos || path.find('\\') != std::string::npos) return true;
  bool drive =
      path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  // "C:" and "C:/x" count as DOS, but "a:b" stays a host list of two relative folders.
  return drive && (path.size() == 2 || path[2] == '/');
}

static void AddHostList(const std::string& list, std::vector<std::string>& folders) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(start, end - start);
    // Empty entries are dropped, so "/bin::/usr" gives two folders.
    if (!entry.empty()) folders.push_back(entry[0] == '/' ? entry : HostPath(entry));
    start = end + 1;
  }
}

static void AddDosList(const std::string& list, std::vector<std::string>& folders) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string entry = Trim(list.substr(start, end - start));
    if (!entry.empty() && entry[0] == '/')
      AddHostList(entry, folders);
    else if (!entry.empty())
      folders.push_back(HostPath(entry));
    start = end + 1;
  }
}

// Where hostList stands in path as whole entries of a DOS list; npos when it does not.
static size_t HostListAt(const std::string& path, const std::string& hostList) {
  if (hostList.empty()) return std::string::npos;
  // Goes on from at + 1 because a match may lie inside a longer entry: "/bin" in "/bin/x;/bin" is
  // refused at 0, where "/" follows, and found at 7.
  for (size_t at = path.find(hostList); at != std::string::npos; at = path.find(hostList, at + 1)) {
    size_t after = at + hostList.size();
    if ((at == 0 || path[at - 1] == ';') && (after == path.size() || path[after] == ';')) return at;
  }
  return std::string::npos;
}

std::vector<std::string> PathFolders(const std::string& path, const std::string& hostList) {
  std::vector<std::string> folders;
  size_t at = HostListAt(path, hostList);
  if (at != std::string::npos) {
    // The pieces keep the ";" next to hostList; it only makes an empty entry, which AddDosList
    // drops.
    AddDosList(path.substr(0, at), folders);
    AddHostList(hostList, folders);
    AddDosList(path.substr(at + hostList.size()), folders);
  } else if (LooksLikeDosList(path)) {
    AddDosList(path, folders);
  } else {
    AddHostList(path, folders);
  }
  return folders;
}

bool FindCommand(const std::string& name, FoundCommand& found, const SkippedFiles& skip) {
  // A NUL (an extended key typed at the shell's prompt) would cut the host name short.
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  bool hasFolder = name.find_first_of("\\/:") != std::string::npos;
  if (hasFolder) {
    for (const std::string& candidate : Candidates(name))
      if (Accept(HostPath(candidate), found, skip)) return true;
    return false;
  }
  if (FindInFolder("", name, found, skip)) return true;
  const char* path = getenv("PATH");
  if (!path) return false;
  for (const auto& folder : PathFolders(path, gHostPath))
    if (FindInFolder(folder, name, found, skip)) return true;
  return false;
}

}  // namespace zcmd
