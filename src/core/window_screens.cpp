#include "core/window_screens.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/icon_files.h"
#include "core/screen_files.h"

namespace {

// Enough for every window of a screen of window buttons onto screens of window buttons, and
// for the icons of a few dozen screens; beyond, the screen used longest ago goes.
constexpr size_t kKeptScreensMax = 64;
constexpr size_t kKeptImageBytesMax = 32u << 20;

struct KeptScreen {
  WindowScreen screen;
  ScreenStamps stamps;
  size_t imageBytes = 0;
  uint64_t drawingChecked = 0;  // the drawing in which its files were last found unchanged
  uint64_t lastUse = 0;
};

std::unordered_map<std::string, KeptScreen> kept;
size_t keptImageBytes = 0;
uint64_t drawing = 0;
uint64_t uses = 0;

bool Unchanged(const FileStamp& was, const FileStamp& now) {
  return was.settled && SameFileVersion(was, now);
}

bool NamesIcon(const ButtonRecord& r) { return !r.TypeKey.empty() && !r.IconName.empty(); }

bool StillAsLoaded(const std::string& name, KeptScreen& screen) {
  if (screen.drawingChecked == drawing) return true;
  if (!Unchanged(screen.stamps.screen, StampFile(name)) ||
      !Unchanged(screen.stamps.settings, StampFile(SettingsFileName(name))))
    return false;
  const ScreenTableType& records = *screen.screen.records;
  for (int k = 1; k <= kSlotCount; ++k)
    if (NamesIcon(records[k]) && !Unchanged(screen.stamps.icons[k], StampFile(records[k].IconName)))
      return false;
  screen.drawingChecked = drawing;
  return true;
}

bool AllSettled(const ScreenStamps& stamps, const ScreenTableType& records) {
  if (!stamps.screen.settled || !stamps.settings.settled) return false;
  for (int k = 1; k <= kSlotCount; ++k)
    if (NamesIcon(records[k]) && !stamps.icons[k].settled) return false;
  return true;
}

// The bytes of the image blocks of the table, each block once.
size_t ImageBytes(const ScreenTableType& table) {
  std::unordered_set<const ImageBlock*> seen;
  size_t bytes = 0;
  for (int k = 1; k <= kSlotCount; ++k)
    if (const ImageBlock* block = table[k].IconImage.get(); block && seen.insert(block).second)
      bytes += block->size();
  return bytes;
}

void Forget(std::unordered_map<std::string, KeptScreen>::iterator it) {
  keptImageBytes -= it->second.imageBytes;
  kept.erase(it);
}

void MakeRoomFor(size_t imageBytes) {
  while (!kept.empty() &&
         (kept.size() >= kKeptScreensMax || keptImageBytes + imageBytes > kKeptImageBytesMax)) {
    auto oldest = kept.begin();
    for (auto it = kept.begin(); it != kept.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    Forget(oldest);
  }
}

// Loads the screen into the table as a window's screen is loaded, with the stamps of what was
// read, and puts back the table, settings and name that were there.
WindowScreen LoadInTable(const std::string& name, ScreenStamps& stamps) {
  ScreenTableType aside = std::move(ScreenTable);
  const ScreenSettingsType asideSettings = ScreenSettings;
  const std::string asideName = CurrentScreen;
  ClearTable();
  PutStandardButtons();
  for (int k = 2; k <= 5; ++k) ClearRecord(ScreenTable[k]);
  CurrentScreen = name;
  LoadScreen(name, stamps);
  WindowScreen screen{std::make_shared<const ScreenTableType>(std::move(ScreenTable)),
                      ScreenSettings};
  ScreenTable = std::move(aside);
  ScreenSettings = asideSettings;
  CurrentScreen = asideName;
  return screen;
}

}  // namespace

void BeginWindowDrawing() { ++drawing; }

WindowScreen KeptWindowScreen(const std::string& name) {
  if (auto it = kept.find(name); it != kept.end()) {
    if (StillAsLoaded(name, it->second)) {
      it->second.lastUse = ++uses;
      return it->second.screen;
    }
    Forget(it);
  }
  ScreenStamps stamps;
  WindowScreen screen = LoadInTable(name, stamps);
  // A file changed while it was read, or just before, is read again at the next drawing.
  if (!AllSettled(stamps, *screen.records)) return screen;
  const size_t imageBytes = ImageBytes(*screen.records);
  if (imageBytes > kKeptImageBytesMax) return screen;
  MakeRoomFor(imageBytes);
  KeptScreen& entry = kept[name];
  entry.screen = screen;
  entry.stamps = stamps;
  entry.imageBytes = imageBytes;
  entry.drawingChecked = drawing;
  entry.lastUse = ++uses;
  keptImageBytes += imageBytes;
  return screen;
}

bool WindowScreenUnchanged(const std::string& name) {
  auto it = kept.find(name);
  if (it == kept.end() || !StillAsLoaded(name, it->second)) return false;
  it->second.lastUse = ++uses;
  return true;
}
