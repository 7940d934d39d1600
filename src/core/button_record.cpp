#include "core/button_record.h"

#include <cstdlib>

void EncodeRecord(const ButtonRecord& r, uint8_t out[kRecordBytes]) {  }
ButtonRecord DecodeRecord(const uint8_t in[kRecordBytes]) { return {}; }
ScreenTableType ScreenTable;
std::string CurrentScreen = "startup.dat";
ScreenSettingsType ScreenSettings;
ProgramSettingsType ProgramSettings;
