#include "screengen/screen_generator.h"

#include <charconv>
#include <vector>

#include "core/screen_files.h"
#include "core/strings.h"
#include "platform/dos.h"

namespace {

std::string generatorDirectory;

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

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A full path with its drive, such as C:\home; a Linux name never holds "\", so no entry of a
// folder can look like one.
bool IsFullPath(const std::string& name) {
  return name.size() >= 3 && IsDriveLetter(name[0]) && name[1] == ':' &&
         (name[2] == '\\' || name[2] == '/');
}

// Whether a button can stand for the entry. A hidden file gets none. A name holding "\"
// would be read back as a path of several names, and one whose button field would have to
// be cut would name another file: neither gets a button.
bool WantsButton(const std::string& dir, const SearchRec& rec) {
  const std::string& name = rec.name;
  if (name.empty() || name == ".") return false;
  if (name[0] == '.' && name != "..") return false;
  if (name.find('\\') != std::string::npos) return false;
  size_t stored =
      (rec.attr & faDirectory) != 0 ? name.size() : AddBackslash(dir).size() + name.size();
  return stored <= kFileNameMax;
}

// The entries of the folder that get buttons, in the order DOS lists them.
std::vector<Entry> ListEntries(const std::string& dir) {
  std::vector<Entry> entries;
  SearchRec rec;
  for (int rc = FindFirst(AddBackslash(dir) + "*.*", faDirectory, rec); rc == 0; rc = FindNext(rec))
    if (WantsButton(dir, rec)) entries.push_back({rec.name, (rec.attr & faDirectory) != 0});
  return entries;
}

bool HasProgramExtension(const std::string& name) {
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  std::string ext = UpperCase(name.substr(dot + 1));
  return ext == "COM" || ext == "EXE" || ext == "BAT";
}

void PlaceInGrid(ButtonRecord& r, int slot) {
  const int column = (slot - 1) % 6, row = (slot - 1) / 6;
  r.X1 = static_cast<int16_t>(160 * column + 20);
  r.X2 = static_cast<int16_t>(r.X1 + 120);
  r.Y1 = static_cast<int16_t>(100 * row + 200);
  r.Y2 = static_cast<int16_t>(r.Y1 + 50);
  r.TextX = static_cast<int16_t>(r.X1 + 5);
  r.TextY = static_cast<int16_t>(r.Y1 + 15);
}

void SetLook(ButtonRecord& r, const std::string& text, int buttonColor) {
  r.Text = Truncated(text, kTextMax);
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
  if (e.isDirectory) {
    SetLook(r, e.name, 14);
    r.TypeKey = "directorybutton";
    // The folder's whole path, when it fits, lets the button work in a later run too, when
    // the screen comes back from its file and the generator directory is empty.
    std::string path = DirectoryBelow(generatorDirectory, e.name);
    r.FileName = path.size() <= kFileNameMax ? path : e.name;
    return;
  }
  std::string path = AddBackslash(generatorDirectory) + e.name;
  bool program = HasProgramExtension(e.name) || IsExecutableFile(path);
  SetLook(r, e.name, program ? 10 : 7);
  r.TypeKey = program ? "program" : "editfile";
  r.FileName = path;
}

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
  r.TypeKey = "screen";
  r.FileName = "startup.dat";
}

void PutNextPageButton(size_t nextEntry) {
  ButtonRecord& r = ScreenTable[kLastVisibleSlot];
  ClearRecord(r);
  PlaceInGrid(r, kLastVisibleSlot);
  SetLook(r, "More..", 15);
  r.TypeKey = kNextPageKey;
  // Kept in the record so that a saved page still leads on in a later run, when the
  // generator directory is empty; a folder whose path does not fit is the one shown last.
  if (generatorDirectory.size() <= kFileNameMax) r.FileName = generatorDirectory;
  r.Params = std::to_string(nextEntry);
}

// Replaces the screen by the page of the generator directory that starts at firstEntry (the
// first page when the folder has no such entry).
void BuildScreen(size_t firstEntry) {
  WriteFileReplacing("lastscrn.tmp", JoinDosLines({CurrentScreen}), SaveDurability::Transient);
  CurrentScreen = "tmp.dat";
  FreeIcons();
  ClearTable();
  PutStandardButtons();
  PutFirstScreenButton();

  std::vector<Entry> entries = ListEntries(generatorDirectory);
  bool paged = entries.size() > kVisibleEntries;
  size_t room = paged ? kPagedEntries : kVisibleEntries;
  if (firstEntry >= entries.size()) firstEntry = 0;
  int slot = kFirstEntrySlot;
  for (size_t i = firstEntry; i < entries.size() && i < firstEntry + room; ++i)
    PutEntryButton(slot++, entries[i]);
  if (paged) {
    size_t next = firstEntry + room;
    PutNextPageButton(next < entries.size() ? next : 0);
  }
  // A program or batch button of this screen hands off with "tmp.dat" as the screen to come
  // back to; saved now, the screen is there when the chain starts the shell again.
  SaveScreen(CurrentScreen);
}

// The number a next-page button holds; 0 (the first page) for anything else.
size_t EntryNumber(const std::string& text) {
  size_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

}  // namespace

const std::string& GeneratorDirectory() { return generatorDirectory; }

std::string DirectoryBelow(const std::string& dir, const std::string& fileName) {
  if (IsFullPath(fileName)) {
    std::string full = fileName;
    for (char& c : full)
      if (c == '/') c = '\\';
    while (full.size() > 3 && full.back() == '\\') full.pop_back();
    return full;
  }
  // A generated screen saved and opened in a later run finds the generator directory empty;
  // its names are then taken from the root, as a name after a lone "\" would be.
  std::string from = dir.empty() ? std::string("C:\\") : dir;
  if (fileName == "..") {
    while (from.size() > 3 && from.back() != '\\') from.pop_back();
    if (from.size() > 3 && from.back() == '\\') from.pop_back();
    return from;
  }
  return StripBackslash(AddBackslash(from) + fileName);
}

void ShowDriveScreen(const ButtonRecord& button) {
  generatorDirectory = UpperCase(button.FileName.substr(0, 1)) + ":\\";
  BuildScreen(0);
}

void ShowDirectoryScreen(const ButtonRecord& button) {
  generatorDirectory = DirectoryBelow(generatorDirectory, button.FileName);
  BuildScreen(0);
}

void ShowNextPage(const ButtonRecord& button) {
  std::string dir =
      IsFullPath(button.FileName) ? DirectoryBelow("", button.FileName) : generatorDirectory;
  // A saved page of a folder whose path did not fit, opened in a later run: there is no
  // folder to page through, and the screen stays as it is.
  if (dir.empty()) return;
  generatorDirectory = dir;
  BuildScreen(EntryNumber(button.Params));
}
