#pragma once
// Building screen files and loop batch files for tests.

#include <string>
#include <vector>

#include "core/button_record.h"

namespace fixtures {

// A button with the fields most tests care about; the rest as a cleared record has them.
ButtonRecord Button(const std::string& typeKey, int x1, int y1, int x2, int y2,
                    const std::string& text = "", int buttonColor = 7, int textColor = 0,
                    const std::string& fileName = "");

// 50 records: the given ones in slots 1.., the rest cleared.
std::string ScreenFile(const std::vector<ButtonRecord>& slots);
// The five standard buttons followed by the given ones.
std::vector<ButtonRecord> StandardButtons();

// zplx.bat and zorplex.bat, so the program does not stop at the first-run message.
void WriteLoopBatchFiles(const std::string& dir);
// A screen settings file body.
std::string Settings(int colour, int fillStyle, bool stars);

// Names holding each byte a Linux name may hold (all but NUL and "/") at the start, inside and
// at the end, each name once.
std::vector<std::string> HostileNames();

// Decodes slot k (1..50) of a screen file's bytes.
ButtonRecord Slot(const std::string& screenFile, int k);

// A run taken for the chain of folder, as the launcher hands it on: HandChainLock, given as the
// run's inChild, locks the folder on a descriptor the program inherits; ChainLockEntry names
// that descriptor in the program's environment. The program must start in folder.
std::string ChainLockEntry();
bool HandChainLock(const std::string& folder);

}  // namespace fixtures
