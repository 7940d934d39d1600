#include "actions/program_launch.h"

#include "actions/run_action.h"
#include "core/strings.h"
#include "platform/dos.h"

namespace {

struct SplitPath {
  std::string dir, name, ext;
};

// Directory part up to the last "\" or ":", then name and extension. The extension starts at
// the name's last dot so that a name holding several dots keeps its real extension; Linux
// names are kept whole, without the old length limits.
SplitPath Split(const std::string& path) {
  SplitPath s;
  size_t cut = path.find_last_of("\\:");
  size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
  s.dir = path.substr(0, nameStart);
  std::string rest = path.substr(nameStart);
  size_t dot = rest.find_last_of('.');
  if (dot == std::string::npos || dot == 0) {
    s.name = rest;
  } else {
    s.name = rest.substr(0, dot);
    s.ext = rest.substr(dot);
  }
  return s;
}

// A name with blanks is grouped in double quotes so the interpreter takes it as one word.
std::string CommandWord(const std::string& word) {
  if (word.find(' ') == std::string::npos) return word;
  return "\"" + word + "\"";
}

}  // namespace

void RunProgram(const ButtonRecord& r) {
  std::vector<std::string> lines = {"@echo off", "cls"};
  SplitPath s = Split(r.FileName);
  std::string here = GetCurDir();
  // A name without a drive is taken relative to the shell's own directory.
  std::string dir = s.dir.size() >= 2 && s.dir[1] == ':' ? s.dir : here;
  lines.push_back(std::string(1, dir[0]) + ":");
  lines.push_back("cd " + StripBackslash(dir));

  std::string ext = UpperCase(s.ext);
  std::string command = CommandWord(s.name + ext);
  if (ext == ".BAT") command = GetEnv("COMSPEC") + " /c " + command;
  lines.push_back(Truncated(command + CommandParameters(r), 255));
  lines.push_back(std::string(1, here[0]) + ":");
  lines.push_back("cd " + here);
  lines.push_back("zplx");
  WriteFileReplacing("tmp.bat", JoinDosLines(lines));
  HandOff({"tmp.bat"});
}
