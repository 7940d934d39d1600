#pragma once
// Finding the program or batch file a command names, as DOS does, without regard to case.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace zcmd {

struct FoundCommand {
  std::string hostPath;
  bool isBatch = false;
};

// Files a lookup passes over, as (device, inode): the chain's own batch files where the line
// being run may not lead to them.
using SkippedFiles = std::vector<std::pair<dev_t, ino_t>>;

// True when the host file name ends in ".bat" (any case).
bool IsBatchName(const std::string& name);

// The host folders named by PATH. PATH is a host list separated by ":" or, when it holds a
// ";" or a "\" or starts with a drive, a DOS list separated by ";" whose entries starting
// with "/" are host lists again (what "path %PATH%;C:\TOOLS" makes of a host PATH). hostList,
// the PATH the chain was started with, is taken whole wherever it stands between ";", so an
// entry of it holding ";" or "\" stays one folder.
std::vector<std::string> PathFolders(const std::string& path, const std::string& hostList = "");

// zcmd's start: the PATH the chain was started with, as the launcher told it, is kept for
// PathFolders and taken out of the environment.
void KeepHostPath();
// The PATH the chain was started with, as KeepHostPath kept it; empty outside a chain.
const std::string& HostPathList();

// A name with a drive or a folder in it is looked for there only; a bare name in the current
// folder, then along PATH. In each folder, as DOS does: the name with ".com", ".exe" and
// ".bat" added, then (for a host program) the name as given; a name that already ends in one
// of those is tried as given first. For each, the exact spelling first, then any case. Only
// batch files, executable files and DOS programs named .COM or .EXE (IsDosProgramFile)
// count, and none of skip.
bool FindCommand(const std::string& name, FoundCommand& found, const SkippedFiles& skip = {});

}  // namespace zcmd
