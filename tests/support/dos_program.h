#pragma once
// A tiny DOS program and a headless DOSBox for the tests that run DOS programs.

#include <string>
#include <vector>

#include "support/harness.h"

namespace dosboxtest {

// The DOSBox the tests run, named through ZORPLEX_DOSBOX so that PATH plays no part.
constexpr const char* kDosbox = "/usr/bin/dosbox";
bool HaveDosbox();

// A .COM program of 59 bytes that appends its command tail (the bytes DOS hands it at
// PSP:81h, as many as PSP:80h says) to RAN.TXT in the current folder, creating it first when
// needed, and ends. A second run shows as a second copy of the tail.
std::string TailRecorder();

// The environment for DOSBox without a window or sound, its settings in home (a folder of
// the test's own, so no user's settings are read).
std::vector<std::string> HeadlessDosbox(const std::string& home);

}  // namespace dosboxtest
