#pragma once
// lastscrn.tmp, one line naming the screen shown when a run handed over, so that the next run
// of the chain comes back to it. A byte that would end the line or the text (CR, LF, Ctrl+Z,
// NUL) is written as "^" and two hexadecimal digits, and so is "^" itself; any other name is
// written as it is, as older versions wrote every name.

#include <string>

std::string EncodeLastScreen(const std::string& screenName);
// "^" followed by two hexadecimal digits (of either case) stands for that byte; any other "^"
// for itself.
std::string DecodeLastScreen(const std::string& line);

void WriteLastScreen(const std::string& screenName);
// The screen the file names, or "" when there is no file or it names none. A line of an older
// version that holds "^" and two hexadecimal digits is taken as it stands where the screen so
// named exists and the decoded one does not.
std::string ReadLastScreen();
