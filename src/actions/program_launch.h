#pragma once

#include "core/button_record.h"

// A graphical program starts beside the shell and the run goes on; any other runs through the
// chain: tmp.bat is written and the run ends with the hand-off.
void RunProgram(const ButtonRecord& r);
