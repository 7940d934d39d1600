#pragma once
// Folders, file times, renaming and copying, for the command interpreter above all. Unlike the
// whole-file operations of dos.h, these never end the program: each gives 0 or the DOS error
// number, and the interpreter reports it in its own words.

#include <csignal>
#include <cstdint>
#include <string>

constexpr int kErrCurrentDirectory = 16;
constexpr int kErrDirectoryNotEmpty = 145;

struct DosDateTime {
  int year = 1980, month = 1, day = 1;
  int weekday = 2;  // 0 is Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};
// The local date and time now.
DosDateTime GetDateTime();
// The local date and time a file or folder was last written; false when it does not exist.
bool GetFileDateTime(const std::string& name, DosDateTime& when);
// The serial number of drive C:, made from the host file system's id, as no label or
// serial is kept on a Linux volume.
uint32_t VolumeSerial();

// True when the name is an existing folder (a link to one included).
bool DirectoryExists(const std::string& name);
// The whole DOS name from the root (C:\home\ann\notes.txt); the last name may not exist yet.
std::string FullDosName(const std::string& name);
// True when both names lead to the same existing file or folder.
bool SameDosFile(const std::string& a, const std::string& b);

// Makes one folder: kErrPathNotFound when its parent is missing, kErrAccessDenied when the
// name is taken or the parent cannot be written.
int MakeDir(const std::string& name);
// Removes an empty folder: kErrDirectoryNotEmpty (hidden entries count), kErrPathNotFound
// when it is no folder, kErrCurrentDirectory for the current one or one above it.
int RemoveDir(const std::string& name);
// Deletes a file (a link itself, never what it points to); a read-only file is refused
// with kErrAccessDenied, as DOS refuses it.
int RemoveFile(const std::string& name);
// Renames or moves a file or folder on the drive. The folders of to are found without
// regard to case, its last name is used as written. Without replace an existing to is
// never touched (kErrAccessDenied); kErrNotSameDevice when the host cannot move it there.
int RenameEntry(const std::string& from, const std::string& to, bool replace);

// A copy under way. Its bytes go to a new file beside the destination, which takes the
// destination's place only when the copy is complete: a copy that fails or is stopped
// leaves the old destination as it was.
// A copy's write that failed for want of room is kErrDiskFull; any other failed write or
// flush is kErrWrite. ZORPLEX_FAIL reaches a copy's writes, flushes, closes and renames.
constexpr int kErrDiskFull = 39;
struct CopyTarget {
  int fd = -1;
  std::string hostPath;  // the file replaced at the end
  std::string tempPath;  // empty when writing straight to a device
  unsigned mode = 0644;
  // A destination with other names, or in a folder that cannot be written, is rewritten where
  // it is, so that all its names show the copy; the temporary file then only holds the bytes.
  bool inPlace = false;
};
// Starts a copy to dest. A new file gets the permissions of modelSource (when given), an
// existing one keeps its own; a read-only destination or a folder is kErrAccessDenied.
// Temporary files of our naming that killed copies left in that folder are removed first; this
// one, when SIGTERM or SIGHUP ends the program, is removed before it ends.
int BeginCopy(const std::string& dest, const std::string& modelSource, CopyTarget& t);
// Starts a copy to the null device or to standard output.
int BeginCopyToDevice(bool nul, CopyTarget& t);
// Adds the bytes the source holds now; bytes written to it meanwhile are not copied. Only
// files can be sources: a pipe or a device is kErrAccessDenied, found without waiting for a
// writer. Returns early, with 0, once *stop is set, also from a write that waits.
int AppendFile(CopyTarget& t, const std::string& source, const volatile std::sig_atomic_t* stop);
// Adds standard input up to a Ctrl+Z or its end.
int AppendInput(CopyTarget& t, const volatile std::sig_atomic_t* stop);
// Puts the copy in the destination's place, dated as timeFrom (the time of copying when
// empty).
int FinishCopy(CopyTarget& t, const std::string& timeFrom);
// Drops a copy that is not finished; the destination stays as it was.
void AbandonCopy(CopyTarget& t);
