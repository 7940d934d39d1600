#include "actions/program_launch.h"

#include <cstdlib>

[[noreturn]] void RunProgram(const ButtonRecord& r) { std::abort(); }
