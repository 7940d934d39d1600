#pragma once
// Running the real zcmd binary on small batch files in a scratch folder.

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/harness.h"

namespace zcmdtest {

// The prompt zcmd shows in dir, e.g. "C:\tmp\zorplex-test-abc>".
std::string PromptOf(const std::string& dir);

// Replaces {P} by the prompt and {D} by the DOS name of dir.
std::string Expand(const std::string& text, const std::string& dir);

harness::RunResult RunLine(const std::string& dir, const std::string& line,
                           const std::string& stdinText = "",
                           const std::vector<std::string>& env = {});

void MakeExecutable(const std::string& path, const std::string& script);

// Tells of a process of a run whether it stands where Ctrl+C is to find it.
using Ready = std::function<bool(pid_t)>;
// It runs program (a path; a link such as /bin is followed).
Ready Runs(const std::string& program);
// It holds open a file whose path starts with pathStart (whose links are followed).
Ready Holds(const std::string& pathStart);

// Runs zcmd /c line in dir as Ctrl+C at a terminal meets it: in a process group of its own,
// standard input from inPath, its output written to outPath and errPath. Once the batch file
// has written something to dir/started and a process of the group is ready (within 10 s),
// SIGINT goes to the whole group; the run is given 20 s more to end, then killed (exit code
// -1).
harness::RunResult RunAndInterrupt(const std::string& dir, const std::string& line,
                                   const std::string& inPath, const std::string& outPath,
                                   const std::string& errPath, const Ready& ready);

}  // namespace zcmdtest
