#pragma once
// What an application started beside the shell gets in place of what the chain gave the
// shell: the user's own environment, a folder of the user's to start in, and its output kept
// in a log file of the data folder instead of on the chain's terminal.

#include <string>
#include <utility>
#include <vector>

// The changes to this process's environment that make it the user's own for a program that
// starts in folder: the chain's variables removed and PWD naming folder. PATH is the shell's
// own, which the chain gives as it started with it, without the DOS entries of a batch file.
struct EnvironmentChanges {
  std::vector<std::string> unset;
  std::vector<std::pair<std::string, std::string>> set;
};
EnvironmentChanges UserEnvironmentFor(const std::string& folder);

// The user's home folder: HOME, else the password entry's; "/" when neither names one.
std::string HomeFolder();

// Opens the data folder's (the current folder's) log of applications' output for appending,
// after a line that names the application; a log grown beyond its bound is started afresh.
// -1 when there is no file of ours there to write (a link, a FIFO, another user's file): the
// caller then sends the output nowhere rather than to the terminal.
int OpenApplicationLog(const std::string& name);
