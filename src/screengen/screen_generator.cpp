#include "screengen/screen_generator.h"

#include <charconv>
#include <cstring>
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
#include "platform/dos_listing.h"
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

// Whether a button can stand for the entry. A hidden file gets none (nor does the listing give
// it). A name holding "\" would be read back as a path of several names, and one longer than
// the button's field would have to be cut and name another file: neither gets a button. ".."
// is put on every page by itself.
bool WantsButton(const char* name) {
  const size_t length = std::strlen(name);
  return length != 0 && name[0] != '.' && std::memchr(name, '\\', length) == nullptr &&
         length <= kFileNameMax;
}

bool IsRoot(const std::string& dir) { return dir.size() <= 3; }

// The entries of a folder that get buttons, gone through in the order DOS lists them. Only
// the entries passed on the way are looked at, so a page of a big folder costs about what it
// shows. A folder below the root has its way up even when it cannot be listed.
struct EntryWalk {
  bool parent = false;
  FolderListing* listing = nullptr;
  size_t at = 0;      // the listing's next entry
  size_t passed = 0;  // entries with buttons before it
};

// A walk that needs no entry before the entry `from` that gets a button goes on from where the
// last page of the same listing started, when that is not beyond it: paging on through a big
// folder passes each entry once.
EntryWalk StartWalk(const std::string& dir, size_t from = 0) {
  EntryWalk walk;
  walk.parent = !IsRoot(dir);
  walk.listing = ListFolder(AddBackslash(dir));
  if (walk.listing != nullptr && walk.listing->resumeCount <= from) {
    walk.at = walk.listing->resumeAt;
    walk.passed = walk.listing->resumeCount;
  }
  return walk;
}

// The next entry that gets a button; false at the end of the folder.
bool NextEntry(EntryWalk& walk, size_t& at, bool& isDirectory) {
  FolderListing* l = walk.listing;
  for (; l != nullptr && walk.at < ListedCount(*l); ++walk.at) {
    if (!WantsButton(ListedName(*l, walk.at))) continue;
    const EntryKind kind = ListedKind(*l, walk.at);
    if (kind == EntryKind::Missing) continue;
    at = walk.at++;
    isDirectory = kind == EntryKind::Directory;
    ++walk.passed;
    return true;
  }
  return false;
}

// A folder whose entries and ".." fill no more than one screen shows them all; a bigger one
// is paged, one slot of each page kept for the next-page button.
size_t OnOneScreen(const EntryWalk& w) { return kVisibleEntries - (w.parent ? 1 : 0); }
size_t EntriesPerPage(const EntryWalk& w, bool paged) {
  return (paged ? kPagedEntries : kVisibleEntries) - (w.parent ? 1 : 0);
}

// The page of the folder from its entry firstEntry on: the entries it shows (and the one after
// them, when there is one), whether the folder is paged, and how many a page holds.
struct Page {
  bool parent = false;
  bool paged = false;
  size_t first = 0;
  size_t room = 0;
  std::vector<Entry> entries;
};

// A folder without an entry firstEntry shows its first page.
Page PageOf(const std::string& dir, size_t firstEntry) {
  for (;;) {
    EntryWalk walk = StartWalk(dir, firstEntry);
    Page page;
    page.parent = walk.parent;
    page.first = firstEntry;
    // Whether the folder is paged shows once more entries than a screen holds have passed; the
    // page needs its own entries and the next one.
    const size_t pagedFrom = OnOneScreen(walk) + 1;
    size_t at = 0;
    bool isDirectory = false;
    for (;;) {
      if (walk.passed == firstEntry && walk.listing != nullptr) {
        walk.listing->resumeAt = walk.at;
        walk.listing->resumeCount = walk.passed;
      }
      if (walk.passed >= pagedFrom && walk.passed >= firstEntry + kVisibleEntries + 1) break;
      if (!NextEntry(walk, at, isDirectory)) break;
      if (walk.passed > firstEntry && page.entries.size() <= kVisibleEntries)
        page.entries.push_back({ListedName(*walk.listing, at), isDirectory});
    }
    page.paged = walk.passed >= pagedFrom;
    page.room = EntriesPerPage(walk, page.paged);
    if (firstEntry < walk.passed || firstEntry == 0) return page;
    firstEntry = 0;
  }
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

  const Page page = PageOf(Directory(), firstEntry);
  int slot = kFirstEntrySlot;
  if (page.parent) PutEntryButton(slot++, {"..", true});
  for (size_t i = 0; i < page.entries.size() && i < page.room; ++i)
    PutEntryButton(slot++, page.entries[i]);
  if (page.paged) PutNextPageButton(page.entries.size() > page.room ? page.first + page.room : 0);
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
  const int wanted = UpperAscii(static_cast<char>(key));
  EntryWalk walk = StartWalk(dir);
  size_t at = 0;
  bool isDirectory = false;
  while (NextEntry(walk, at, isDirectory)) {
    const char* name = ListedName(*walk.listing, at);
    // A name's first character on the screen is its own where it is ASCII; only the others
    // need the code page to tell.
    const auto first = static_cast<unsigned char>(name[0]);
    if (first < 0x80 && UpperAscii(name[0]) != wanted) continue;
    if (first >= 0x80 && UpperAscii(HostNameToCp850(name)[0]) != wanted) continue;
    const size_t i = walk.passed - 1;
    const size_t pagedFrom = OnOneScreen(walk) + 1;
    while (walk.passed < pagedFrom && NextEntry(walk, at, isDirectory)) {
    }
    const size_t room = EntriesPerPage(walk, walk.passed >= pagedFrom);
    SetDirectory(dir);
    BuildScreen(i / room * room);
    return true;
  }
  // No name starts with it: the page stays, and the short beep says so.
  Beep(440, 60);
  return true;
}
