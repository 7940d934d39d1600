#pragma once
// The batch chain's own files and program. The interpreter that holds the lock of a data folder
// runs that folder's chain: the launcher hands it the lock, or it takes the lock itself when
// zplx.bat or zorplex.bat of a free folder is run by hand. There "zplx.bat" runs the
// shell ("zorplex1") and "go", "go.bat" runs "tmp.bat", and every batch file comes back through
// "zplx". Each of the chain's batch files is reached only by the line of the chain that leads to
// it, and the shell is always the one beside this interpreter: a command a person typed, a
// program in the folder or a PATH that a batch file changed can never make the chain run a
// request again. go.bat and tmp.bat are taken into memory and emptied before they run, so a
// request runs once whatever happens after. Another interpreter never runs the chain's batch
// files of a folder whose chain is running.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "zcmd/batch.h"
#include "zcmd/interpreter_state.h"

namespace zcmd {

// zcmd's start: handed the lock of the current folder (TakeHandedLock), this interpreter runs
// that folder's chain for as long as it runs.
void TakeChain();
// In a child that runs one command of a pipeline: the child is no part of the chain.
void LeaveChain();
// Whether this interpreter runs a folder's chain: it holds the folder's lock.
bool RunsChain();
// The batch files have ended and the prompt is back: a chain taken by hand ends there, and the
// folder is free again.
void EndChainTakenByHand();

// What a command of the line being run leads to, when it is one of the chain's own steps.
enum class ChainStep {
  kNone,  // an ordinary command: looked up as usual, the chain's files left out
  kRun,   // target holds the chain's batch file or the shell
  kEnd,   // the chain ends here, quietly or with the message written
};
struct ChainTarget {
  std::string hostPath;               // the shell, or the chain's batch file
  ChainFile file = ChainFile::kNone;  // kNone for the shell
  bool inMemory = false;              // go.bat and tmp.bat: their text, the file emptied
  std::string text;
};
ChainStep ChainCommand(Interpreter& in, const std::string& word, bool quoted, ChainTarget& target);

// Whether a batch file that an ordinary lookup found may run, and which of the chain's files it
// is (batch.chain). One of the chain's names in another folder whose chain is running is
// refused: the message, else empty. zplx.bat or zorplex.bat of a free folder, run by an
// interpreter that runs no chain, makes it that folder's chain.
std::string AdmitBatch(BatchFile& batch);

// The chain's batch files that the line being run may not reach, as files (device, inode).
std::vector<std::pair<dev_t, ino_t>> ReservedFiles(const Interpreter& in);

// Runs the chain's shell, under the chain's lock, and waits for it: its exit status. goOn is
// false, with the message written, unless the shell ended normally (status 0): one that could
// not be started, could not run, was killed, was refused or stopped with an error never made a
// request that the chain could go on with.
int RunShell(const std::string& hostPath, const std::vector<std::string>& argv,
             const std::string& commandLine, bool& goOn);

}  // namespace zcmd
