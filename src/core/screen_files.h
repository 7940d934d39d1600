#pragma once
// Screen files, their settings files, the program settings file and the conversion of
// the older 900-byte screen files.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/button_record.h"
#include "platform/dos.h"

void ClearRecord(ButtonRecord& r);
void ClearTable();
void PutStandardButtons();
// Lowest free slot, or 0 when all 50 are occupied.
int FirstFreeSlot();
void LoadScreen(const std::string& name);
// The files a load of a screen read, each stamped as it was read; a file the load found
// missing has a missing one's stamp, and a slot whose button names no icon a cleared one.
struct ScreenStamps {
  FileStamp screen, settings;
  std::array<FileStamp, kSlotCount + 1> icons;  // by slot; 0 unused
};
void LoadScreen(const std::string& name, ScreenStamps& stamps);
void SaveScreen(const std::string& name);
void ConvertOldScreen(const std::string& name);
// The name with its last character replaced by "2"; a name ending in "2" gets one more "2".
std::string SettingsFileName(const std::string& name);
void LoadProgramSettings();
void SaveProgramSettings();

// The formats decoded from bytes already read, without the disk or the screen table. Each
// gives 0, or the run-time error number a load of such a file stops with.
constexpr size_t kScreenFileBytes = kRecordBytes * kSlotCount;
constexpr size_t kOldScreenFileBytes = kOldRecordBytes * 10;
using ScreenSlots = std::array<ButtonRecord, kSlotCount>;
// The first 50 records; a shorter file is a read past its end.
int DecodeScreenFile(const uint8_t* bytes, size_t size, ScreenSlots& slots);
// The 11,200-byte screen file an older one converts to (its records as far as they go).
std::string ConvertOldScreenBytes(const uint8_t* bytes, size_t size);
// From the file's lines as read (lines beyond the format's are ignored), or from its bytes.
int DecodeScreenSettings(const std::vector<std::string>& lines, ScreenSettingsType& settings);
int DecodeScreenSettings(const std::vector<uint8_t>& bytes, ScreenSettingsType& settings);
int DecodeProgramSettings(const std::vector<std::string>& lines, ProgramSettingsType& settings);
int DecodeProgramSettings(const std::vector<uint8_t>& bytes, ProgramSettingsType& settings);
