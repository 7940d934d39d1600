#pragma once
// The command interpreter that runs the batch chain: command lines, batch files, and the
// interactive prompt.

#include <string>
#include <vector>

#include "zcmd/interpreter_state.h"

namespace zcmd {

// The prompt: the current directory and ">" (C:\home\ann>).
std::string Prompt();

// Runs one command line: pipes, redirection, then the command. A batch file it names is
// only set up here (in place of the running one, or called); RunBatches runs it.
void RunLine(Interpreter& in, const std::string& line);

// Runs the batch files set up until none is left, Ctrl+C ends them, or exit.
void RunBatches(Interpreter& in);

// zcmd /c LINE: the exit status of the line (ERRORLEVEL afterwards, or exit's own).
int RunCommandLine(const std::string& line);

// zcmd alone: the prompt, line after line until exit or the end of input.
int RunInteractive();

}  // namespace zcmd
