#pragma once
// Finding the program or batch file a command names, as DOS does, without regard to case.

#include <string>
#include <vector>

namespace zcmd {

struct FoundCommand {
  std::string hostPath;
  bool isBatch = false;
};

// True when the host file name ends in ".bat" (any case).
bool IsBatchName(const std::string& name);

// The host folders named by PATH. PATH is a host list separated by ":" or, when it holds a
// ";" or a "\" or starts with a drive, a DOS list separated by ";".
std::vector<std::string> PathFolders(const std::string& path);

// A name with a drive or a folder in it is looked for there only; a bare name in the current
// folder, then along PATH. In each place: the name as given, then with ".com", ".exe" and
// ".bat" added; the exact spelling first, then any case. Only batch files, executable files
// and DOS programs named .COM or .EXE (IsDosProgramFile) count.
bool FindCommand(const std::string& name, FoundCommand& found);

}  // namespace zcmd
