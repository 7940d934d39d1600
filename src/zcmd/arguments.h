#pragma once
// The arguments of the file commands as DOS takes them apart: names, switches, wildcards,
// and the folder and device a name stands for.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace zcmd {

struct Word {
  std::string text;        // without its double quotes
  bool quoted = false;     // held a double quote: never a switch
  bool separator = false;  // one of the separators asked for ("+" of copy, "," of move)
};

// Blanks separate, double quotes group and are removed; each of the separator characters
// outside quotes is a word of its own.
std::vector<Word> SplitWords(const std::string& args, const std::string& separators = "");

// "/" and one character, or "/-" and one ("/-Y"), written without quotes.
bool IsSwitch(const Word& w);
// The switch letter in upper case ('Y'); for "/-Y" the letter is preceded by '-' in minus.
char SwitchLetter(const Word& w, bool& minus);

bool HasWildcards(const std::string& name);
// Up to and including the last "\" or "/" (or the ":" of a drive): where the entries a
// pattern finds are.
std::string FolderPart(const std::string& name);
// What follows the folder part.
std::string LastName(const std::string& name);
// A name in a folder: the folder as written, a "\" where it needs one, the name.
std::string JoinName(const std::string& folder, const std::string& name);
// True when the name ends in a separator or is a drive alone, so it can only be a folder.
bool NamesFolder(const std::string& name);

enum class Device { kNone, kNul, kCon };
// NUL and CON (with or without a colon), written alone.
Device DeviceOf(const std::string& name);

// The entries a search finds, as FindFirst reports them.
std::vector<SearchRec> FindEntries(const std::string& pattern, uint8_t attr);
// True for "*.*" and the patterns DOS takes for it ("????????.???", "?*.*?"): those for which
// DEL asks first.
bool NamesEveryFile(const std::string& pattern);

// The files a pattern matches, as folder part and name ("sub\a.txt"), in listing order.
// Wildcards match neither folders nor hidden files; a name without wildcards finds a
// hidden file too, and folders when withFolders.
std::vector<std::string> MatchingFiles(const std::string& pattern, bool withFolders = false);

// The new name of a file renamed by a pattern, as DOS forms it: the name and the
// extension of the pattern each take "?" from the same place of the old one and "*" for
// the rest of it; a pattern without a "." maps the whole name.
std::string MapWildcardName(const std::string& pattern, const std::string& name);

}  // namespace zcmd
