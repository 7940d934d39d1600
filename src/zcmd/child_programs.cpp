/*
 * Turns a child's wait status into one exit number, and copies this process's environment, less a
 * few names, into strings the caller owns.
 */
#include "zcmd/child_programs.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_folder_lock.h"

extern char** environ;

namespace zcmd {

int WaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal that interrupts the wait only restarts it; any other failure gives 255.
    if (errno != EINTR) return 255;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

std::vector<std::string> ProgramEnvironment(const std::string* commandLine) {
  // ZCMD_PID and ZORPLEX_CHAIN_FOLDER are what earlier versions of the chain set.
  static const char* const kLeftOut[] = {"CMDLINE", kChainLockVariable, kHostPathVariable,
                                         "ZCMD_PID", "ZORPLEX_CHAIN_FOLDER"};
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    bool keep = true;
    for (const char* name : kLeftOut) {
      size_t n = std::strlen(name);
      // The "=" must follow at once, so CMDLINE2=x is kept.
      if (std::strncmp(*e, name, n) == 0 && (*e)[n] == '=') keep = false;
    }
    if (keep) env.emplace_back(*e);
  }
  // The inherited CMDLINE was dropped above, so there are never two; with null there is none.
  if (commandLine != nullptr) env.push_back("CMDLINE=" + *commandLine);
  return env;
}

}  // namespace zcmd
