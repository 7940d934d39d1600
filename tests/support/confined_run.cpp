#include "support/confined_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "support/spawn.h"

namespace harness {

namespace {

// The kernel's Landlock interface, declared here so that the tests build with older headers.
#ifndef SYS_landlock_create_ruleset
#define SYS_landlock_create_ruleset 444
#define SYS_landlock_add_rule 445
#define SYS_landlock_restrict_self 446
#endif
constexpr uint32_t kLandlockVersion = 1;  // LANDLOCK_CREATE_RULESET_VERSION
constexpr int kRulePathBeneath = 1;       // LANDLOCK_RULE_PATH_BENEATH
constexpr uint64_t kReadFile = uint64_t{1} << 2;

struct RulesetAttr {
  uint64_t handledAccessFs;
};
struct PathBeneathAttr {
  uint64_t allowedAccess;
  int32_t parentFd;
} __attribute__((packed));

// Every right that changes the file system: writing and truncating files, making and
// removing entries, and linking or renaming across folders.
uint64_t ChangeRights(long abi) {
  uint64_t rights = 0;
  for (int bit : {1, 4, 5, 6, 7, 8, 9, 10, 11, 12}) rights |= uint64_t{1} << bit;
  if (abi >= 2) rights |= uint64_t{1} << 13;
  if (abi >= 3) rights |= uint64_t{1} << 14;
  return rights;
}

long LandlockAbi() { return syscall(SYS_landlock_create_ruleset, nullptr, 0, kLandlockVersion); }

bool Allow(int ruleset, const std::string& path, uint64_t rights) {
  PathBeneathAttr beneath{rights, open(path.c_str(), O_PATH | O_CLOEXEC)};
  if (beneath.parentFd < 0) return false;
  bool ok = syscall(SYS_landlock_add_rule, ruleset, kRulePathBeneath, &beneath, 0) == 0;
  close(beneath.parentFd);
  return ok;
}

bool Confine(const std::string& dir) {
  const long abi = LandlockAbi();
  if (abi < 1) return false;
  RulesetAttr attr{ChangeRights(abi) | kReadFile};
  const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
  if (ruleset < 0) return false;
  bool ok = Allow(ruleset, dir, attr.handledAccessFs);
  // Reading is allowed beneath every entry of the root but the kernel's file systems.
  if (DIR* root = opendir("/")) {
    while (struct dirent* e = readdir(root)) {
      const std::string name = e->d_name;
      if (name == "." || name == ".." || name == "proc" || name == "sys" || name == "dev") continue;
      Allow(ruleset, "/" + name, kReadFile);
    }
    closedir(root);
  }
  for (const char* own : {"/proc/self/maps", "/proc/self/environ", "/proc/self/cmdline",
                          "/proc/self/status", "/proc/self/stat", "/dev/null", "/dev/urandom"})
    Allow(ruleset, own, kReadFile);
  ok = ok && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
       syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
  close(ruleset);
  return ok;
}

}  // namespace

bool CanConfine() {
  // Tried once in a child of its own: a kernel may offer Landlock and a container still refuse
  // a process to restrict itself.
  static const bool can = [] {
    if (LandlockAbi() < 1) return false;
    TempDir probe;
    spawn::Command command;
    command.inChild = [&probe] { return Confine(probe.path()); };
    spawn::Process p;
    return spawn::Start(command, p) && spawn::Wait(p, 10000) && spawn::ExitCode(p) == 0;
  }();
  return can;
}

RunResult RunConfined(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir, const std::vector<std::string>& env, int timeoutSec) {
  return Run(program, args, dir, env, "", timeoutSec, [&dir] {
    if (Confine(dir)) return true;
    std::fprintf(stderr, "confined run: the confinement could not be set up\n");
    return false;
  });
}

}  // namespace harness
