#include "desktop/app_environment.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// What the launcher and the command interpreter add for the chain alone. The chain's folder
// is named too: an older launcher sets it, and a program of the user's must not take it for
// its own chain's.
constexpr const char* kChainVariables[] = {"ZORPLEX_CHAIN_FOLDER",
                                           "ZORPLEX_CHAIN_LOCK",
                                           "ZORPLEX_HOST_PATH",
                                           "ZCMD_PID",
                                           "CMDLINE",
                                           "COMSPEC"};

constexpr const char kApplicationLog[] = "apps.log";
// Beyond this the next start begins the log anew, so that it never grows without end.
constexpr off_t kApplicationLogLimitBytes = 1 << 20;

const char* NonEmpty(const char* s) { return s != nullptr && *s != '\0' ? s : nullptr; }

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string Now() {
  const time_t t = time(nullptr);
  tm local{};
  char text[32] = "";
  if (localtime_r(&t, &local) != nullptr) strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

EnvironmentChanges UserEnvironmentFor(const std::string& folder) {
  EnvironmentChanges c;
  for (const char* name : kChainVariables) c.unset.emplace_back(name);
  c.set.emplace_back("PWD", folder);
  return c;
}

std::string HomeFolder() {
  if (const char* home = NonEmpty(std::getenv("HOME")); home != nullptr && home[0] == '/')
    return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && NonEmpty(pw->pw_dir) != nullptr)
    return pw->pw_dir;
  return "/";
}

int OpenApplicationLog(const std::string& name) {
  // Never through a link, never blocking on a FIFO: only a plain file of this user's with no
  // other name is written, or made.
  const int fd =
      open(kApplicationLog,
           O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, O_APPEND);
  if (st.st_size > kApplicationLogLimitBytes && ftruncate(fd, 0) != 0) {
    close(fd);
    return -1;
  }
  WriteAll(fd, "--- " + name + ", " + Now() + "\n");
  return fd;
}
