/*
 * Tells DOS programs from host files by their first four bytes, falling back on the .com ending
 * because COM files carry no signature.
 */
#include "zcmd/dos_programs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "zcmd/parse.h"

namespace zcmd {

bool IsDosProgram(const std::string& hostPath) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4] = {};
  ssize_t n;
  do n = read(fd, head, sizeof head);
  while (n < 0 && errno == EINTR);
  close(fd);
  if (n < 0) return false;
  if (n >= 2 && head[0] == 'M' && head[1] == 'Z') return true;
  if (!EndsWithIgnoreCase(hostPath, ".com")) return false;
  if (n >= 4 && std::memcmp(head,
                            "\x7f"
                            "ELF",
                            4) == 0)
    return false;
  // Only .com names get here; an empty one (n is 0) counts as a DOS program.
  return !(n >= 2 && head[0] == '#' && head[1] == '!');
}

bool IsDosProgramFile(const std::string& hostPath) {
  // The name is tested first, so files with other endings are never opened.
  return (EndsWithIgnoreCase(hostPath, ".com") || EndsWithIgnoreCase(hostPath, ".exe")) &&
         IsDosProgram(hostPath);
}

}  // namespace zcmd
