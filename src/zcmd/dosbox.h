#pragma once
// DOS programs among the host's files, run in DOSBox the way its front-ends run them: the
// program's folder becomes drive C:, the program starts there with its command tail, and
// DOSBox ends when the program does, so whatever comes next (the chain's own "zplx") runs.

#include <string>
#include <vector>

namespace zcmd {

// The -c commands DOSBox runs after its configuration's own [autoexec]: drive C: freed in
// case that mounted one, DOSBox's current folder (the program's) mounted there, the program
// run by its full DOS name with the tail, DOSBox closed. False, with the reason in why, when
// the file name or the tail cannot reach the program unchanged through DOSBox's shell.
bool DosboxCommands(const std::string& fileName, const std::string& tail,
                    std::vector<std::string>& commands, std::string& why);

// The DOSBox to start, as a path that still holds after a change of folder: ZORPLEX_DOSBOX
// when it is set and not empty (a path, or a name looked up along PATH), else "dosbox" along
// PATH. Empty when there is no such executable file.
std::string FindDosbox();

// Runs the DOS program in DOSBox and waits: DOSBox's status, or 1 with the reason written when
// it cannot be run. name is the program as the command named it, tail what followed the name.
int RunDosProgram(const std::string& hostPath, const std::string& name, const std::string& tail);
// The same in a child that is to become DOSBox (a command of a pipeline).
[[noreturn]] void ExecDosProgram(const std::string& hostPath, const std::string& name,
                                 const std::string& tail);

}  // namespace zcmd
