#pragma once
// Libraries of the program's own that it loads only when it needs them: found beside the
// program's file (as built) or in the program's library folder of its installation
// (ZORPLEX_MODULE_DIR, relative to the folder of the program's file). Nothing on a search
// path or in the environment chooses another.

#include <string>

// The loaded module, or null with the reason when it is in neither place or does not load.
void* LoadProgramModule(const std::string& fileName, std::string& reason);
// The address of a symbol of a loaded module; null when it has none.
void* ProgramModuleSymbol(void* module, const char* symbol);
