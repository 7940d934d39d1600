#include "core/screen_files.h"

#include <cstdlib>

void ClearRecord(ButtonRecord& r) {  }
void ClearTable() {  }
void PutStandardButtons() {  }
int FirstFreeSlot() { return 0; }
void LoadScreen(const std::string& name) {  }
void SaveScreen(const std::string& name) {  }
void ConvertOldScreen(const std::string& name) {  }
std::string SettingsFileName(const std::string& name) { return {}; }
void FreeIcon(ButtonRecord& r) {  }
void LoadIcons() {  }
void FreeIcons() {  }
void LoadProgramSettings() {  }
void SaveProgramSettings() {  }
