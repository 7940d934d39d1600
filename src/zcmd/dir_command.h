#pragma once
// DIR: a folder's entries in the DOS layout.

#include <string>

#include "zcmd/interpreter_state.h"

namespace zcmd {

// dir [name] [/W] [/P] [/A]: the volume lines, "Directory of", one line per entry (name,
// extension, size or <DIR>, date, time) or, with /W, the names five to a line; then the
// count of entries with their bytes and the bytes free. /P waits after each screenful;
// /A shows hidden entries too. Names that do not fit DOS's 8 + 3 are shown whole.
void DirCommand(Interpreter& in, const std::string& args);

}  // namespace zcmd
