#include "ui/file_pickers.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/strings.h"
#include "platform/cp850.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/menus.h"
#include "ui/panels.h"

namespace {

// A list ends at line 20, so a page holds at most 18 files or 16 subdirectories.
constexpr int kLastListLine = 20;
constexpr int kFirstFileLine = 3;
constexpr int kFirstDirectoryLine = 5;

// A menu line, with its 5-unit margins, no wider than this keeps the box, its bevel and its
// shadow on the screen when it is centred.
constexpr int kMaxMenuLineWidth = 960;

// The highest drive that still fits a menu on the screen: 23 items fill its whole height.
constexpr int kLastListedDrive = 22;  // V

int MenuLineWidth(const std::string& line) {
  return VirtualTextWidth(line, 2, 4, 0, kLeftText, kTopText, 1, 1, 1, 1) + 10;
}

// The text a menu line shows for a name: the name itself when it fits, else its beginning
// and its end around "..", so that the menu stays on the screen.
std::string MenuLineFor(const std::string& name) {
  std::string shown = HostNameToCp850(name);
  if (MenuLineWidth(shown) <= kMaxMenuLineWidth) return shown;
  size_t head = shown.size() / 2, tail = shown.size() - head;
  std::string line;
  do {
    if (head >= tail && head > 0)
      --head;
    else if (tail > 0)
      --tail;
    line = shown.substr(0, head) + ".." + shown.substr(shown.size() - tail);
  } while (MenuLineWidth(line) > kMaxMenuLineWidth && head + tail > 0);
  return line;
}

// One directory search kept open across the pages of a list. The message lines show the
// names, maybe shortened; wholeNames holds them as the search reported them.
struct PickerList {
  SearchRec search;
  bool exhausted = true;  // the search has reported no more entries
  int count = 0;          // the last line filled
  std::array<std::string, kMessageLineCount> wholeNames;
  bool directories = false;
};

void SetLine(PickerList& list, int line, const std::string& whole) {
  list.wholeNames[line] = whole;
  MessageLines[line] = MenuLineFor(whole);
}

void ClearLines(PickerList& list, int from) {
  for (int i = from; i < kMessageLineCount; ++i) {
    MessageLines[i].clear();
    list.wholeNames[i].clear();
  }
}

// A file search asks for ordinary files only. A directory search also reports files, which
// a directory list passes over. A name holding a backslash cannot be written as a DOS
// path: it would name something else, so it is not offered.
bool Takes(const PickerList& list, const SearchRec& entry) {
  if (entry.name.find('\\') != std::string::npos) return false;
  if (!list.directories) return true;
  return (entry.attr & faDirectory) != 0 && entry.name != "." && entry.name != "..";
}

void TakeEntry(PickerList& list) {
  if (!Takes(list, list.search)) return;
  ++list.count;
  SetLine(list, list.count, list.search.name);
}

// A folder that does not exist or cannot be read gives a search that finds nothing.
bool FindFirstEntry(PickerList& list, const std::string& mask) {
  const uint8_t attr = list.directories ? faDirectory : 0;
  list.exhausted = FindFirst(mask, attr, list.search) != 0;
  return !list.exhausted;
}

void FillPage(PickerList& list) {
  while (!list.exhausted && list.count < kLastListLine) {
    list.exhausted = FindNext(list.search) != 0;
    if (!list.exhausted) TakeEntry(list);
  }
}

int ShowList(int n, int textColour, int faceColour, int& key, int marked) {
  // The press that chose the last item, or missed every item, is still held.
  WaitRelease();
  return ShowMenuOrKey(-1, -1, n, textColour, faceColour, key, marked);
}

// Letters typed less than this apart make one beginning of a name to look for.
constexpr long kTypeAheadMs = 1000;

// What has been typed of a name, and when the last letter came.
struct TypeAhead {
  std::string typed;
  long lastMs = 0;
};

// Adds a typed character; a pause before it (or the day turning over) begins a new name.
void TypeCharacter(TypeAhead& t, char c) {
  const long now = TimeOfDayMs();
  if (t.typed.empty() || now < t.lastMs || now - t.lastMs > kTypeAheadMs) t.typed.clear();
  t.typed += UpperAscii(c);
  t.lastMs = now;
}

bool StartsWith(const std::string& shown, const std::string& typed) {
  if (shown.size() < typed.size()) return false;
  for (size_t i = 0; i < typed.size(); ++i)
    if (UpperAscii(shown[i]) != typed[i]) return false;
  return true;
}

// The line of the page that holds the first name starting with typed, or 0.
int LineStarting(const PickerList& list, const std::string& typed) {
  for (int i = list.directories ? kFirstDirectoryLine : kFirstFileLine; i <= list.count; ++i)
    if (StartsWith(HostNameToCp850(list.wholeNames[i]), typed)) return i;
  return 0;
}

// A character typed, with those typed just before it, shows the first page holding a name
// that starts with them all, with that name marked for Enter to choose; with no such name
// the page shown stays, and a short beep says so. pageNo counts the pages from 0; marked is
// the line to mark.
template <class FirstPage, class NextPage>
void ShowPageOf(PickerList& list, TypeAhead& typed, int key, int& pageNo, int& marked,
                FirstPage first, NextPage next) {
  if (key <= ' ' || key == 127) return;
  TypeCharacter(typed, static_cast<char>(key));
  first();
  for (int page = 0;; ++page) {
    if (const int line = LineStarting(list, typed.typed)) {
      pageNo = page;
      marked = line;
      return;
    }
    if (list.exhausted) break;
    next();
  }
  Beep(440, 60);
  first();
  for (int page = 0; page < pageNo && !list.exhausted; ++page) next();
}

void FirstFilePage(PickerList& list, const std::string& mask) {
  ClearLines(list, kFirstFileLine);
  list.count = kFirstFileLine - 1;
  if (FindFirstEntry(list, mask)) {
    TakeEntry(list);
    FillPage(list);
  }
}

void DirectoryHeader(PickerList& list, const std::string& title, const std::string& path) {
  MessageLines[0] = title;
  SetLine(list, 1, path);
  MessageLines[2] = "Parent";
  MessageLines[3] = "More..";
  MessageLines[4] = "Cancel";
  ClearLines(list, kFirstDirectoryLine);
  list.count = kFirstDirectoryLine - 1;
}

void FirstDirectoryPage(PickerList& list, const std::string& title, const std::string& path) {
  DirectoryHeader(list, title, path);
  if (FindFirstEntry(list, AddBackslash(path) + "*.*")) {
    TakeEntry(list);
    FillPage(list);
  }
}

// C:\DOS\UTIL has the parent C:\DOS, C:\DOS has C:\; C: and C:\ are their own parents.
std::string ParentOf(std::string path) {
  if (path.size() <= 3) return path;
  while (path.size() > 3 && path.back() != '\\') path.pop_back();
  if (path.size() > 3) path.pop_back();
  return path;
}

// Drives 3 (C) to 26 (Z) are all asked, so that a gap in the letters does not end the search.
int LastDrive() {
  int last = 2;
  for (int drive = 3; drive <= 26; ++drive)
    if (DiskFree(drive) != -1) last = drive;
  return last;
}

}  // namespace

std::string PickFile(const std::string& title, const std::string& mask, int textColour,
                     int faceColour) {
  PickerList list;
  MessageLines[0] = title;
  MessageLines[1] = "More..";
  MessageLines[2] = "Cancel";
  auto first = [&] { FirstFilePage(list, mask); };
  auto next = [&] {
    ClearLines(list, kFirstFileLine);
    list.count = kFirstFileLine - 1;
    FillPage(list);
  };
  int pageNo = 0, marked = 0;
  TypeAhead typed;
  first();
  for (;;) {
    int key = -1;
    const int c = ShowList(list.count, textColour, faceColour, key, marked);
    marked = 0;
    if (key == 27) {
      return "";
    } else if (key >= 0) {
      ShowPageOf(list, typed, key, pageNo, marked, first, next);
    } else if (c == 1) {
      if (list.exhausted) {
        first();
        pageNo = 0;
      } else {
        next();
        ++pageNo;
      }
    } else if (c == 2) {
      return "";
    } else if (c >= kFirstFileLine && c <= list.count) {
      return list.wholeNames[c];
    }
  }
}

std::string PickDirectory(const std::string& title, const std::string& startPath, int textColour,
                          int faceColour) {
  PickerList list;
  list.directories = true;
  std::string path = startPath;
  auto first = [&] { FirstDirectoryPage(list, title, path); };
  auto next = [&] {
    DirectoryHeader(list, title, path);
    FillPage(list);
  };
  int pageNo = 0, marked = 0;
  TypeAhead typed;
  first();
  for (;;) {
    int key = -1;
    const int c = ShowList(list.count, textColour, faceColour, key, marked);
    marked = 0;
    if (key == 27) {
      return "";
    } else if (key >= 0) {
      ShowPageOf(list, typed, key, pageNo, marked, first, next);
    } else if (c == 1) {
      return path;
    } else if (c == 2) {
      path = ParentOf(path);
      first();
      pageNo = 0;
    } else if (c == 3) {
      if (list.exhausted) {
        first();
        pageNo = 0;
      } else {
        next();
        ++pageNo;
      }
    } else if (c == 4) {
      return "";
    } else if (c >= kFirstDirectoryLine && c <= list.count) {
      path = AddBackslash(path) + list.wholeNames[c];
      first();
      pageNo = 0;
    }
  }
}

char PickDrive(const std::string& title, int textColour, int faceColour) {
  MessageLines[0] = title;
  MessageLines[1] = "Cancel";
  MessageLines[2] = "A:";
  MessageLines[3] = "B:";
  // Drives past V would run the menu off the screen and past the message lines; they are
  // not offered.
  const int n = std::min(LastDrive(), kLastListedDrive) - 2;
  for (int i = 1; i <= n; ++i)
    MessageLines[3 + i] = std::string(1, static_cast<char>('B' + i)) + ":";
  WaitRelease();
  const int c = ShowMenu(-1, -1, n + 3, textColour, faceColour);
  if (c >= 2 && c <= n + 3) return MessageLines[c][0];
  return ' ';
}
