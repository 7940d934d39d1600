#include "zcmd/lookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/dos.h"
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
    if (name.size() > e.size() && EqualsIgnoreCase(name.substr(name.size() - e.size()), e))
      return true;
  }
  return false;
}

static bool Runnable(const std::string& hostPath, const SkippedFiles& skip) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  for (const auto& file : skip)
    if (file.first == st.st_dev && file.second == st.st_ino) return false;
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
  std::vector<std::string> names;
  bool given = HasRunExtension(name);
  if (given) names.push_back(name);
  for (const char* ext : kExtensions) names.push_back(name + ext);
  if (!given) names.push_back(name);
  return names;
}

// For each candidate name: the exact spelling, then the entries of the folder that equal it
// without regard to case, sorted so the choice does not depend on the order the file system
// lists them in.
static bool FindInFolder(const std::string& folder, const std::string& name, FoundCommand& found,
                         const SkippedFiles& skip) {
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::vector<std::string> names = Candidates(name);
  std::vector<std::vector<std::string>> matches(names.size());
  if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string entry = e->d_name;
      for (size_t k = 0; k < names.size(); ++k)
        if (entry != names[k] && EqualsIgnoreCase(entry, names[k])) matches[k].push_back(entry);
    }
    closedir(dir);
  }
  for (size_t k = 0; k < names.size(); ++k) {
    if (Accept(prefix + names[k], found, skip)) return true;
    std::sort(matches[k].begin(), matches[k].end());
    for (const auto& entry : matches[k])
      if (Accept(prefix + entry, found, skip)) return true;
  }
  return false;
}

static bool LooksLikeDosList(const std::string& path) {
  if (path.find(';') != std::string::npos || path.find('\\') != std::string::npos) return true;
  bool drive =
      path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  return drive && (path.size() == 2 || path[2] == '/');
}

static void AddHostList(const std::string& list, std::vector<std::string>& folders) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(start, end - start);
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
