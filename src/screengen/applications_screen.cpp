#include "screengen/applications_screen.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <vector>

#include "core/icon_files.h"
#include "core/last_screen.h"
#include "core/screen_files.h"
#include "core/strings.h"
#include "desktop/desktop_loader.h"
#include "platform/cp850.h"
#include "platform/dos.h"
#include "platform/dos_dirs.h"
#include "platform/input.h"
#include "screengen/screen_generator.h"
#include "ui/draw.h"
#include "ui/panels.h"

namespace {

struct Category {
  const char* key;
  const char* label;
  const char* icon;
};

// The main categories of the desktop menu in the order they are shown, and the last one for
// what is in none of them.
constexpr Category kCategories[] = {
    {"AudioVideo", "Sound & Video", "applications-multimedia"},
    {"Development", "Programming", "applications-development"},
    {"Education", "Education", "applications-science"},
    {"Game", "Games", "applications-games"},
    {"Graphics", "Graphics", "applications-graphics"},
    {"Network", "Internet", "applications-internet"},
    {"Office", "Office", "applications-office"},
    {"Science", "Science", "applications-science"},
    {"Settings", "Settings", "preferences-desktop"},
    {"System", "System Tools", "applications-system"},
    {"Utility", "Accessories", "applications-utilities"},
    {"Other", "Other", "applications-other"},
};
constexpr size_t kCategoryCount = std::size(kCategories);
constexpr size_t kOther = kCategoryCount - 1;

constexpr int kFirstSlot = 7;
constexpr int kLastVisibleSlot = 48;
constexpr int kCategoryColour = 14;
constexpr int kAppColour = 10;

bool InCategory(const DesktopApp& app, size_t category) {
  if (category != kOther) {
    for (const std::string& c : app.categories)
      if (c == kCategories[category].key) return true;
    return false;
  }
  for (size_t k = 0; k < kOther; ++k)
    if (InCategory(app, k)) return false;
  return true;
}

// The category a button's FileName names; kCategoryCount for the screen of categories (and
// for a name that is none of them, which shows that screen too).
size_t CategoryOf(const std::string& name) {
  for (size_t k = 0; k < kCategoryCount; ++k)
    if (name == kCategories[k].key) return k;
  return kCategoryCount;
}

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A long name would run under the change box, which takes the last 20 units of the top edge:
// it is drawn a size smaller, down to the smallest that still reads (and the drawing cuts
// what is still too long).
void FitLabel(ButtonRecord& r) {
  while (r.TextSize > 3 && r.TextX + VirtualTextWidth(r.Text, r.Font, r.TextSize, 0, kLeftText,
                                                      kTopText, 1, 1, 1, 1) >
                               r.X2 - 20)
    --r.TextSize;
}

// The desktop's entries as last read, with the applications of each category in the order
// they are shown (by name, ignoring case, then by id). Read again only when the desktop's
// monitor says the entries changed, so that a screen costs what it shows.
struct Catalog {
  std::vector<DesktopApp> apps;
  std::vector<size_t> members[kCategoryCount];  // indexes of apps
};

void Index(Catalog& c) {
  std::vector<std::string> lower(c.apps.size());
  for (size_t i = 0; i < c.apps.size(); ++i) lower[i] = Lower(c.apps[i].name);
  for (size_t k = 0; k < kCategoryCount; ++k) {
    std::vector<size_t>& m = c.members[k];
    m.clear();
    for (size_t i = 0; i < c.apps.size(); ++i)
      if (InCategory(c.apps[i], k)) m.push_back(i);
    std::sort(m.begin(), m.end(), [&](size_t a, size_t b) {
      return lower[a] != lower[b] ? lower[a] < lower[b] : c.apps[a].id < c.apps[b].id;
    });
  }
}

const Catalog& CurrentCatalog(const DesktopModule& desk) {
  static Catalog catalog;
  if (desk.appsChanged()) {
    catalog.apps = desk.listApps();
    Index(catalog);
  }
  return catalog;
}

ButtonRecord& GridButton(int slot, const std::string& text, int colour, const char* typeKey,
                         const std::string& fileName) {
  ButtonRecord& r = ScreenTable[slot];
  ClearRecord(r);
  PlaceInGrid(r, slot);
  r.Text = Truncated(text, kTextMax);
  r.Font = 2;
  r.TextSize = 4;
  r.Orientation = 0;
  r.ButtonColor = static_cast<uint8_t>(colour);
  r.TextColor = 0;
  r.TypeKey = typeKey;
  r.FileName = Truncated(fileName, kFileNameMax);
  FitLabel(r);
  return r;
}

// --- The icon files made from the desktop's icons -------------------------------------------

uint64_t Hash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Six letters and digits: the name of the icon file and its stamp fits the 15 characters of
// an icon name with the folder and ".icn".
std::string CacheBase(const std::string& key, int salt) {
  uint64_t h = Hash(key + "#" + std::to_string(salt));
  std::string name;
  for (int i = 0; i < 6; ++i, h /= 36)
    name.push_back("0123456789abcdefghijklmnopqrstuvwxyz"[h % 36]);
  return name;
}

// What the icon file was made from. An icon file is made again when any of it changes: the
// entry's file, the icon's file, the button's size or colour.
// The icon file itself counts too: resizing the button saves it anew at the new size.
std::string StampText(const DesktopModule& desk, const std::string& key,
                      const std::string& entryFile, const std::string& iconFile,
                      const std::string& iconHost, int w, int h, int colour) {
  return key + "\n" + desk.hostFileStamp(entryFile) + "\n" + iconFile + "\n" +
         desk.hostFileStamp(iconFile) + "\n" + std::to_string(w) + "x" + std::to_string(h) + " " +
         std::to_string(colour) + "\n" + desk.hostFileStamp(iconHost) + "\n";
}

// The icon file recorded in a stamp made for the same key, size and colour.
std::string RecordedIconFile(const std::string& stamp) {
  size_t a = stamp.find('\n');
  if (a == std::string::npos) return "";
  size_t b = stamp.find('\n', a + 1);
  if (b == std::string::npos) return "";
  size_t c = stamp.find('\n', b + 1);
  return c == std::string::npos ? "" : stamp.substr(b + 1, c - b - 1);
}

// The interior's image: the face colour with the picture at its left, centred from top to
// bottom. The picture's width in pixels, 0 when there is none.
int MakeIconBlock(const DesktopModule& desk, const std::string& iconFile, int w, int h, int colour,
                  ImageBlock& block) {
  IconPicture picture;
  std::string reason;
  const int room = std::max(1, h - 2);
  if (!desk.rasterIcon(iconFile, room, room, colour, picture, reason)) return 0;
  block.assign(4 + static_cast<size_t>(w) * h, static_cast<uint8_t>(colour));
  block[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  block[1] = static_cast<uint8_t>((w - 1) >> 8);
  block[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  block[3] = static_cast<uint8_t>((h - 1) >> 8);
  const int left = 2, top = (h - picture.height) / 2;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width && left + x < w; ++x)
      block[4 + static_cast<size_t>(top + y) * w + left + x] =
          picture.pixels[static_cast<size_t>(y) * picture.width + x];
  return picture.width;
}

// The slot's image from the icon file's bytes, as loading the screen would give it; none when
// the bytes do not make one.
void TakeImage(ButtonRecord& r, const uint8_t* bytes, size_t size) {
  ImageBlock block = CaptureInterior(r);
  if (DecodeIconFile(bytes, size, block) == 0)
    SetIcon(r, std::move(block));
  else
    FreeIcon(r);
}

// The folders of the cache: its DOS name for the buttons, its host path for reading its files
// without looking each name up again.
struct Cache {
  const DesktopModule& desk;
  std::string hostDir;
  std::set<std::string> used;  // the names given on this screen, so that no two share a file
};

Cache OpenCache(const DesktopModule& desk) {
  if (!DirectoryExists(kAppIconFolder)) MakeDir(kAppIconFolder);
  return {desk, HostPath(kAppIconFolder), {}};
}

// Gives the button the icon of the named icon (an entry's Icon key), from the cache when the
// icon file there was made from what the entry and the icon are now.
void GiveIcon(ButtonRecord& r, const std::string& key, const std::string& entryFile,
              const std::string& icon, Cache& cache) {
  if (icon.empty() || cache.hostDir.empty()) return;
  int x1, y1, x2, y2;
  IconInterior(r, x1, y1, x2, y2);
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (w < 4 || h < 4) return;
  std::string base;
  for (int salt = 0; base.empty() || cache.used.count(base); ++salt) base = CacheBase(key, salt);
  cache.used.insert(base);
  const std::string iconName = std::string(kAppIconFolder) + "\\" + base + ".icn";
  const std::string stampName = std::string(kAppIconFolder) + "\\" + base + ".stm";
  const std::string iconHost = cache.hostDir + "/" + base + ".icn";

  // A stamp that cannot be read is as good as none: the icon file is made again. Only the
  // cache's own files count: another user's, a link or a pipe in their place is none.
  std::vector<uint8_t> stampBytes;
  ReadOwnFile(stampName, 4096, stampBytes);
  const std::string stamp(stampBytes.begin(), stampBytes.end());
  std::string iconFile = RecordedIconFile(stamp);
  std::vector<uint8_t> bytes;
  if (!stamp.empty() &&
      stamp == StampText(cache.desk, key, entryFile, iconFile, iconHost, w, h, r.ButtonColor)) {
    if (iconFile.empty()) return;
    ReadOwnFile(iconName, 4 + static_cast<size_t>(w) * h + 1, bytes);
    r.IconName = iconName;
    TakeImage(r, bytes.data(), bytes.size());
  } else {
    iconFile = cache.desk.findIconFile(icon, h - 2);
    ImageBlock block;
    const int width =
        iconFile.empty() ? 0 : MakeIconBlock(cache.desk, iconFile, w, h, r.ButtonColor, block);
    if (width == 0) iconFile.clear();
    // The stamp comes after the icon, so that it never stands for an icon not yet written.
    if (width > 0 && TryWriteFileReplacing(iconName, std::string(block.begin(), block.end())))
      return;
    if (width == 0 && IconFileExists(iconName)) RemoveFile(iconName);
    if (TryWriteFileReplacing(stampName, StampText(cache.desk, key, entryFile, iconFile, iconHost,
                                                   w, h, r.ButtonColor)) != 0 ||
        width == 0)
      return;
    r.IconName = iconName;
    TakeImage(r, block.data(), block.size());
  }
  // The label starts beside the picture, which is at most as wide as the interior is high.
  r.TextX = static_cast<int16_t>(r.X1 + (h + 2) * 1000 / kScreenWidthPx + 5);
  FitLabel(r);
}

// --- The screens ----------------------------------------------------------------------------

void BeginScreen() {
  WriteLastScreen(CurrentScreen);
  CurrentScreen = "tmp.dat";
  FreeIcons();
  ClearTable();
  PutStandardButtons();
  PutFirstScreenButton();
}

// The icons are already in their slots.
void EndScreen() {
  // Saved now, as a generated screen is, so that the chain comes back to it.
  SaveScreen(CurrentScreen);
}

void BuildCategories(const DesktopModule& desk, const Catalog& catalog) {
  BeginScreen();
  Cache cache = OpenCache(desk);
  int slot = kFirstSlot;
  for (size_t k = 0; k < kCategoryCount; ++k) {
    if (catalog.members[k].empty()) continue;
    ButtonRecord& r =
        GridButton(slot++, kCategories[k].label, kCategoryColour, kAppsKey, kCategories[k].key);
    GiveIcon(r, std::string("category:") + kCategories[k].key, "", kCategories[k].icon, cache);
  }
  EndScreen();
}

size_t FirstNumber(const std::string& text) {
  size_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

void BuildCategory(const DesktopModule& desk, const Catalog& catalog, size_t category,
                   size_t first) {
  const std::vector<size_t>& apps = catalog.members[category];
  BeginScreen();
  GridButton(kFirstSlot, "Categories", kCategoryColour, kAppsKey, "");
  const size_t visible = kLastVisibleSlot - kFirstSlot;  // after the button back
  const bool paged = apps.size() > visible;
  const size_t room = paged ? visible - 1 : visible;
  if (first >= apps.size()) first = 0;
  Cache cache = OpenCache(desk);
  int slot = kFirstSlot + 1;
  for (size_t i = first; i < apps.size() && i < first + room; ++i) {
    const DesktopApp& a = catalog.apps[apps[i]];
    // An id that does not fit the field would name another entry: such an entry gets no
    // button.
    if (a.id.size() > kFileNameMax) continue;
    ButtonRecord& r =
        GridButton(slot++, Truncated(HostNameToCp850(a.name), kTextMax), kAppColour, kAppKey, a.id);
    GiveIcon(r, "app:" + a.id, a.file, a.icon, cache);
  }
  if (paged) {
    const size_t next = first + room < apps.size() ? first + room : 0;
    ButtonRecord& more =
        GridButton(kLastVisibleSlot, "More..", 15, kAppsKey, kCategories[category].key);
    more.Params = std::to_string(next);
  }
  EndScreen();
}

}  // namespace

void PutFirstStartButton() {
  if (CurrentScreen != "startup.dat" || FileExists("startup.dat")) return;
  const int slot = FirstFreeSlot();
  if (slot == 0) return;
  // Without the desktop module there is nothing to show: no button leads to it.
  std::string reason;
  const DesktopModule* desk = DesktopOperations(reason);
  if (desk == nullptr || CurrentCatalog(*desk).apps.empty()) return;
  ButtonRecord& r = ScreenTable[slot];
  ClearRecord(r);
  r.X1 = 400;
  r.Y1 = 400;
  r.X2 = 600;
  r.Y2 = 500;
  r.TextX = 415;
  r.TextY = 435;
  r.Text = "Applications";
  r.Font = 2;
  r.TextSize = 5;
  r.ButtonColor = 11;
  r.TextColor = 0;
  r.TypeKey = kAppsKey;
}

void ShowApplicationsScreen(const ButtonRecord& button) {
  std::string reason;
  const DesktopModule* desk = DesktopOperations(reason);
  if (desk == nullptr) {
    ShowFailure("Cannot show the applications", reason);
    return;
  }
  const Catalog& catalog = CurrentCatalog(*desk);
  const size_t category = CategoryOf(button.FileName);
  if (category == kCategoryCount)
    BuildCategories(*desk, catalog);
  else
    BuildCategory(*desk, catalog, category, FirstNumber(button.Params));
}
