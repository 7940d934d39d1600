#pragma once
// Screen files, their settings files, the program settings file and the conversion of
// the older 900-byte screen files.

#include <string>

#include "core/button_record.h"

void ClearRecord(ButtonRecord& r);
void ClearTable();
void PutStandardButtons();
// Lowest free slot, or 0 when all 50 are occupied.
int FirstFreeSlot();
void LoadScreen(const std::string& name);
void SaveScreen(const std::string& name);
void ConvertOldScreen(const std::string& name);
std::string SettingsFileName(const std::string& name);
void FreeIcon(ButtonRecord& r);
void LoadIcons();
void FreeIcons();
void LoadProgramSettings();
void SaveProgramSettings();
