#include "core/startup.h"

#include <cstdlib>

int Main(int argc, char** argv) { return 0; }
void StartUp() {  }
[[noreturn]] void EventLoop() { std::abort(); }
