#include "editing/change_menu.h"

#include <cstdlib>

void ChangeMenu(ButtonRecord& r) {  }
void MoveText(ButtonRecord& r) {  }
void ShowButtonInfo(const ButtonRecord& r) {  }
void ChangeMenuHelp() {  }
void ShowPromptBar(const std::string& text) {  }
