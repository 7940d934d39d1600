#pragma once
// DOS services over the host. Drive C: is the host's root; "\" and "/" both separate
// names; a name without a drive is relative to the current directory; a path component
// that does not exist with its exact case is matched without regard to case. Every
// failure of a file operation ends the program with "Runtime error N" (RunError).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Run-time error numbers.
constexpr int kErrFileNotFound = 2;
constexpr int kErrPathNotFound = 3;
constexpr int kErrTooManyFiles = 4;
constexpr int kErrAccessDenied = 5;
constexpr int kErrReadPastEnd = 100;
constexpr int kErrWrite = 101;
constexpr int kErrBadNumber = 106;
constexpr int kErrOutOfMemory = 203;
constexpr int kErrNotSameDevice = 17;
constexpr int kErrFileNotOpen = 103;

// Writes "Runtime error N" to standard output and exits with code N.
[[noreturn]] void RunError(int code);
// Ends the process with the code, closing the window first.
[[noreturn]] void ExitProgram(int code);
// Called by ExitProgram and RunError before the process ends (the window closes there).
void SetExitHook(void (*hook)());

// The host path of a DOS name, resolving each existing component without regard to case.
std::string HostPath(const std::string& dosName);
// As HostPath; false (and HostPath gives "") when the name is on a drive other than C:.
bool ResolveDosName(const std::string& dosName, std::string& hostPath);
// The DOS name of a host path: "C:" before it and each "/" a "\". An absolute path becomes
// one from the root of C: (C:\home\ann, the root C:\), a relative one stays relative.
std::string DosPath(const std::string& hostPath);
// The DOS error number of a failed host operation (errno value) on hostPath.
enum class DosOp { Open, Read, Write, Other };
int DosErrorFor(int errnoValue, DosOp op, const std::string& hostPath);

// Directory search. Attributes as DOS has them.
constexpr uint8_t faReadOnly = 0x01;
constexpr uint8_t faHidden = 0x02;
constexpr uint8_t faSysFile = 0x04;
constexpr uint8_t faVolumeId = 0x08;
constexpr uint8_t faDirectory = 0x10;
constexpr uint8_t faArchive = 0x20;
constexpr uint8_t faAnyFile = 0x3F;
constexpr int kDosNoMoreFiles = 18;

struct SearchRec {
  uint8_t attr = 0;
  int64_t size = 0;
  std::string name;
  // Search state: the matching entries and the next one to report.
  std::vector<SearchRec> entries;
  size_t next = 0;
};
// Finds the first entry matching path (its last component may hold * and ?). With attr 0
// only normal files are reported; faDirectory adds directories; hidden and system
// entries (names starting with ".") only with faHidden. "." and ".." come first where
// the directory has them, the rest sorted by name without regard to case.
// Returns 0, or kDosNoMoreFiles / kErrPathNotFound.
int FindFirst(const std::string& path, uint8_t attr, SearchRec& rec);
int FindNext(SearchRec& rec);
// True when name matches a search pattern as DOS matches them: pattern and name are each cut
// at their last dot into a name part and an extension, and each part is matched alone, letters
// without regard to case. "*" takes the rest of its part, "?" one character or none at the end
// of its part; a pattern without a dot matches only names without an extension, and "*.*"
// matches every name. Parts are not cut to 8 and 3 characters: "????????" matches names of up
// to eight. Only dots before a name's last dot give it no extension (".profile", "..").
bool MatchesDosWildcard(const std::string& pattern, const std::string& name);

// True when the name names an ordinary file, found whatever its first character (hidden
// names are only left out of listings). A name holding "*" or "?" names the one file of
// that very name. Pipes, devices and folders are no files.
bool FileExists(const std::string& name);
// True when the name is something other than a file or a folder: a device, a pipe or a
// socket, whose contents cannot be read as text.
bool IsDeviceFile(const std::string& name);
bool HasWildcards(const std::string& name);

// The current directory of the current drive as DOS shows it, e.g. C:\home\ann.
std::string GetCurDir();
// Changes the current directory; false when it does not exist.
bool ChangeDir(const std::string& dosPath);
std::string GetEnv(const std::string& name);
// Free bytes of drive (1 = A, 3 = C); -1 for a drive that does not exist.
int64_t DiskFree(int drive);
// The first command-line argument, or empty.
std::string ParamStr1();
void SetCommandLine(int argc, char** argv);

// Whole-file operations. Each ends the program with the DOS error number on failure.
// Names are followed as the kernel follows them, except for a symbolic link that someone
// other than the user, root or the owner of its folder made (one planted through a folder that
// others may write): that leads nowhere (error 5), and FileExists finds no file there. Only a
// regular file is read: a pipe or a device is error 5 at once, never waited on.
std::vector<uint8_t> ReadWholeFile(const std::string& name);
// The first maxBytes bytes of a file, or all of a shorter one.
std::vector<uint8_t> ReadFileHead(const std::string& name, size_t maxBytes);
// The first maxBytes bytes of a regular file of the user's own, reached through no link of
// anyone else's; false, with nothing read, when name is none (missing, another user's, a pipe,
// a device). For the files the shell keeps for itself, which nobody else may have put there.
bool ReadOwnFile(const std::string& name, size_t maxBytes, std::vector<uint8_t>& bytes);
// True when name is such a file of the user's own.
bool IsOwnFile(const std::string& name);
// Up to count lines of a text file, as ReadLn reads them; the last one is not read past its
// maxLen characters, so nothing after what is asked for is read.
std::vector<std::string> ReadFirstLines(const std::string& name, size_t count, size_t maxLen);

// One version of a file, as its name leads to it: which file it is, its size and its times.
// A name that leads to no regular file has the stamp of a missing one.
struct FileStamp {
  bool exists = false;
  uint64_t device = 0, inode = 0;
  int64_t sizeBytes = 0;
  int64_t modifiedNs = 0, changedNs = 0;
  // Taken from a read that began a step of the system's clock or more after the file's last
  // change: any later change of it gets a later time. The stamp of a file changed while it was
  // read, or just before, may stay the same through a further change, and tells nothing.
  bool settled = false;
};
// Two stamps of the same version (settled or not).
bool SameFileVersion(const FileStamp& a, const FileStamp& b);
// The stamp of the file a read of name would open now, found as FileExists finds it; nothing
// is read. One look-up of the file and of each folder on its way.
FileStamp StampFile(const std::string& name);
// ReadFileHead and ReadFirstLines, also giving the stamp of the very file they read.
std::vector<uint8_t> ReadFileHead(const std::string& name, size_t maxBytes, FileStamp& stamp);
std::vector<std::string> ReadFirstLines(const std::string& name, size_t count, size_t maxLen,
                                        FileStamp& stamp);
// Whether a save waits until its file is on the disk. Whatever the user made is flushed. The
// chain's own passing files (go.bat, tmp.bat, lastscrn.tmp) are transient: written whole and
// renamed into place all the same, but not flushed, since losing them in a power cut only
// starts the chain again at its first screen, and a flush costs every hand-off milliseconds.
enum class SaveDurability { Flushed, Transient };
// Writes a new file beside the old one, flushed to disk, and renames it over it, so that a
// failed write or a power cut leaves the old file whole. Keeps the old file's permissions.
// Where the rename cannot be done (the folder cannot be written, the file has other names
// that must see the new text), the file is rewritten in place and flushed; a failure there
// puts the old text back. A transient file that is renamed into place is not flushed.
// A link in the file's place is followed only when it and the file it leads to are the
// user's own (else error 5, nothing written); a pipe or a device is not replaced (error 5).
// In the data folder and the folders within it, a file of another user's gives way to a new
// one of the user's own.
void WriteFileReplacing(const std::string& name, const std::string& bytes,
                        SaveDurability durability = SaveDurability::Flushed);
// The same, giving the DOS error number of a failure (0 on success) instead of ending.
int TryWriteFileReplacing(const std::string& name, const std::string& bytes,
                          SaveDurability durability = SaveDurability::Flushed);
// Writes a file that must not exist yet, whole or not at all; error 5 when it exists.
void WriteNewFile(const std::string& name, const std::string& bytes);
void EraseFile(const std::string& name);
// Renames a file; with replace an existing newName is replaced at once, else it is an error.
void RenameFile(const std::string& oldName, const std::string& newName, bool replace = false);
// Cuts a file to nothing where it stands (also in a folder that is read-only), following a
// symbolic link as a save does; in the data folder, a file of another user's is replaced by an
// empty one of the user's own instead. A missing or empty file is left alone. 0, or the DOS
// error number.
int EmptyFile(const std::string& name);
// The data folder, where a rewrite in place keeps the old contents of its file in a journal
// (the shell's own folder, or the folder of the chain zcmd runs).
void SetJournalFolder(const std::string& absolutePath);
// Undoes what saves killed half-way left in the data folder: a file whose rewrite in place
// did not finish gets its old contents back from its journal, and the hidden temporary files
// of our own naming that no running process holds are removed.
void RecoverInterruptedSaves();

// The short text of a DOS error number, e.g. "access denied".
std::string DosErrorText(int code);

// DOS text: lines joined with CR LF, each line ended.
std::string JoinDosLines(const std::vector<std::string>& lines);
// Splits DOS text into lines: a line ends at CR (a following LF is skipped) or LF; Ctrl+Z
// or the end ends the text. Each line keeps at most maxLen characters.
std::vector<std::string> SplitDosLines(const std::vector<uint8_t>& bytes, size_t maxLen);
// Parses a decimal integer as a DOS text read does (leading blanks skipped); ends the
// program with error 106 when the line holds no number.
int ParseDosInt(const std::string& line);
// The same, false instead of the error.
bool TryParseDosInt(const std::string& line, int& value);

// An open file read sequentially or by offset (the viewer keeps one open).
struct DosFile {
  int fd = -1;
  std::string name;
  // Read buffer.
  std::vector<uint8_t> buf;
  size_t bufPos = 0;
  size_t bufLen = 0;
  uint64_t bufStart = 0;  // file offset of buf[0]
  bool eofSeen = false;   // Ctrl+Z or physical end reached
};
void OpenRead(DosFile& f, const std::string& name);
void CloseFile(DosFile& f);
void SeekFile(DosFile& f, uint64_t offset);
uint64_t FilePos(const DosFile& f);
// Reads exactly n bytes; error 100 when the file ends first.
void ReadExact(DosFile& f, void* dst, size_t n);
// DOS text reading: true at Ctrl+Z or the physical end.
bool TextEof(DosFile& f);
// Reads one line: up to maxLen characters are kept, the rest of the line is skipped.
// Stores the full length of the line in fullLength when given.
std::string ReadLn(DosFile& f, size_t maxLen, size_t* fullLength = nullptr);
// Where a line of DOS text starts in the file and how many characters it holds before its end.
struct TextLine {
  uint64_t start = 0;
  uint64_t length = 0;
};
// Reads up to max lines from the file's position as ReadLn reads them, keeping only where each
// starts and its full length, so a text of any size is gone through at the speed of reading
// it. The count read; 0 at Ctrl+Z or the physical end, where the file then stands.
size_t ScanLines(DosFile& f, TextLine* lines, size_t max);

// Programs. A Linux program needs no extension: what makes a file one is the permission to
// run it. True when the name is a regular file (a link counts as what it names) that the
// user may execute.
bool IsExecutableFile(const std::string& dosName);
