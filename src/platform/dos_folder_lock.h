#pragma once
// The lock that makes a data folder one chain's, and the environment entries by which the
// launcher, the command interpreter and the shell of one chain know each other.

#include <string>

// One chain of the shell per data folder. The folder is locked for as long as the
// descriptor lockFd stays open (it is not passed on to programs started). Held when locked,
// Busy when another process holds the lock (lockFd is then -1), NoLocks where the file system
// has none (lockFd is the open folder all the same, or -1 when it cannot be opened).
enum class FolderLock { Held, Busy, NoLocks };
FolderLock LockFolder(const std::string& hostPath, int& lockFd);
// The environment entry that hands the descriptor of a folder's lock to the one program that
// is to run as part of the chain holding it: the command interpreter the launcher starts, and
// the shell that interpreter starts from zplx.bat. Nothing else is ever given it.
constexpr const char kChainLockVariable[] = "ZORPLEX_CHAIN_LOCK";
// The PATH the launcher started the chain with, which the command interpreter keeps whole.
constexpr const char kHostPathVariable[] = "ZORPLEX_HOST_PATH";
// The lock this program was handed in kChainLockVariable: its descriptor when it is the lock
// of the current folder and holds it (another open file of the folder, made by whoever set
// the variable, cannot take a lock that the chain holds), else -1. The variable is removed
// either way, and the descriptor it names is never passed on to a program this one starts.
int TakeHandedLock();
// What a second shell says: which folder, and that a shell is already running there.
std::string FolderInUseMessage(const std::string& hostPath);
// The shell's start: it takes the lock of the current folder for this run, or runs under the
// lock its chain handed it; when another process holds the lock, it says so and ends with exit
// code 1 before it touches any file.
// A folder that is not the user's alone (DataFolderProblem) ends the run the same way, with
// the problem told.
void ClaimDataFolder();
