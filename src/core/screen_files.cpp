#include "core/screen_files.h"

#include <vector>

#include "core/strings.h"
#include "editing/icon_images.h"
#include "platform/dos.h"

namespace {

const char* const kProgramSettingsFile = "zorplex1.cnf";

void SetStandard(int slot, const char* text, const char* typeKey, const char* fileName, int x1,
                 int x2, int textX, int buttonColor, int textColor) {
  ButtonRecord& r = ScreenTable[slot];
  ClearRecord(r);
  r.Text = text;
  r.TypeKey = typeKey;
  r.FileName = fileName;
  r.X1 = static_cast<int16_t>(x1);
  r.X2 = static_cast<int16_t>(x2);
  r.TextX = static_cast<int16_t>(textX);
  r.Y1 = 150;
  r.Y2 = 200;
  r.TextY = 155;
  r.Font = 2;
  r.TextSize = 4;
  r.Orientation = 0;
  r.ButtonColor = static_cast<uint8_t>(buttonColor);
  r.TextColor = static_cast<uint8_t>(textColor);
}

// The text lines of a file that exists, at most 255 characters each.
std::vector<std::string> ReadTextFile(const std::string& name) {
  return SplitDosLines(ReadWholeFile(name), 255);
}

std::string LineOrEmpty(const std::vector<std::string>& lines, size_t i) {
  return i < lines.size() ? lines[i] : std::string();
}

}  // namespace

void ClearRecord(ButtonRecord& r) {
  ImageBlock* keep = r.IconImage;
  r = ButtonRecord{};
  r.IconImage = keep;
}

void ClearTable() {
  for (int k = 1; k <= kSlotCount; ++k) ClearRecord(ScreenTable[k]);
}

void PutStandardButtons() {
  SetStandard(1, "New", "newbutton", "newbutton", 50, 150, 55, 1, 14);
  SetStandard(2, "Options", "optionsbutton", "", 200, 300, 205, 11, 0);
  SetStandard(3, "Delete", "deletebutton", "deletebutton", 350, 450, 355, 14, 0);
  SetStandard(4, "Help", "helpbutton", "helpbutton", 500, 600, 505, 10, 4);
  SetStandard(5, "Quit", "quitbutton", "quitbutton", 850, 950, 855, 4, 15);
}

int FirstFreeSlot() {
  for (int k = 1; k <= kSlotCount; ++k)
    if (ScreenTable[k].TypeKey.empty()) return k;
  return 0;
}

std::string SettingsFileName(const std::string& name) {
  if (name.empty()) return "2";
  return name.substr(0, name.size() - 1) + "2";
}

void LoadScreen(const std::string& name) {
  ConvertOldScreen(name);
  if (FileExists(name)) {
    std::vector<uint8_t> bytes = ReadWholeFile(name);
    if (bytes.size() < kRecordBytes * kSlotCount) RunError(kErrReadPastEnd);
    for (int k = 1; k <= kSlotCount; ++k) {
      ImageBlock* keep = ScreenTable[k].IconImage;
      ScreenTable[k] = DecodeRecord(&bytes[kRecordBytes * (k - 1)]);
      // Callers release the blocks first; one still held here would leak.
      if (keep) delete keep;
    }
    LoadIcons();
  }
  std::string settings = SettingsFileName(name);
  if (FileExists(settings)) {
    std::vector<std::string> lines = ReadTextFile(settings);
    ScreenSettings.BackgroundColor = static_cast<int16_t>(ParseDosInt(LineOrEmpty(lines, 0)));
    ScreenSettings.BackgroundFillStyle = static_cast<int16_t>(ParseDosInt(LineOrEmpty(lines, 1)));
    std::string stars = LineOrEmpty(lines, 2);
    ScreenSettings.StarsOn = !stars.empty() && stars[0] == 't';
  } else {
    ScreenSettings = ScreenSettingsType{};
  }
}

void SaveScreen(const std::string& name) {
  std::string bytes(kRecordBytes * kSlotCount, '\0');
  for (int k = 1; k <= kSlotCount; ++k)
    EncodeRecord(ScreenTable[k], reinterpret_cast<uint8_t*>(&bytes[kRecordBytes * (k - 1)]));
  WriteFileReplacing(name, bytes);
  WriteFileReplacing(SettingsFileName(name),
                     JoinDosLines({IntToStr(ScreenSettings.BackgroundColor),
                                   IntToStr(ScreenSettings.BackgroundFillStyle),
                                   ScreenSettings.StarsOn ? "t" : "f"}));
}

void ConvertOldScreen(const std::string& name) {
  SearchRec rec;
  if (FindFirst(name, 0, rec) != 0 || rec.size != 900) return;
  std::string base = name.size() >= 3 ? name.substr(0, name.size() - 3) : std::string();
  std::vector<uint8_t> old = ReadWholeFile(name);
  std::string out;
  uint8_t record[kRecordBytes];
  for (size_t off = 0; off + kOldRecordBytes <= old.size(); off += kOldRecordBytes) {
    // The older record: six int16, five bytes, then Text(20), FileName(15), TypeKey(15),
    // IconName(15), each with its length byte, and a 4-byte handle.
    std::vector<uint8_t> full(kRecordBytes, 0);
    const uint8_t* o = &old[off];
    for (int i = 0; i < 17; ++i) full[i] = o[i];
    full[17] = 0;
    auto copyString = [&](size_t from, size_t to, size_t maxLen) {
      size_t n = o[from] > maxLen ? maxLen : o[from];
      full[to] = static_cast<uint8_t>(n);
      for (size_t i = 0; i < n; ++i) full[to + 1 + i] = o[from + 1 + i];
    };
    copyString(17, 18, 20);
    copyString(38, 60, 15);
    copyString(54, 204, 15);
    copyString(70, 188, 15);
    ButtonRecord r = DecodeRecord(full.data());
    EncodeRecord(r, record);
    out.append(reinterpret_cast<const char*>(record), kRecordBytes);
  }
  EncodeRecord(ButtonRecord{}, record);
  for (int i = 0; i < 40; ++i) out.append(reinterpret_cast<const char*>(record), kRecordBytes);
  WriteFileReplacing(base + "tmp", out);
  RenameFile(name, base + "old");
  RenameFile(base + "tmp", base + "dat");
}

void FreeIcon(ButtonRecord& r) {
  delete r.IconImage;
  r.IconImage = nullptr;
}

void LoadIcons() {
  for (int k = 1; k <= kSlotCount; ++k) {
    ButtonRecord& r = ScreenTable[k];
    if (!r.TypeKey.empty() && !r.IconName.empty()) LoadIcon(r);
  }
}

void FreeIcons() {
  for (int k = 1; k <= kSlotCount; ++k)
    if (ScreenTable[k].IconImage) FreeIcon(ScreenTable[k]);
}

void LoadProgramSettings() {
  if (FileExists(kProgramSettingsFile)) {
    std::vector<std::string> lines = ReadTextFile(kProgramSettingsFile);
    ProgramSettings.MenuTextColor = static_cast<int16_t>(ParseDosInt(LineOrEmpty(lines, 0)));
    ProgramSettings.MenuBackgroundColor = static_cast<int16_t>(ParseDosInt(LineOrEmpty(lines, 1)));
  } else {
    ProgramSettings.MenuTextColor = 0;
    ProgramSettings.MenuBackgroundColor = 14;
  }
}

void SaveProgramSettings() {
  WriteFileReplacing(kProgramSettingsFile,
                     JoinDosLines({IntToStr(ProgramSettings.MenuTextColor),
                                   IntToStr(ProgramSettings.MenuBackgroundColor)}));
}
