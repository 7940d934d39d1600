/*
 * Resolves both paths, then checks by prefix whether the folder lies above the one the environment
 * names.
 */
#include "platform/dos_listed_path.h"

#include <climits>
#include <cstdlib>

bool OnlyOnTheWay(const std::string& hostDir, std::string& onlyName) {
  const char* env = std::getenv("ZORPLEX_LISTED_PATH");
  if (env == nullptr || *env == '\0') return false;
  char resolved[PATH_MAX];
  const std::string target = realpath(env, resolved) ? std::string(resolved) : std::string(env);
  if (realpath(hostDir.c_str(), resolved) == nullptr) return false;
  std::string dir = resolved;
  if (dir.back() != '/') dir += '/';
  if (target.size() <= dir.size() || target.compare(0, dir.size(), dir) != 0) return false;
  // From /a/, target /a/b/c gives b; without a further slash the count runs past the end and
  // substr stops there.
  onlyName = target.substr(dir.size(), target.find('/', dir.size()) - dir.size());
  return true;
}
