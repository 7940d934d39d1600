#pragma once
// The command interpreter that runs the batch chain: command lines, batch files, and the
// interactive prompt.

#include <string>
#include <vector>

#include "zcmd/batch.h"

namespace zcmd {

// How many batch files may be running at once, each called by the one before it.
constexpr size_t kMaxBatchNesting = 256;

struct Interpreter {
  int errorLevel = 0;
  bool echoOn = true;
  // Batch files being run: the running one last, the ones that called it before it.
  std::vector<BatchFile> batches;
  bool exitRequested = false;
  int exitCode = 0;
  // A line typed at the shell's prompt is running (it came through tmp.bat, but is carried
  // out as at the prompt).
  bool typed = false;
  // The last command reported an error or was a program that ended with a status other
  // than 0. Internal commands leave ERRORLEVEL alone, as in DOS; this is what tells.
  bool lastFailed = false;
  bool lineBeforeFailed = false;  // lastFailed as it was when the running line started
  // "Terminate batch job" was answered Y.
  bool terminated = false;
};

// A command reports an error: the message is written and lastFailed set.
void Fail(Interpreter& in, const std::string& message);

// Whether the line being run comes from a batch file (and not from a person: the prompt,
// zcmd /c, or a line typed at the shell's prompt).
bool InBatchFile(const Interpreter& in);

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
