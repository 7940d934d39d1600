#pragma once
// What every save of the shell and every copy of zcmd shares (dos_files.cpp, dos_dirs.cpp):
// the hidden temporary files written beside a file before they take its name, the removal of
// those a killed process left, and the journaled rewrite of a file in place. Internal to the
// platform.
//
// A temporary file is locked (flock) from before anyone can see it until it is renamed or
// removed; whoever finds one it can lock knows that its writer is gone. A rewrite in place
// first keeps the old contents in a journal file in the data folder, flushed; the next start
// puts them back when the rewrite did not finish.

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/dos.h"

extern const char kSavePrefix[];  // the shell's saves
extern const char kCopyPrefix[];  // zcmd's copies

// Makes a new empty file dir + prefix + six random characters, locked for as long as the
// descriptor stays open. With guard, SIGTERM, SIGHUP and SIGINT (where they would end the
// process) remove it before the process ends, until ReleaseTemporary. -1 with errno set.
int CreateTemporary(const std::string& dir, const char* prefix, bool guard, std::string& path);
// The same in the open folder folderFd, by name (prefix + six random characters); the folder
// stays open until ReleaseTemporary.
int CreateTemporaryAt(int folderFd, const char* prefix, bool guard, std::string& name);
// The temporary file is renamed or removed: a signal no longer needs to remove it.
void ReleaseTemporary();

// Removes from dir ("" for the current folder) the temporary files of our naming that no
// running process holds.
void RemoveLeftoversIn(const std::string& dir);
// The same for the folder dir of the open folder folderFd.
void RemoveLeftoversAt(int folderFd, const std::string& dir);

// WriteFileReplacing's save of a host path (dos_files.cpp): 0 or the DOS error number.
int ReplaceHostFile(const std::string& host, const std::string& bytes, SaveDurability durability);

// Removes from dir the temporary files of fixed names that older versions wrote, where they
// are plain files of this user's.
void RemoveRetiredTemporaries(const std::string& dir);

// The folder where journals are kept: that of the shell's chain (SetJournalFolder, dos.h).
std::string JournalFolder();

// The new contents of a rewrite: bytes in memory, or the whole of an open file.
struct NewContents {
  const char* bytes = nullptr;
  size_t size = 0;
  int fd = -1;
};
// Rewrites target (an existing regular file) over its old contents, keeping them in a journal
// until the new ones are flushed; a failure puts them back. 0, or the errno value of the
// failure; writeFailed tells a failed write or flush from a file that could not be opened.
int RewriteInPlace(const std::string& target, const NewContents& contents, bool& writeFailed);

// Puts back the old contents of every file whose journaled rewrite a killed process did not
// finish, and drops the journals in folder.
void ReplayJournals(const std::string& folder);
