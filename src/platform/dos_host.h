#pragma once
// Host file helpers that the DOS services share (dos_files.cpp, dos_dirs.cpp): the umask, and
// writing, flushing and closing a file. The writes, flushes, closes and renames are where a
// test's ZORPLEX_FAIL="OP:N" (several joined by commas) makes the Nth such operation fail with
// an I/O error. Internal to the platform.

#include <sys/types.h>

#include <cstddef>
#include <string>

enum class FaultOp { Write, Fsync, Close, Rename };
// True, with errno set, when this operation is the one a test asked to fail.
bool Injected(FaultOp op);

mode_t CurrentUmask();
// Writes all of p at offset at, or at the file position when at is negative.
bool WriteAll(int fd, const char* p, size_t n, off_t at = -1);
// Flushes the file to disk; a file system that cannot flush counts as done.
bool Flush(int fd);
// Closes a file that was written, reporting a failed close.
bool CloseWritten(int fd);
// Renames from to to; without mayReplace an existing to is not replaced (where the file
// system can tell; callers have looked first).
int Rename(const char* from, const char* to, bool mayReplace);
// The same for names in open folders.
int RenameAt(int fromFolder, const char* from, int toFolder, const char* to, bool mayReplace);
