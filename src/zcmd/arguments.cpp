/*
 * Breaks a command's arguments into words and works on the file names among them: taking them
 * apart, joining them, listing the files a pattern matches and forming new names from wildcards.
 * FolderPart sets where a name is cut, and LastName is whatever follows, so the two together give
 * the name back. MatchingFiles relies on this to put the folder in front of each entry found.
 */
#include "zcmd/arguments.h"

#include "platform/dos_case.h"
#include "zcmd/parse.h"

namespace zcmd {

// With "," as separator, a"b,c"d,e gives three words: ab,cd marked quoted, the separator, and e. A
// quote left open runs to the end of the arguments.
std::vector<Word> SplitWords(const std::string& args, const std::string& separators) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < args.size()) {
    while (i < args.size() && IsBlank(args[i])) ++i;
    if (i >= args.size()) break;
    if (separators.find(args[i]) != std::string::npos) {
      Word w;
      w.text = std::string(1, args[i++]);
      w.separator = true;
      words.push_back(w);
      continue;
    }
    Word w;
    bool inQuotes = false;
    while (i < args.size()) {
      char c = args[i];
      if (!inQuotes && (IsBlank(c) || separators.find(c) != std::string::npos)) break;
      // Quotes switch the mode and are not copied. An empty pair still yields a word, with empty
      // text and quoted set.
      if (c == '"') {
        inQuotes = !inQuotes;
        w.quoted = true;
      } else {
        w.text.push_back(c);
      }
      ++i;
    }
    words.push_back(w);
  }
  return words;
}

// Accepts the forms /y and /-y. Quoting makes the same text an ordinary word, and longer ones such
// as /yes are not switches.
bool IsSwitch(const Word& w) {
  if (w.quoted || w.separator || w.text.size() < 2 || w.text[0] != '/') return false;
  return w.text.size() == 2 || (w.text.size() == 3 && w.text[1] == '-');
}

// Call only for a word IsSwitch accepted, since empty text has no last character. For /-y it gives
// Y and sets minus.
char SwitchLetter(const Word& w, bool& minus) {
  minus = w.text.size() == 3;
  return UpperCase(w.text.substr(w.text.size() - 1))[0];
}

bool HasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

static bool IsSeparator(char c) { return c == '\\' || c == '/'; }

static bool IsDriveAlone(const std::string& name) {
  return name.size() == 2 && name[1] == ':' &&
         ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
}

// The closing separator or colon stays with the folder: c:\a\b.txt gives c:\a\, c:b.txt gives c:,
// and b.txt gives an empty string.
std::string FolderPart(const std::string& name) {
  size_t cut = name.find_last_of("\\/");
  if (cut != std::string::npos) return name.substr(0, cut + 1);
  if (name.size() >= 2 && name[1] == ':') return name.substr(0, 2);
  return "";
}

std::string LastName(const std::string& name) { return name.substr(FolderPart(name).size()); }

std::string JoinName(const std::string& folder, const std::string& name) {
  // A drive alone gets no backslash: c:x means the drive's current folder, c:\x its root.
  if (folder.empty() || IsSeparator(folder.back()) || IsDriveAlone(folder)) return folder + name;
  return folder + "\\" + name;
}

// Judges by spelling alone and does not look at the disk, so docs gives false even where such a
// folder exists.
bool NamesFolder(const std::string& name) {
  return !name.empty() && (IsSeparator(name.back()) || IsDriveAlone(name));
}

Device DeviceOf(const std::string& name) {
  // Only the bare device name: a Linux file may well be called nul.c or con.txt.
  std::string base = name;
  if (base.size() == 4 && base.back() == ':') base.pop_back();
  if (EqualsIgnoreCase(base, "NUL")) return Device::kNul;
  if (EqualsIgnoreCase(base, "CON")) return Device::kCon;
  return Device::kNone;
}

// Runs the search to its end before returning, so a caller may rename or delete the files without
// disturbing it. No match, or a pattern ending in a folder part, gives an empty list.
std::vector<SearchRec> FindEntries(const std::string& pattern, uint8_t attr) {
  std::vector<SearchRec> entries;
  if (LastName(pattern).empty()) return entries;
  SearchRec rec;
  if (FindFirst(pattern, attr, rec) != 0) return entries;
  do {
    SearchRec e;
    e.attr = rec.attr;
    e.size = rec.size;
    e.name = rec.name;
    entries.push_back(e);
  } while (FindNext(rec) == 0);
  return entries;
}

static bool OnlyWildcards(const std::string& part) {
  return !part.empty() && part.find_first_not_of("?*") == std::string::npos;
}

bool NamesEveryFile(const std::string& pattern) {
  std::string last = LastName(pattern);
  size_t dot = last.find_last_of('.');
  if (dot == std::string::npos) return false;
  std::string base = last.substr(0, dot), ext = last.substr(dot + 1);
  // Filled out to 8 and 3 characters, every place holds "?".
  return OnlyWildcards(base) && (base.find('*') != std::string::npos || base.size() >= 8) &&
         OnlyWildcards(ext) && (ext.find('*') != std::string::npos || ext.size() >= 3);
}

std::vector<std::string> MatchingFiles(const std::string& pattern, bool withFolders) {
  std::vector<std::string> names;
  bool wild = HasWildcards(pattern);
  // A pattern with wildcards asks for no hidden files and no folders, whatever withFolders says; a
  // plain name finds a hidden file too.
  uint8_t attr = wild ? 0 : static_cast<uint8_t>(faHidden | (withFolders ? faDirectory : 0));
  std::string folder = FolderPart(pattern);
  for (const SearchRec& e : FindEntries(pattern, attr))
    if (e.name != "." && e.name != "..") names.push_back(folder + e.name);
  return names;
}

// One part (name or extension) of a renamed file.
static std::string MapPart(const std::string& pattern, const std::string& old) {
  std::string out;
  size_t i = 0;
  for (char c : pattern) {
    // The star takes the rest of the old part from this place on and ends the mapping, so pattern
    // characters after it have no effect.
    if (c == '*') {
      if (i < old.size()) out += old.substr(i);
      break;
    }
    if (c == '?') {
      if (i < old.size()) out.push_back(old[i]);
    } else {
      out.push_back(c);
    }
    // Literal characters use up a place of the old name as well: x?z applied to abcd gives xbz.
    ++i;
  }
  return out;
}

// Splits both names at their last dot and maps the halves separately: *.bak turns a.b.txt into
// a.b.bak. A pattern without a dot is applied to the whole name.
std::string MapWildcardName(const std::string& pattern, const std::string& name) {
  size_t patternDot = pattern.find_last_of('.');
  if (patternDot == std::string::npos) return MapPart(pattern, name);
  size_t dot = name.find_last_of('.');
  // A name that starts with its only dot has no extension.
  if (dot == 0) dot = std::string::npos;
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  std::string result = MapPart(pattern.substr(0, patternDot), base);
  std::string newExt = MapPart(pattern.substr(patternDot + 1), ext);
  // An empty extension drops the dot too, so *.* leaves readme as it is.
  return newExt.empty() ? result : result + "." + newExt;
}

}  // namespace zcmd
