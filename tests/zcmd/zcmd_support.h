#pragma once
// Running the real zcmd binary on small batch files in a scratch folder.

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

}  // namespace zcmdtest
