#pragma once
// Running host programs and redirecting standard input and output. Programs are started
// with exec and their arguments as a list: no host shell ever sees a command line.

#include <string>
#include <vector>

#include "zcmd/parse.h"

namespace zcmd {

// The host file for a redirection: NUL is the null device and CON the terminal, as in DOS.
std::string RedirectionTarget(const std::string& dosName);

// Standard input and output as they were before a redirection.
struct SavedStdio {
  int in = -1;
  int out = -1;
  bool dosText = false;  // whether Out wrote DOS text before
};
// Puts the segment's redirections on descriptors 0 and 1, keeping the old ones in saved.
// False, with the message written, when a file cannot be opened.
bool RedirectStdio(const Segment& seg, SavedStdio& saved);
void RestoreStdio(SavedStdio& saved);

// Replaces this process by the program (in a child); on failure reports it and exits 126.
// The program gets ProgramEnvironment with its command line.
[[noreturn]] void ExecHostProgram(const std::string& hostPath, const std::vector<std::string>& argv,
                                  const std::string& commandLine);
// Starts the program in a child and waits for it; a program that cannot be started is
// reported as ExecHostProgram reports it, with status 126. A DOS program (IsDosProgram) runs
// in DOSBox instead, in both. failed: the program failed, as a status other than 0 tells of
// a Linux program, and as RunDosProgram tells of a DOS program.
int RunHostProgram(const std::string& hostPath, const std::vector<std::string>& argv,
                   const std::string& commandLine, bool& failed);

}  // namespace zcmd
