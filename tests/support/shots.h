#pragma once
// Pictures a test keeps for a person to look at. They go to the folder ZORPLEX_TEST_SHOTS names,
// never to a fixed place: without that folder only the picture of a failure is kept, in a new
// folder of its own under the system's temporary folder.

#include <string>

#include "support/harness.h"

namespace harness {

// Writes img as the PNG file name in the shots folder; the path, or "" when no folder is named.
std::string KeepShot(const std::string& name, const Image& img);
// The same for the picture of a failure, which is kept also without a shots folder.
std::string KeepFailureShot(const std::string& name, const Image& img);

}  // namespace harness
