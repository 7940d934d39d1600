#pragma once
// Running the real program where it can change no file outside its own folder and read no file
// of the kernel's own file systems, for tests whose input nobody chose: a random walk through
// generated screens can open any file of the machine in the editor, and a file such as
// /proc/self/pagemap reads on for ever.

#include <string>
#include <vector>

#include "support/harness.h"

namespace harness {

// Whether the confinement (the kernel's Landlock) can be had here.
bool CanConfine();

// Runs program in dir as Run does (no standard input); needs CanConfine. Files may be changed
// only beneath dir; files may be read anywhere but below /proc, /sys and /dev, where only what
// the sanitizers read of the program's own /proc entry is allowed. Folders may be listed
// anywhere.
RunResult RunConfined(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir, const std::vector<std::string>& env, int timeoutSec);

}  // namespace harness
