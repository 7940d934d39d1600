#include "actions/run_action.h"

#include <cstdlib>

void RunAction(const ButtonRecord& r) {  }
[[noreturn]] void HandOff(const std::vector<std::string>& lines) { std::abort(); }
[[noreturn]] void Quit() { std::abort(); }
void SwitchScreen(const std::string& target) {  }
[[noreturn]] void RunBatchButton(const ButtonRecord& r) { std::abort(); }
void ShowDeleteHint() {  }
void ShowUnknownType(const ButtonRecord& r) {  }
