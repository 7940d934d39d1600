#pragma once
// What every program this interpreter starts has in common: the environment it gets, and the
// wait for its end.

#include <sys/types.h>

#include <string>
#include <vector>

namespace zcmd {

// Waits for the child: its exit status, or 128 + the signal that ended it.
int WaitChild(pid_t pid);

// The environment of a program this interpreter starts: its own, without the entries by which
// the chain knows itself and its PATH (a program is no part of the chain, whatever a batch file
// set), and with the command line as it was written, quotes and all, in CMDLINE when given (a
// zcmd started as COMSPEC reads its command from there).
std::vector<std::string> ProgramEnvironment(const std::string* commandLine);

}  // namespace zcmd
