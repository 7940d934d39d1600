#include "actions/program_launch.h"

#include <algorithm>

#include "actions/hand_off.h"
#include "core/batch_words.h"
#include "core/strings.h"
#include "desktop/desktop_loader.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/elf_libraries.h"
#include "ui/panels.h"

namespace {

struct SplitPath {
  std::string dir, name, ext;
};

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

// Directory part up to the last "\" (or the colon of a drive), then name and extension. The
// extension starts at the name's last dot so that a name holding several dots keeps its real
// extension; a colon inside a Linux name is part of the name. Linux names are kept whole,
// without the old length limits.
SplitPath Split(const std::string& path) {
  SplitPath s;
  size_t cut = path.find_last_of('\\');
  size_t nameStart = cut != std::string::npos ? cut + 1 : HasDrive(path) ? 2 : 0;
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

// The program's folder as a full DOS path. One without a drive is taken relative to the
// shell's own directory (or its drive's root, for "\...").
std::string ProgramFolder(const std::string& dir, const std::string& here) {
  if (HasDrive(dir)) return dir;
  if (dir.empty()) return here;
  if (dir[0] == '\\') return here.substr(0, 2) + dir;
  return AddBackslash(here) + dir;
}

// The interpreter looks a name up without regard to case, so the upper-cased extension names
// the program only when no other entry in its folder differs from it by case alone.
bool OnlyOneSpelling(const std::string& folder, const std::string& name) {
  SearchRec rec;
  int matches = 0;
  std::string wanted = UpperCase(name);
  if (FindFirst(AddBackslash(folder) + "*.*", faAnyFile, rec) == 0) {
    do
      if (UpperCase(rec.name) == wanted) ++matches;
    while (matches < 2 && FindNext(rec) == 0);
  }
  return matches <= 1;
}

// The program starts beside the shell when it is a graphical one that the interpreter would
// run as this file: a Linux program (a name without an extension is taken only where no
// .COM, .EXE or .BAT of that name stands before it), with parameters it would hand over
// unchanged. True when it was started or its start was reported.
bool StartedBeside(const std::string& folder, const SplitPath& s, const std::string& parameters) {
  if (UpperCase(s.ext) == ".BAT") return false;
  const std::string file = AddBackslash(folder) + s.name + s.ext;
  if (s.ext.empty())
    for (const char* ext : {".COM", ".EXE", ".BAT"})
      if (FileExists(file + ext)) return false;
  std::string hostFile, hostFolder;
  std::vector<std::string> args;
  if (!IsExecutableFile(file) || !ResolveDosName(file, hostFile) ||
      !ResolveDosName(folder, hostFolder) || !ProgramArguments(parameters, args))
    return false;
  // The interpreter takes a .COM or .EXE file that is no ELF program for a DOS program.
  std::vector<std::string> libraries;
  const std::string ext = UpperCase(s.ext);
  if ((ext == ".COM" || ext == ".EXE") && !NeededLibraries(hostFile, libraries)) return false;
  // Without the desktop's library nothing tells a graphical program: it runs as before.
  std::string missing;
  const DesktopModule* desk = DesktopOperations(missing);
  if (desk == nullptr) return false;
  const ProgramKind kind = desk->classifyProgram(hostFile);
  if (!kind.graphical) return false;
  // It runs in its own folder, as it does through the chain.
  if (std::string reason = desk->launchProgram(hostFile, args, hostFolder, kind.startupNotify);
      !reason.empty())
    ShowFailure("Cannot start " + s.name + s.ext, reason);
  return true;
}

}  // namespace

void RunProgram(const ButtonRecord& r) {
  std::vector<std::string> lines = {"@echo off", "cls"};
  SplitPath s = Split(r.FileName);
  std::string here = GetCurDir();
  std::string dir = ProgramFolder(s.dir, here);

  std::string ext = UpperCase(s.ext);
  std::string name = s.name + ext;
  if (name != s.name + s.ext && !OnlyOneSpelling(dir, s.name + s.ext)) name = s.name + s.ext;
  // "X:NAME" would be read as a name on drive X.
  if (HasDrive(name)) name = ".\\" + name;
  std::string command = CommandNameWord(name);
  if (ext == ".BAT") command = CommandNameWord(GetEnv("COMSPEC")) + " /c " + command;
  // Only the parameters are cut to the line's 255 characters, never the program's name.
  const std::string line =
      Truncated(command + CommandParameters(r, command), std::max<size_t>(255, command.size()));
  if (StartedBeside(dir, s, line.substr(command.size()))) return;

  lines.push_back(DriveLine(dir));
  lines.push_back(CdLine(StripBackslash(dir)));
  lines.push_back(line);
  // A program that fails keeps its messages on the screen until a key is pressed.
  lines.push_back("failpause");
  lines.push_back(DriveLine(here));
  lines.push_back(CdLine(here));
  lines.push_back("zplx");
  WriteFileReplacing("tmp.bat", JoinDosLines(lines), SaveDurability::Transient);
  HandOff({"tmp.bat"});
}
