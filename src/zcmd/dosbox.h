#pragma once
// DOS programs among the host's files, run in DOSBox the way its front-ends run them: the
// program's folder becomes drive C:, the program starts there with its command tail, and
// DOSBox ends when the program does, so whatever comes next (the chain's own "zplx") runs.

#include <string>
#include <vector>

namespace zcmd {

// The -c commands DOSBox runs after its configuration's own [autoexec]: drive C: freed in
// case that mounted one, DOSBox's current folder (the program's) mounted there, the host
// folder levelFolder mounted as Y: (freed first too), the program run by its full DOS name
// with the tail, then Y:\LEVEL.BAT called, which writes the program's ERRORLEVEL into
// Y:\LEVEL, and DOSBox closed. Without a levelFolder, Y: and its lines are left out. False,
// with the reason in why, when the file name or the tail cannot reach the program unchanged
// through DOSBox's shell.
bool DosboxCommands(const std::string& fileName, const std::string& tail,
                    const std::string& levelFolder, std::vector<std::string>& commands,
                    std::string& why);

// The batch file that finds the ERRORLEVEL a program left in DOSBox (whose own exit status
// tells nothing of it) by IF ERRORLEVEL from 255 down, and writes it as a number into
// Y:\LEVEL.
std::string LevelBatchFile();

// The DOSBox to start, as a path that still holds after a change of folder: ZORPLEX_DOSBOX
// when it is set and not empty (a path, or a name looked up along PATH), else "dosbox" along
// PATH. Empty when there is no such executable file.
std::string FindDosbox();

// Runs the DOS program in DOSBox and waits: the ERRORLEVEL the program ended with (DOSBox's
// own status when that could not be learnt), or 1 with the reason written when it cannot be
// run. failed tells that it did not run or DOSBox failed, not what the program's code was:
// its messages were on DOSBox's screen, which is gone. A private temporary folder (in TMPDIR,
// else /tmp) holds LEVEL.BAT and LEVEL while DOSBox runs and is removed afterwards.
int RunDosProgram(const std::string& hostPath, const std::string& name, const std::string& tail,
                  bool& failed);
// The same in a child that ends with that status (a command of a pipeline).
[[noreturn]] void ExecDosProgram(const std::string& hostPath, const std::string& name,
                                 const std::string& tail);

}  // namespace zcmd
