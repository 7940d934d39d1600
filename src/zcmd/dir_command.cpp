#include "zcmd/dir_command.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>

#include "platform/dos.h"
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

void DirCommand(Interpreter& in, const std::string& args) {
  bool wide = false, all = false;
  Pager pager;
  std::string target;
  for (const Word& w : SplitWords(args)) {
    // A host folder such as /usr is a name, not a switch.
    bool isSwitch = !w.quoted && w.text.size() >= 2 && w.text[0] == '/' &&
                    !DirectoryExists(w.text) && MatchingFiles(w.text).empty();
    if (isSwitch) {
      std::string s = UpperCase(w.text);
      if (s == "/W")
        wide = true;
      else if (s == "/P")
        pager.on = true;
      else if (s == "/A")
        all = true;
      else
        return Fail(in, "Invalid switch - " + w.text);
    } else if (target.empty()) {
      target = w.text;
    } else {
      return Fail(in, "Too many parameters - " + w.text);
    }
  }
  if (target.size() >= 2 && target[1] == ':' && !DriveExists(target[0]))
    return Fail(in, "Invalid drive specification");

  std::string folder, pattern;
  if (target.empty()) {
    pattern = "*.*";
  } else if (NamesFolder(target) || (!HasWildcards(target) && DirectoryExists(target))) {
    folder = target;
    pattern = JoinName(folder, "*.*");
  } else {
    folder = FolderPart(target);
    std::string name = LastName(target);
    // As in DOS, a name without an extension lists that name with any extension.
    if (!HasWildcards(name) && name.find('.') == std::string::npos) name += ".*";
    pattern = folder + name;
  }
  pager.rows = ScreenRows();
  pager.folder = FullDosName(folder.empty() ? "." : folder);
  pager.Write("\n" + VolumeLines() + " Directory of " + pager.folder + "\n\n");

  uint8_t attr = static_cast<uint8_t>(faDirectory | (all ? faHidden : 0));
  std::vector<SearchRec> entries = FindEntries(pattern, attr);
  if (entries.empty()) return Fail(in, "File not found");
  int count = 0;
  int64_t bytes = 0;
  std::string row;  // of a wide listing, in columns of 16 characters
  int column = 0;
  for (const SearchRec& rec : entries) {
    if (gInterrupted || pager.stopped) return;
    ++count;
    bytes += rec.size;
    if (!wide) {
      pager.Write(EntryLine(folder, rec));
      continue;
    }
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
  if (column > 0) pager.Write(TrimRight(row) + "\n");
  if (pager.stopped) return;
  int64_t free = DiskFree(0);
  pager.Write(PadLeft(std::to_string(count), 9) + " file(s) " + PadLeft(WithCommas(bytes), 14) +
              " bytes\n");
  pager.Write(PadLeft(WithCommas(free < 0 ? 0 : free), 32) + " bytes free\n");
}

}  // namespace zcmd
