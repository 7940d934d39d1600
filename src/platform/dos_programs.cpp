/*
 * Tells whether a DOS name resolves to a regular host file this process may execute.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"

bool IsExecutableFile(const std::string& dosName) {
  std::string host;
  if (!ResolveDosName(dosName, host)) return false;
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return access(host.c_str(), X_OK) == 0;
}
