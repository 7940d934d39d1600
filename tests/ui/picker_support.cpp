/*
 * Builds mouse scripts that lead the file and folder pickers to a given choice, and checks
 * snapshots of the menus they show. The clicks are worked out beforehand from the directory
 * listings: a name's page and place give the item, and the number of items gives the height at
 * which it stands in the centred menu. The folders must therefore hold their final contents before
 * a script is built and stay unchanged until it has run. PickerTree supplies such a folder and
 * limits through the environment what is listed above it.
 */
#include "ui/picker_support.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "core/strings.h"
#include "core/virtual_units.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "support/headless.h"
#include "ui/menus.h"
#include "ui/panels.h"

namespace picker_test {

namespace {

// A menu of n items is 40 * n + 80 units tall and centred on 500, so eight items start at 500 -
// 400 / 2 = 300.
int MenuTop(int n) { return 500 - (40 * n + 80) / 2; }

std::string Click(int y) { return harness::ClickAt(500, y) + "wait 60\n"; }

std::vector<std::vector<std::string>> Pages(const std::vector<std::string>& names, size_t perPage) {
  std::vector<std::vector<std::string>> pages;
  for (size_t i = 0; i < names.size(); i += perPage)
    pages.emplace_back(names.begin() + static_cast<long>(i),
                       names.begin() + static_cast<long>(std::min(names.size(), i + perPage)));
  // A full last page is followed by an empty one, so 36 names at 18 a page give three pages. No
  // names at all give one empty page, which lets callers read pages[0] without a check.
  if (names.size() % perPage == 0) pages.emplace_back();
  return pages;
}

// A backslash separates folders in the paths built here, so a name containing one could not be
// told from two names.
bool Listable(const std::string& name) { return name.find('\\') == std::string::npos; }

// Where name stands: its page and its place on that page.
void Locate(const std::vector<std::vector<std::string>>& pages, const std::string& name,
            size_t& page, size_t& index) {
  for (page = 0; page < pages.size(); ++page) {
    auto it = std::find(pages[page].begin(), pages[page].end(), name);
    if (it != pages[page].end()) {
      index = static_cast<size_t>(it - pages[page].begin());
      return;
    }
  }
  // Throwing here stops the test before a script is built with clicks on the wrong item.
  throw std::runtime_error("not in the list: " + name);
}

// Drives are numbered from A as 1, so the search begins at C. Gaps do not matter, as the highest
// drive with a disk decides. The cap of 22 gives DriveC a menu of 23 items, and 40 * 23 + 80 =
// 1000 units is the full height of the screen.
int LastListedDrive() {
  int last = 2;
  for (int drive = 3; drive <= 26; ++drive)
    if (DiskFree(drive) != -1) last = drive;
  return std::min(last, 22);
}

}  // namespace

// Aims at the middle of the item's band: in a menu of eight, item 1 is clicked at 300 + 40 + 60 =
// 400, between its borders at 380 and 420.
std::string MenuItem(int n, int i) { return Click(MenuTop(n) + 40 * i + 60); }

std::string MenuTitle(int n) { return Click(MenuTop(n) + 20); }

// Names keep the order in which the search finds them, because a name's place in it becomes the
// item to click.
std::vector<std::vector<std::string>> FilePages(const std::string& mask) {
  std::vector<std::string> names;
  SearchRec rec;
  for (int rc = FindFirst(mask, 0, rec); rc == 0; rc = FindNext(rec))
    if (Listable(rec.name)) names.push_back(rec.name);
  return Pages(names, 18);
}

// A search with faDirectory returns ordinary files as well, so the attribute is tested again for
// each entry.
std::vector<std::vector<std::string>> DirectoryPages(const std::string& dosPath) {
  std::vector<std::string> names;
  SearchRec rec;
  for (int rc = FindFirst(AddBackslash(dosPath) + "*.*", faDirectory, rec); rc == 0;
       rc = FindNext(rec))
    if ((rec.attr & faDirectory) != 0 && rec.name != "." && rec.name != ".." && Listable(rec.name))
      names.push_back(rec.name);
  return Pages(names, 16);
}

// Item 3 turns the page and the folders start at item 5. For the third folder on a second page of
// five, after a full page of 16, that is item 3 of 20 and then item 7 of 9.
std::string OpenSubdirectory(const std::string& dosPath, const std::string& name) {
  auto pages = DirectoryPages(dosPath);
  size_t page = 0, index = 0;
  Locate(pages, name, page, index);
  std::string clicks;
  for (size_t p = 0; p < page; ++p) clicks += MenuItem(4 + static_cast<int>(pages[p].size()), 3);
  return clicks + MenuItem(4 + static_cast<int>(pages[page].size()), 5 + static_cast<int>(index));
}

std::string DriveC() { return MenuItem(3 + LastListedDrive() - 2, 4); }

std::string WalkTo(const std::string& dosPath, const std::string& from) {
  std::string clicks = DriveC();
  std::string path = from;
  while (path.size() > 3) {
    clicks += MenuItem(4 + static_cast<int>(DirectoryPages(path)[0].size()), 2);  // "Parent"
    path = path.substr(0, std::max<size_t>(path.find_last_of('\\'), 3));
  }
  // Goes down one name at a time from behind C:\, and path follows along because each menu's
  // height depends on the folder it lists.
  size_t pos = 3;
  while (pos < dosPath.size()) {
    size_t end = dosPath.find('\\', pos);
    if (end == std::string::npos) end = dosPath.size();
    const std::string name = dosPath.substr(pos, end - pos);
    clicks += OpenSubdirectory(path, name);
    path = AddBackslash(path) + name;
    pos = end + 1;
  }
  return clicks;
}

std::string ChooseDirectory(const std::string& dosPath, const std::string& from) {
  return WalkTo(dosPath, from) +
         MenuItem(4 + static_cast<int>(DirectoryPages(dosPath)[0].size()), 1);
}

// The script starts with the file menu of dosDir already open on its first page. There item 1
// turns the page and the files start at item 3.
std::string ChooseFile(const std::string& dosDir, const std::string& name) {
  auto pages = FilePages(AddBackslash(dosDir) + "*.*");
  size_t page = 0, index = 0;
  Locate(pages, name, page, index);
  std::string clicks;
  for (size_t p = 0; p < page; ++p) clicks += MenuItem(2 + static_cast<int>(pages[p].size()), 1);
  return clicks + MenuItem(2 + static_cast<int>(pages[page].size()), 3 + static_cast<int>(index));
}

PickerTree::PickerTree() {
  std::string tmpl =
      (std::filesystem::canonical(std::filesystem::temp_directory_path()) / "zorplex-picker-XXXXXX")
          .string();
  // mkdtemp writes the chosen name over the X's in tmpl, so root_ can be set only after it. The
  // folder it makes is open to its owner alone until the chmod below.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
  path_ = root_ + "/tree";
  if (mkdir(path_.c_str(), 0755) != 0) throw std::runtime_error("mkdir failed");
  // Readable by everyone, for the test that runs the program as another user.
  chmod(root_.c_str(), 0755);
  // mkdir's mode is reduced by the umask, while chmod sets it exactly.
  chmod(path_.c_str(), 0755);
  // The folders above the tree show only the way to it, here and in the program, whatever
  // other programs make beside it meanwhile.
  setenv("ZORPLEX_LISTED_PATH", path_.c_str(), 1);
}

// The variable belongs to the whole process, so two trees must not be alive at once: the end of
// either would clear it for both. The error code keeps a failed removal from throwing out of the
// destructor.
PickerTree::~PickerTree() {
  unsetenv("ZORPLEX_LISTED_PATH");
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

// Takes forward slashes, so "a/b" becomes \a\b behind the tree's own path. An empty relative gives
// that path without a backslash at its end.
std::string PickerTree::Dos(const std::string& relative) const {
  std::string dos = harness::DosPathOf(path_);
  if (!relative.empty()) dos += '\\';
  for (char c : relative) dos += c == '/' ? '\\' : c;
  return dos;
}

void PickerTree::Folder(const std::string& relative) const {
  std::filesystem::create_directories(*this / relative);
  chmod((*this / relative).c_str(), 0755);
}

void PickerTree::File(const std::string& relative, const std::string& bytes) const {
  const size_t slash = relative.find_last_of('/');
  if (slash != std::string::npos) Folder(relative.substr(0, slash));
  harness::WriteFile(*this / relative, bytes);
}

bool ShowsMenu(const harness::Image& snap, const std::vector<std::string>& lines, int marked) {
  if (snap.width != kScreenWidthPx || snap.height != kScreenHeightPx) return false;
  // Downs mark the item, the menu is taken as it waits, and the click at the corner misses
  // it, which returns at once.
  harness::TempDir dir;
  std::string script;
  for (int i = 0; i < marked; ++i) script += "ext 80\n";
  harness::StartHeadlessGraphics(script + "wait 10\nsnap " + (dir / "menu.png") + "\nclick 0 0\n");
  const int n = static_cast<int>(lines.size()) - 1;
  int w = 0;
  for (int i = 0; i <= n; ++i) {
    MessageLines[i] = lines[i];
    w = std::max(w, VirtualTextWidth(lines[i], 2, 4, 0, kLeftText, kTopText, 1, 1, 1, 1) + 10);
  }
  ShowMenu(-1, -1, n, 0, 14);
  CloseGraph();
  const harness::Image drawn = harness::LoadPng(dir / "menu.png");
  if (drawn.width != kScreenWidthPx) return false;
  // The area compared stays two pixels inside the measured text width and the face's height, which
  // leaves out the edges. The clamp to 0..639 is for a menu wider than the screen.
  const int x = 500 - w / 2, y = MenuTop(n);
  for (int py = ToScreenY(y) + 2; py <= ToScreenY(y + 40 * n + 80) - 2; ++py)
    for (int px = std::max(ToScreenX(x) + 2, 0); px <= std::min(ToScreenX(x + w) - 2, 639); ++px)
      if (snap.at(px, py) != drawn.at(px, py)) return false;
  return true;
}

bool MenuFaceSpan(const harness::Image& snap, int& left, int& right) {
  left = right = -1;
  if (snap.width != kScreenWidthPx) return false;
  // A centred menu crosses the middle row however many items it has. The first and last pixels in
  // colour 14 count, so text between them does no harm, but nothing else on that row may have the
  // colour.
  const int row = kScreenHeightPx / 2;
  for (int x = 0; x < snap.width; ++x)
    if (snap.at(x, row) == harness::Colour(14)) {
      if (left < 0) left = x;
      right = x;
    }
  return left >= 0;
}

}  // namespace picker_test
