#pragma once
// The batch chain's own files and program. The launcher names the chain's folder in
// ZORPLEX_CHAIN_FOLDER. There "zplx.bat" runs the shell ("zorplex1") and "go", "go.bat" runs
// "tmp.bat", and every batch file comes back through "zplx". Each of the chain's batch files
// is reached only by the line of the chain that leads to it, and the shell is always the one
// beside this interpreter: a command a person typed, a program in the folder or a PATH that a
// batch file changed can never make the chain run a request again.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "zcmd/batch.h"
#include "zcmd/lookup.h"

namespace zcmd {

struct Interpreter;

// The chain's folder as the launcher named it; empty outside the chain.
std::string ChainFolder();

// Which of the chain's batch files hostPath is (kNone for any other file).
ChainFile ChainFileOf(const std::string& hostPath);

// What a command of the line being run leads to, when it is one of the chain's own steps.
enum class ChainStep {
  kNone,  // an ordinary command: looked up as usual, the chain's files left out
  kRun,   // found holds the chain's batch file or the shell
  kEnd,   // the chain ends here, quietly or with the message written
};
ChainStep ChainCommand(Interpreter& in, const std::string& word, bool quoted, FoundCommand& found);

// The chain's batch files that the line being run may not reach, as files (device, inode).
std::vector<std::pair<dev_t, ino_t>> ReservedFiles(const Interpreter& in);

// Runs the shell and waits for it: its exit status. goOn is false, with the message written,
// when the shell could not be started, could not run (status 126 or 127) or was killed:
// go.bat may then still hold the request before, and the chain must end rather than run it
// again.
int RunShell(const std::string& hostPath, const std::vector<std::string>& argv,
             const std::string& commandLine, bool& goOn);

}  // namespace zcmd
