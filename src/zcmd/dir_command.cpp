#include "zcmd/dir_command.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/dos_dirs.h"
#include "zcmd/arguments.h"
#include "zcmd/console.h"
#include "zcmd/formatting.h"
#include "zcmd/info_commands.h"
#include "zcmd/internal_commands.h"
#include "zcmd/parse.h"

namespace zcmd {

// Lines of the terminal, or the 25 of a DOS screen when the output goes elsewhere.
static int ScreenRows() {
  struct winsize ws = {};
  if (isatty(1) && ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 2) return ws.ws_row;
  return 25;
}

// Output that, with /P, waits for a key each time the screen is full.
struct Pager {
  bool on = false;
  int rows = 25;
  int used = 0;
  std::string folder;
  bool stopped = false;

  void Write(const std::string& text) {
    Out(text);
    if (!on) return;
    for (char c : text)
      if (c == '\n') ++used;
    if (used < rows - 1) return;
    Out("Press any key to continue . . .");
    int key = ReadKey();
    Out("\n");
    if (key == 3 || gInterrupted) {
      stopped = true;
      return;
    }
    Out("\n(continuing " + folder + ")\n");
    used = 2;
  }
};

// A name that DOS could hold: up to 8 characters, a dot and up to 3 more, none of those
// DOS forbids.
static bool FitsDosName(const std::string& name, std::string& base, std::string& ext) {
  if (name == "." || name == "..") {
    base = name;
    ext.clear();
    return true;
  }
  if (name.empty() || name[0] == '.' ||
      name.find_first_of(" \"*+,/:;<=>?[\\]|") != std::string::npos)
    return false;
  size_t dot = name.find('.');
  base = name.substr(0, dot);
  ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  return base.size() <= 8 && ext.size() <= 3 && ext.find('.') == std::string::npos &&
         (dot == std::string::npos || !ext.empty());
}

static std::string EntryLine(const std::string& folder, const SearchRec& rec) {
  std::string base, ext;
  std::string name = FitsDosName(rec.name, base, ext) ? PadRight(base, 8) + " " + PadRight(ext, 3)
                                                      : PadRight(rec.name, 12);
  std::string size = rec.attr & faDirectory ? " <DIR>        " : PadLeft(WithCommas(rec.size), 14);
  DosDateTime when;
  GetFileDateTime(JoinName(folder, rec.name), when);
  return name + size + " " + ListingDate(when) + "  " + ListingTime(when) + "\n";
}

// What the switches ask for.
struct DirOptions {
  bool wide = false;
  bool bare = false;     // /B: names alone
  bool recurse = false;  // /S: the folders below too
  bool attrGiven = false;
  uint8_t attrOn = 0, attrOff = 0;  // /A:attributes: those an entry must have and must not
  std::string order;                // /O: sort letters, "-" before one reverses it
};

static uint8_t AttributeBit(char letter) {
  switch (letter) {
    case 'D':
      return faDirectory;
    case 'H':
      return faHidden;
    case 'S':
      return faSysFile;
    case 'R':
      return faReadOnly;
    case 'A':
      return faArchive;
    default:
      return 0;
  }
}

// The letters after /A or /O, with or without a ":".
static std::string SwitchValue(const std::string& upper) {
  std::string value = upper.substr(2);
  if (!value.empty() && value[0] == ':') value.erase(0, 1);
  return value;
}

static bool ReadAttributes(const std::string& value, DirOptions& o) {
  o.attrGiven = true;
  bool minus = false;
  for (char c : value) {
    if (c == '-') {
      minus = true;
      continue;
    }
    uint8_t bit = AttributeBit(c);
    if (bit == 0) return false;
    (minus ? o.attrOff : o.attrOn) |= bit;
    minus = false;
  }
  return true;
}

static bool ReadOrder(const std::string& value, DirOptions& o) {
  // /O alone: folders first, then by name.
  o.order = value.empty() ? "GN" : value;
  for (char c : o.order)
    if (std::string("-NESDG").find(c) == std::string::npos) return false;
  return true;
}

static std::string Extension(const std::string& name) {
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
}

static int64_t Stamp(const std::string& folder, const std::string& name) {
  DosDateTime t;
  GetFileDateTime(JoinName(folder, name), t);
  return ((((static_cast<int64_t>(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 +
          t.minute) *
             60 +
         t.second;
}

// Sorts by the /O letters in turn; entries equal on all of them keep the listing's order.
static void SortEntries(std::vector<SearchRec>& entries, const std::string& folder,
                        const std::string& order) {
  std::vector<std::pair<char, bool>> keys;  // letter, reversed
  bool minus = false;
  for (char c : order) {
    if (c == '-') {
      minus = true;
      continue;
    }
    keys.push_back({c, minus});
    minus = false;
  }
  std::vector<int64_t> stamps;
  for (const SearchRec& e : entries) stamps.push_back(Stamp(folder, e.name));
  std::vector<size_t> index(entries.size());
  for (size_t k = 0; k < index.size(); ++k) index[k] = k;
  std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
    const SearchRec& x = entries[a];
    const SearchRec& y = entries[b];
    for (const auto& [key, reversed] : keys) {
      int c = 0;
      if (key == 'N') {
        std::string nx = UpperCase(x.name), ny = UpperCase(y.name);
        c = nx < ny ? -1 : nx > ny ? 1 : 0;
      } else if (key == 'E') {
        std::string ex = UpperCase(Extension(x.name)), ey = UpperCase(Extension(y.name));
        c = ex < ey ? -1 : ex > ey ? 1 : 0;
      } else if (key == 'S') {
        c = x.size < y.size ? -1 : x.size > y.size ? 1 : 0;
      } else if (key == 'D') {
        c = stamps[a] < stamps[b] ? -1 : stamps[a] > stamps[b] ? 1 : 0;
      } else if (key == 'G') {
        bool dx = x.attr & faDirectory, dy = y.attr & faDirectory;
        c = dx == dy ? 0 : dx ? -1 : 1;
      }
      if (reversed) c = -c;
      if (c != 0) return c < 0;
    }
    return false;
  });
  std::vector<SearchRec> sorted;
  for (size_t k : index) sorted.push_back(entries[k]);
  entries = sorted;
}

// The entries of one folder that the pattern and /A let through, in the order asked for.
static std::vector<SearchRec> Listed(const std::string& folder, const std::string& name,
                                     const DirOptions& o) {
  uint8_t attr = static_cast<uint8_t>(faDirectory | (o.attrGiven ? faHidden | faSysFile : 0));
  std::vector<SearchRec> entries;
  for (SearchRec& e : FindEntries(folder + name, attr)) {
    if ((e.attr & o.attrOn) != o.attrOn || (e.attr & o.attrOff) != 0) continue;
    if (o.bare && (e.name == "." || e.name == "..")) continue;
    entries.push_back(e);
  }
  if (!o.order.empty()) SortEntries(entries, folder, o.order);
  return entries;
}

struct DirTotals {
  int count = 0;
  int64_t bytes = 0;
  int folders = 0;  // folders that listed something
};

static std::string CountLine(int count, int64_t bytes) {
  return PadLeft(std::to_string(count), 9) + " file(s) " + PadLeft(WithCommas(bytes), 14) +
         " bytes\n";
}

// Lists one folder (and, with /S, the folders below it); false when stopped.
static bool ListFolder(const std::string& folder, const std::string& name, const DirOptions& o,
                       Pager& pager, DirTotals& totals) {
  std::vector<SearchRec> entries = Listed(folder, name, o);
  if (!entries.empty() || !o.recurse) {
    std::string full = FullDosName(folder.empty() ? "." : folder);
    if (!o.bare) {
      pager.folder = full;
      // The volume lines come once, before the first folder.
      pager.Write(totals.folders == 0 ? "\n" + VolumeLines() + " Directory of " + full + "\n\n"
                                      : "\n Directory of " + full + "\n\n");
    }
    ++totals.folders;
  }
  int count = 0;
  int64_t bytes = 0;
  std::string row;  // of a wide listing, in columns of 16 characters
  int column = 0;
  for (const SearchRec& rec : entries) {
    if (gInterrupted || pager.stopped) return false;
    ++count;
    bytes += rec.size;
    if (o.bare) {
      pager.Write((o.recurse ? FullDosName(JoinName(folder, rec.name)) : rec.name) + "\n");
    } else if (!o.wide) {
      pager.Write(EntryLine(folder, rec));
    } else {
      std::string cell = rec.attr & faDirectory ? "[" + rec.name + "]" : rec.name;
      int span = static_cast<int>(cell.size() / 16 + 1);
      if (column > 0 && column + span > 5) {
        pager.Write(TrimRight(row) + "\n");
        row.clear();
        column = 0;
      }
      row += PadRight(cell, static_cast<size_t>(span) * 16);
      column += span;
    }
  }
  if (column > 0) pager.Write(TrimRight(row) + "\n");
  if (pager.stopped) return false;
  totals.count += count;
  totals.bytes += bytes;
  if (o.recurse && !o.bare && count > 0) pager.Write(CountLine(count, bytes));
  if (!o.recurse) return true;
  for (const SearchRec& sub : FindEntries(JoinName(folder, "*.*"), faDirectory)) {
    if (!(sub.attr & faDirectory) || sub.name == "." || sub.name == "..") continue;
    if (!ListFolder(JoinName(folder, sub.name) + "\\", name, o, pager, totals)) return false;
  }
  return true;
}

void DirCommand(Interpreter& in, const std::string& args) {
  DirOptions o;
  Pager pager;
  std::string target;
  for (const Word& w : SplitWords(args)) {
    // A host folder such as /usr is a name, not a switch.
    bool isSwitch = !w.quoted && w.text.size() >= 2 && w.text[0] == '/' &&
                    !DirectoryExists(w.text) && MatchingFiles(w.text).empty();
    if (isSwitch) {
      std::string s = UpperCase(w.text);
      bool ok = true;
      if (s == "/W")
        o.wide = true;
      else if (s == "/P")
        pager.on = true;
      else if (s == "/B")
        o.bare = true;
      else if (s == "/S")
        o.recurse = true;
      else if (s.compare(0, 2, "/A") == 0)
        ok = ReadAttributes(SwitchValue(s), o);
      else if (s.compare(0, 2, "/O") == 0)
        ok = ReadOrder(SwitchValue(s), o);
      else
        ok = false;
      if (!ok) return Fail(in, "Invalid switch - " + w.text);
    } else if (target.empty()) {
      target = w.text;
    } else {
      return Fail(in, "Too many parameters - " + w.text);
    }
  }
  if (target.size() >= 2 && target[1] == ':' && !DriveExists(target[0]))
    return Fail(in, "Invalid drive specification");

  std::string folder, name;
  if (target.empty()) {
    name = "*.*";
  } else if (NamesFolder(target) || (!HasWildcards(target) && DirectoryExists(target))) {
    folder = JoinName(target, "");
    name = "*.*";
  } else {
    folder = FolderPart(target);
    name = LastName(target);
    // As in DOS, a name without a dot lists that name with any extension: "dir *" lists all.
    if (name.find('.') == std::string::npos) name += ".*";
  }
  pager.rows = ScreenRows();
  // Without /S the folder's heading comes even when nothing is found in it.
  DirTotals totals;
  if (!ListFolder(folder, name, o, pager, totals)) return;
  if (totals.count == 0) return Fail(in, "File not found");
  if (o.bare) return;
  int64_t free = DiskFree(0);
  if (o.recurse) pager.Write("\nTotal files listed:\n");
  pager.Write(CountLine(totals.count, totals.bytes));
  pager.Write(PadLeft(WithCommas(free < 0 ? 0 : free), 32) + " bytes free\n");
}

}  // namespace zcmd
