#include "screengen/screen_generator.h"

#include <charconv>
#include <vector>

#include "core/button_kinds.h"
#include "core/generated_folder.h"
#include "core/icon_files.h"
#include "core/last_screen.h"
#include "core/screen_files.h"
#include "core/strings.h"
#include "platform/cp850.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/input.h"

void PlaceInGrid(ButtonRecord& r, int slot) {
  const int column = (slot - 1) % 6, row = (slot - 1) / 6;
  r.X1 = static_cast<int16_t>(160 * column + 20);
  r.X2 = static_cast<int16_t>(r.X1 + 120);
  r.Y1 = static_cast<int16_t>(100 * row + 200);
  r.Y2 = static_cast<int16_t>(r.Y1 + 50);
  r.TextX = static_cast<int16_t>(r.X1 + 5);
  r.TextY = static_cast<int16_t>(r.Y1 + 15);
}

namespace {

constexpr int kFirstEntrySlot = 7;
// Slots 49 and 50 would lie below the bottom edge of the screen.
constexpr int kLastVisibleSlot = 48;
constexpr size_t kVisibleEntries = kLastVisibleSlot - kFirstEntrySlot + 1;
// A folder paged over several screens keeps the last slot for the next-page button.
constexpr size_t kPagedEntries = kVisibleEntries - 1;

struct Entry {
  std::string name;
  bool isDirectory;
};

// The folder with ".." on every page of it, and the other entries in listing order.
struct Listing {
  bool parent = false;
  std::vector<Entry> entries;
};

// The generator directory, read from its file the first time a run needs it.
const std::string& Directory() { return GeneratedFolder(); }

void SetDirectory(const std::string& dir) { SetGeneratedFolder(dir); }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A full path with its drive, such as C:\home; a Linux name never holds "\", so no entry of a
// folder can look like one.
bool IsFullPath(const std::string& name) {
  return name.size() >= 3 && IsDriveLetter(name[0]) && name[1] == ':' &&
         (name[2] == '\\' || name[2] == '/');
}

// Whether a button can stand for the entry. A hidden file gets none. A name holding "\"
// would be read back as a path of several names, and one longer than the button's field
// would have to be cut and name another file: neither gets a button. ".." is put on every
// page by itself.
bool WantsButton(const SearchRec& rec) {
  const std::string& name = rec.name;
  if (name.empty() || name[0] == '.') return false;
  if (name.find('\\') != std::string::npos) return false;
  return name.size() <= kFileNameMax;
}

bool IsRoot(const std::string& dir) { return dir.size() <= 3; }

// The entries of the folder that get buttons, in the order DOS lists them. A folder below
// the root has its way up even when it cannot be listed.
Listing ListEntries(const std::string& dir) {
  Listing listing;
  listing.parent = !IsRoot(dir);
  SearchRec rec;
  for (int rc = FindFirst(AddBackslash(dir) + "*.*", faDirectory, rec); rc == 0; rc = FindNext(rec))
    if (WantsButton(rec)) listing.entries.push_back({rec.name, (rec.attr & faDirectory) != 0});
  return listing;
}

// How many entries besides ".." a page shows.
size_t EntriesPerPage(const Listing& l) {
  const size_t total = l.entries.size() + (l.parent ? 1 : 0);
  return (total > kVisibleEntries ? kPagedEntries : kVisibleEntries) - (l.parent ? 1 : 0);
}

bool HasProgramExtension(const std::string& name) {
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  std::string ext = UpperCase(name.substr(dot + 1));
  return ext == "COM" || ext == "EXE" || ext == "BAT";
}

// The name is UTF-8 on the host and code page 850 on the screen; converted first, the
// label is cut between characters.
void SetLook(ButtonRecord& r, const std::string& text, int buttonColor) {
  r.Text = Truncated(HostNameToCp850(text), kTextMax);
  r.Font = 2;
  r.TextSize = 4;
  r.Orientation = 0;
  r.ButtonColor = static_cast<uint8_t>(buttonColor);
  r.TextColor = 0;
}

void PutEntryButton(int slot, const Entry& e) {
  ButtonRecord& r = ScreenTable[slot];
  ClearRecord(r);
  PlaceInGrid(r, slot);
  const std::string& dir = Directory();
  // The whole path, when it fits, lets the button work wherever the screen is shown; a
  // longer one keeps the bare name, which is taken inside the generator directory.
  if (e.isDirectory) {
    SetLook(r, e.name, 14);
    r.TypeKey = TypeKeyOf(ButtonKind::DirectoryButton);
    std::string path = DirectoryBelow(dir, e.name);
    r.FileName = path.size() <= kFileNameMax ? path : e.name;
    return;
  }
  std::string path = AddBackslash(dir) + e.name;
  bool program = HasProgramExtension(e.name) || IsExecutableFile(path);
  SetLook(r, e.name, program ? 10 : 7);
  r.TypeKey = TypeKeyOf(program ? ButtonKind::Program : ButtonKind::EditFile);
  r.FileName = path.size() <= kFileNameMax ? path : e.name;
}

void PutNextPageButton(size_t nextEntry) {
  ButtonRecord& r = ScreenTable[kLastVisibleSlot];
  ClearRecord(r);
  PlaceInGrid(r, kLastVisibleSlot);
  SetLook(r, "More..", 15);
  r.TypeKey = kNextPageKey;
  // Kept in the record so that a saved page leads on wherever it is shown; a folder whose
  // path does not fit is the generator directory's.
  if (Directory().size() <= kFileNameMax) r.FileName = Directory();
  r.Params = std::to_string(nextEntry);
}

// Replaces the screen by the page of the generator directory that starts at firstEntry (the
// first page when the folder has no such entry).
void BuildScreen(size_t firstEntry) {
  WriteLastScreen(CurrentScreen);
  CurrentScreen = "tmp.dat";
  FreeIcons();
  ClearTable();
  PutStandardButtons();
  PutFirstScreenButton();

  const Listing listing = ListEntries(Directory());
  const size_t room = EntriesPerPage(listing);
  const std::vector<Entry>& entries = listing.entries;
  bool paged = entries.size() > room;
  if (firstEntry >= entries.size()) firstEntry = 0;
  int slot = kFirstEntrySlot;
  if (listing.parent) PutEntryButton(slot++, {"..", true});
  for (size_t i = firstEntry; i < entries.size() && i < firstEntry + room; ++i)
    PutEntryButton(slot++, entries[i]);
  if (paged) {
    size_t next = firstEntry + room;
    PutNextPageButton(next < entries.size() ? next : 0);
  }
  // A program or batch button of this screen hands off with "tmp.dat" as the screen to come
  // back to; saved now, with the folder its bare names are in, the screen is there when the
  // chain starts the shell again.
  SaveScreen(CurrentScreen);
}

// The number a next-page button holds; 0 (the first page) for anything else.
size_t EntryNumber(const std::string& text) {
  size_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

// The folder a next-page button pages through.
std::string PagedFolder(const ButtonRecord& button) {
  return IsFullPath(button.FileName) ? DirectoryBelow("", button.FileName) : Directory();
}

}  // namespace

void PutFirstScreenButton() {
  ButtonRecord& r = ScreenTable[6];
  ClearRecord(r);
  r.X1 = 650;
  r.Y1 = 150;
  r.X2 = 750;
  r.Y2 = 200;
  r.TextX = 655;
  r.TextY = 160;
  SetLook(r, "1st screen", 15);
  r.TypeKey = TypeKeyOf(ButtonKind::Screen);
  r.FileName = "startup.dat";
}

std::string DirectoryBelow(const std::string& dir, const std::string& fileName) {
  if (IsFullPath(fileName)) {
    std::string full = fileName;
    for (char& c : full)
      if (c == '/') c = '\\';
    while (full.size() > 3 && full.back() == '\\') full.pop_back();
    return full;
  }
  // Without a generator directory (no screen was ever generated here) names are taken from
  // the root, as a name after a lone "\" would be.
  std::string from = dir.empty() ? std::string("C:\\") : dir;
  if (fileName == "..") {
    while (from.size() > 3 && from.back() != '\\') from.pop_back();
    if (from.size() > 3 && from.back() == '\\') from.pop_back();
    return from;
  }
  return StripBackslash(AddBackslash(from) + fileName);
}

std::string GeneratedEntryName(const std::string& fileName) {
  if (IsFullPath(fileName) || !IsGeneratedScreen(CurrentScreen)) return fileName;
  return AddBackslash(Directory().empty() ? std::string("C:\\") : Directory()) + fileName;
}

void ShowDriveScreen(const ButtonRecord& button) {
  SetDirectory(UpperCase(button.FileName.substr(0, 1)) + ":\\");
  BuildScreen(0);
}

void ShowDirectoryScreen(const ButtonRecord& button) {
  SetDirectory(DirectoryBelow(Directory(), button.FileName));
  BuildScreen(0);
}

void ShowNextPage(const ButtonRecord& button) {
  std::string dir = PagedFolder(button);
  // A saved page of a folder whose path did not fit, opened where no screen was generated:
  // there is no folder to page through, and the screen stays as it is.
  if (dir.empty()) return;
  SetDirectory(dir);
  BuildScreen(EntryNumber(button.Params));
}

bool ShowPageOfLetter(int key) {
  if (!IsGeneratedScreen(CurrentScreen)) return false;
  const ButtonRecord more = ScreenTable[kLastVisibleSlot];
  if (more.TypeKey != kNextPageKey) return false;
  const bool letter =
      (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
  if (!letter) return false;
  const std::string dir = PagedFolder(more);
  if (dir.empty()) return false;
  const Listing listing = ListEntries(dir);
  const size_t room = EntriesPerPage(listing);
  for (size_t i = 0; i < listing.entries.size(); ++i) {
    const std::string shown = HostNameToCp850(listing.entries[i].name);
    if (UpperAscii(shown[0]) != UpperAscii(static_cast<char>(key))) continue;
    SetDirectory(dir);
    BuildScreen(i / room * room);
    return true;
  }
  // No name starts with it: the page stays, and the short beep says so.
  Beep(440, 60);
  return true;
}
