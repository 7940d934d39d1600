#pragma once
// The button record, the screen table and the settings every Part works on.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graph_types.h"

constexpr size_t kTextMax = 20;
constexpr size_t kParamsMax = 20;
constexpr size_t kFileNameMax = 127;
constexpr size_t kIconNameMax = 15;
constexpr size_t kTypeKeyMax = 15;
constexpr size_t kScreenNameMax = 255;
constexpr size_t kRecordBytes = 224;
constexpr size_t kOldRecordBytes = 90;
constexpr int kSlotCount = 50;

// In memory the strings are std::string kept within their field sizes; the 224-byte disk
// layout is produced by EncodeRecord and read by DecodeRecord.
struct ButtonRecord {
  int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int16_t TextX = 0, TextY = 0;
  uint8_t TextSize = 0;
  uint8_t Font = 0;
  uint8_t ButtonColor = 0;
  uint8_t TextColor = 0;
  uint8_t Orientation = 0;
  uint8_t ParamMode = 0;
  std::string Text;
  std::string Params;
  std::string FileName;
  std::string IconName;
  std::string TypeKey;
  // The icon image block; null when the button has none. A block is never changed once made
  // (a new picture is a new block), so a copy of the record shares it as safely as it would
  // share a string, and the block goes when the last record showing it does.
  std::shared_ptr<const ImageBlock> IconImage;
};

// Slots 1..50; index 0 is unused so slot numbers read as they are written.
using ScreenTableType = std::array<ButtonRecord, kSlotCount + 1>;

struct ScreenSettingsType {
  int16_t BackgroundColor = 13;
  int16_t BackgroundFillStyle = 10;
  bool StarsOn = true;
};

struct ProgramSettingsType {
  int16_t MenuTextColor = 0;
  int16_t MenuBackgroundColor = 14;
};

extern ScreenTableType ScreenTable;
extern std::string CurrentScreen;
extern ScreenSettingsType ScreenSettings;
extern ProgramSettingsType ProgramSettings;

void EncodeRecord(const ButtonRecord& r, uint8_t out[kRecordBytes]);
ButtonRecord DecodeRecord(const uint8_t in[kRecordBytes]);
