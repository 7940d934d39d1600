#pragma once
// The shell's side of the desktop module: found beside the program (as built) or in the
// library folder of its installation, and loaded once, the first time it is asked for.

#include <string>

#include "desktop/desktop_module.h"

// The module's operations; null when it cannot be loaded, and then the same for the rest of
// the run, with reason saying why.
const DesktopModule* DesktopOperations(std::string& reason);
