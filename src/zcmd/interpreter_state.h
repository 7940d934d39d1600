#pragma once
// The state of a running interpreter, which every command works on, and how a command
// reports an error.

#include <cstddef>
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
  // than 0 (a DOS program: one that could not be run). Internal commands leave ERRORLEVEL
  // alone, as in DOS; this is what tells.
  bool lastFailed = false;
  bool lineBeforeFailed = false;  // lastFailed as it was when the running line started
  // "Terminate batch job" was answered Y.
  bool terminated = false;
};

// A command reports an error: the message is written to standard output, where DOS writes
// its commands' messages (so "type x > log" keeps it in log), and lastFailed set.
void Fail(Interpreter& in, const std::string& message);
// The same on standard error, for what zcmd says of its own chain and of output it could not
// write: that stays on the terminal whatever the command line did with standard output.
void FailOnStandardError(Interpreter& in, const std::string& message);

// Whether the line being run comes from a batch file (and not from a person: the prompt,
// zcmd /c, or a line typed at the shell's prompt).
bool InBatchFile(const Interpreter& in);

}  // namespace zcmd
