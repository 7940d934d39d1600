#include "zcmd/lookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/dos.h"
#include "zcmd/dosbox.h"
#include "zcmd/parse.h"

namespace zcmd {

static const char* const kExtensions[] = {"", ".com", ".exe", ".bat"};

bool IsBatchName(const std::string& name) {
  return name.size() >= 4 && EqualsIgnoreCase(name.substr(name.size() - 4), ".bat");
}

static bool Runnable(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (IsBatchName(hostPath)) return access(hostPath.c_str(), R_OK) == 0;
  return access(hostPath.c_str(), X_OK) == 0 || IsDosProgramFile(hostPath);
}

static bool Accept(const std::string& hostPath, FoundCommand& found) {
  if (!Runnable(hostPath)) return false;
  found.hostPath = hostPath;
  found.isBatch = IsBatchName(hostPath);
  return true;
}

// Entries of a folder whose names equal one of the wanted names without regard to case,
// in the order of the wanted names, each group sorted so the choice does not depend on the
// order the file system lists them in.
static bool FindInFolder(const std::string& folder, const std::string& name, FoundCommand& found) {
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const char* ext : kExtensions)
    if (Accept(prefix + name + ext, found)) return true;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  std::vector<std::vector<std::string>> matches(std::size(kExtensions));
  while (dirent* e = readdir(dir)) {
    std::string entry = e->d_name;
    for (size_t k = 0; k < std::size(kExtensions); ++k)
      if (EqualsIgnoreCase(entry, name + kExtensions[k])) matches[k].push_back(entry);
  }
  closedir(dir);
  for (auto& group : matches) {
    std::sort(group.begin(), group.end());
    for (const auto& entry : group)
      if (Accept(prefix + entry, found)) return true;
  }
  return false;
}

static bool LooksLikeDosList(const std::string& path) {
  if (path.find(';') != std::string::npos || path.find('\\') != std::string::npos) return true;
  bool drive =
      path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  return drive && (path.size() == 2 || path[2] == '/');
}

std::vector<std::string> PathFolders(const std::string& path) {
  std::vector<std::string> folders;
  bool dos = LooksLikeDosList(path);
  char sep = dos ? ';' : ':';
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(sep, start);
    if (end == std::string::npos) end = path.size();
    std::string entry = path.substr(start, end - start);
    if (dos) entry = Trim(entry);
    if (!entry.empty()) folders.push_back(entry[0] == '/' ? entry : HostPath(entry));
    start = end + 1;
  }
  return folders;
}

bool FindCommand(const std::string& name, FoundCommand& found) {
  // A NUL (an extended key typed at the shell's prompt) would cut the host name short.
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  bool hasFolder = name.find_first_of("\\/:") != std::string::npos;
  if (hasFolder) {
    for (const char* ext : kExtensions)
      if (Accept(HostPath(name + ext), found)) return true;
    return false;
  }
  if (FindInFolder("", name, found)) return true;
  const char* path = getenv("PATH");
  if (!path) return false;
  for (const auto& folder : PathFolders(path))
    if (FindInFolder(folder, name, found)) return true;
  return false;
}

}  // namespace zcmd
