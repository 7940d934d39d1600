#include "core/screen_files.h"

#include <vector>

#include "core/button_kinds.h"
#include "core/generated_folder.h"
#include "core/icon_files.h"
#include "core/strings.h"
#include "platform/dos.h"

namespace {

const char* const kProgramSettingsFile = "zorplex1.cnf";

struct StandardButton {
  const char* text;
  ButtonKind kind;
  bool keyAsFileName;  // the standard buttons but Options hold their type key as file name
  int x1, x2, textX;
  int buttonColor, textColor;
};

// Slots 1 to 5 of every new screen.
constexpr StandardButton kStandardButtons[] = {
    {"New", ButtonKind::NewButton, true, 50, 150, 55, 1, 14},
    {"Options", ButtonKind::OptionsButton, false, 200, 300, 205, 11, 0},
    {"Delete", ButtonKind::DeleteButton, true, 350, 450, 355, 14, 0},
    {"Help", ButtonKind::HelpButton, true, 500, 600, 505, 10, 4},
    {"Quit", ButtonKind::QuitButton, true, 850, 950, 855, 4, 15},
};

void SetStandard(int slot, const StandardButton& b) {
  ButtonRecord& r = ScreenTable[slot];
  ClearRecord(r);
  r.Text = b.text;
  r.TypeKey = TypeKeyOf(b.kind);
  if (b.keyAsFileName) r.FileName = r.TypeKey;
  r.X1 = static_cast<int16_t>(b.x1);
  r.X2 = static_cast<int16_t>(b.x2);
  r.TextX = static_cast<int16_t>(b.textX);
  r.Y1 = 150;
  r.Y2 = 200;
  r.TextY = 155;
  r.Font = 2;
  r.TextSize = 4;
  r.Orientation = 0;
  r.ButtonColor = static_cast<uint8_t>(b.buttonColor);
  r.TextColor = static_cast<uint8_t>(b.textColor);
}

constexpr size_t kLineLength = 255;

std::string LineOrEmpty(const std::vector<std::string>& lines, size_t i) {
  return i < lines.size() ? lines[i] : std::string();
}

}  // namespace

void ClearRecord(ButtonRecord& r) { r = ButtonRecord{}; }

void ClearTable() {
  for (int k = 1; k <= kSlotCount; ++k) ClearRecord(ScreenTable[k]);
}

void PutStandardButtons() {
  int slot = 1;
  for (const StandardButton& b : kStandardButtons) SetStandard(slot++, b);
}

int FirstFreeSlot() {
  for (int k = 1; k <= kSlotCount; ++k)
    if (ScreenTable[k].TypeKey.empty()) return k;
  return 0;
}

std::string SettingsFileName(const std::string& name) {
  // A name already ending in "2" would be its own settings file, whose three lines would
  // overwrite the screen's records: its settings get a "2" more instead.
  if (name.empty() || name.back() == '2') return name + "2";
  return name.substr(0, name.size() - 1) + "2";
}

int DecodeScreenFile(const uint8_t* bytes, size_t size, ScreenSlots& slots) {
  if (size < kScreenFileBytes) return kErrReadPastEnd;
  for (size_t k = 0; k < slots.size(); ++k) slots[k] = DecodeRecord(bytes + kRecordBytes * k);
  return 0;
}

std::string ConvertOldScreenBytes(const uint8_t* bytes, size_t size) {
  std::string out;
  uint8_t record[kRecordBytes];
  for (size_t off = 0; off + kOldRecordBytes <= size && off < kOldScreenFileBytes;
       off += kOldRecordBytes) {
    // The older record: six int16, five bytes, then Text(20), FileName(15), TypeKey(15),
    // IconName(15), each with its length byte, and a 4-byte handle.
    uint8_t full[kRecordBytes] = {};
    const uint8_t* o = bytes + off;
    for (int i = 0; i < 17; ++i) full[i] = o[i];
    auto copyString = [&](size_t from, size_t to, size_t maxLen) {
      size_t n = o[from] > maxLen ? maxLen : o[from];
      full[to] = static_cast<uint8_t>(n);
      for (size_t i = 0; i < n; ++i) full[to + 1 + i] = o[from + 1 + i];
    };
    copyString(17, 18, 20);
    copyString(38, 60, 15);
    copyString(54, 204, 15);
    copyString(70, 188, 15);
    EncodeRecord(DecodeRecord(full), record);
    out.append(reinterpret_cast<const char*>(record), kRecordBytes);
  }
  EncodeRecord(ButtonRecord{}, record);
  while (out.size() < kScreenFileBytes)
    out.append(reinterpret_cast<const char*>(record), kRecordBytes);
  return out;
}

int DecodeScreenSettings(const std::vector<std::string>& lines, ScreenSettingsType& settings) {
  int colour = 0, fill = 0;
  if (!TryParseDosInt(LineOrEmpty(lines, 0), colour) ||
      !TryParseDosInt(LineOrEmpty(lines, 1), fill))
    return kErrBadNumber;
  settings.BackgroundColor = static_cast<int16_t>(colour);
  settings.BackgroundFillStyle = static_cast<int16_t>(fill);
  const std::string stars = LineOrEmpty(lines, 2);
  settings.StarsOn = !stars.empty() && stars[0] == 't';
  return 0;
}

int DecodeScreenSettings(const std::vector<uint8_t>& bytes, ScreenSettingsType& settings) {
  return DecodeScreenSettings(SplitDosLines(bytes, kLineLength), settings);
}

int DecodeProgramSettings(const std::vector<std::string>& lines, ProgramSettingsType& settings) {
  int text = 0, back = 0;
  if (!TryParseDosInt(LineOrEmpty(lines, 0), text) || !TryParseDosInt(LineOrEmpty(lines, 1), back))
    return kErrBadNumber;
  settings.MenuTextColor = static_cast<int16_t>(text);
  settings.MenuBackgroundColor = static_cast<int16_t>(back);
  return 0;
}

int DecodeProgramSettings(const std::vector<uint8_t>& bytes, ProgramSettingsType& settings) {
  return DecodeProgramSettings(SplitDosLines(bytes, kLineLength), settings);
}

void LoadScreen(const std::string& name) {
  ScreenStamps stamps;
  LoadScreen(name, stamps);
}

void LoadScreen(const std::string& name, ScreenStamps& stamps) {
  stamps = ScreenStamps();
  stamps.screen.settled = stamps.settings.settled = true;
  ConvertOldScreen(name);
  if (FileExists(name)) {
    // Only the records are read: whatever follows them in a longer file is never looked at.
    const std::vector<uint8_t> bytes = ReadFileHead(name, kScreenFileBytes, stamps.screen);
    ScreenSlots slots;
    if (int err = DecodeScreenFile(bytes.data(), bytes.size(), slots); err != 0) RunError(err);
    for (int k = 1; k <= kSlotCount; ++k)
      ScreenTable[k] = std::move(slots[static_cast<size_t>(k - 1)]);
    for (int k = 1; k <= kSlotCount; ++k) {
      ButtonRecord& r = ScreenTable[k];
      if (!r.TypeKey.empty() && !r.IconName.empty()) LoadIcon(r, stamps.icons[k]);
    }
  }
  std::string settings = SettingsFileName(name);
  if (FileExists(settings)) {
    if (int err = DecodeScreenSettings(ReadFirstLines(settings, 3, kLineLength, stamps.settings),
                                       ScreenSettings);
        err != 0)
      RunError(err);
  } else {
    ScreenSettings = ScreenSettingsType{};
  }
}

void SaveScreen(const std::string& name) {
  std::string bytes(kScreenFileBytes, '\0');
  for (int k = 1; k <= kSlotCount; ++k)
    EncodeRecord(ScreenTable[k], reinterpret_cast<uint8_t*>(&bytes[kRecordBytes * (k - 1)]));
  if (IsGeneratedScreen(name)) KeepGeneratedFolderFor(bytes);
  WriteFileReplacing(name, bytes);
  WriteFileReplacing(SettingsFileName(name),
                     JoinDosLines({IntToStr(ScreenSettings.BackgroundColor),
                                   IntToStr(ScreenSettings.BackgroundFillStyle),
                                   ScreenSettings.StarsOn ? "t" : "f"}));
}

// The steps are ordered so that a run killed at any moment leaves the screen's name holding
// the older file or the converted one, and the next load finishes the conversion.
void ConvertOldScreen(const std::string& name) {
  // The length is read from the file itself: a search would take "*" or "?" in the name as
  // wildcards, and one starting with "." as hidden.
  if (!FileExists(name)) return;
  const std::string base = name.size() >= 3 ? name.substr(0, name.size() - 3) : std::string();
  const std::vector<uint8_t> old = ReadFileHead(name, kOldScreenFileBytes + 1);
  if (old.size() != kOldScreenFileBytes) return;
  const std::string converted = ConvertOldScreenBytes(old.data(), old.size());
  WriteFileReplacing(base + "tmp", converted);

  // The older file stays as base.old. One there already that holds the very same bytes is
  // left by a conversion cut short; any other is not overwritten, and the conversion stops.
  const std::string keep = base + "old";
  if (!FileExists(keep) || ReadFileHead(keep, kOldScreenFileBytes + 1) != old)
    WriteNewFile(keep, std::string(old.begin(), old.end()));

  const std::string target = base + "dat";
  if (HostPath(target) == HostPath(name)) {
    // The converted file takes the screen's name in one step.
    RenameFile(base + "tmp", target, true);
    return;
  }
  const std::vector<uint8_t> want(converted.begin(), converted.end());
  if (FileExists(target) && ReadFileHead(target, kScreenFileBytes + 1) == want)
    EraseFile(base + "tmp");
  else
    RenameFile(base + "tmp", target);
  EraseFile(name);
}

void LoadProgramSettings() {
  if (FileExists(kProgramSettingsFile)) {
    if (int err = DecodeProgramSettings(ReadFirstLines(kProgramSettingsFile, 2, kLineLength),
                                        ProgramSettings);
        err != 0)
      RunError(err);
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
