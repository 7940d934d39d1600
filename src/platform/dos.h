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
// Asks the command interpreter that started this program, when it is zcmd, to end all its
// batch files as soon as this program has ended.
void EndCommandChain();

// The host path of a DOS name, resolving each existing component without regard to case.
std::string HostPath(const std::string& dosName);
// As HostPath; false (and HostPath gives "") when the name is on a drive other than C:.
bool ResolveDosName(const std::string& dosName, std::string& hostPath);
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
// True when name matches a search pattern: * any run of characters, ? one character,
// letters without regard to case; "X.*" also matches X without an extension.
bool MatchesDosWildcard(const std::string& pattern, const std::string& name);

// True when a search among normal files finds the name (wildcards allowed).
bool FileExists(const std::string& name);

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
std::vector<uint8_t> ReadWholeFile(const std::string& name);
// Writes a new file beside the old one and renames it over it, so a failed write leaves
// the old file whole. Keeps the old file's permissions.
void WriteFileReplacing(const std::string& name, const std::string& bytes);
void EraseFile(const std::string& name);
// Cuts a file to nothing where it stands (also in a folder that is read-only), following a
// symbolic link. A missing or empty file is left alone. 0, or the DOS error number.
int EmptyFile(const std::string& name);
void RenameFile(const std::string& oldName, const std::string& newName);

// DOS text: lines joined with CR LF, each line ended.
std::string JoinDosLines(const std::vector<std::string>& lines);
// Splits DOS text into lines: a line ends at CR (a following LF is skipped) or LF; Ctrl+Z
// or the end ends the text. Each line keeps at most maxLen characters.
std::vector<std::string> SplitDosLines(const std::vector<uint8_t>& bytes, size_t maxLen);
// Parses a decimal integer as a DOS text read does (leading blanks skipped); ends the
// program with error 106 when the line holds no number.
int ParseDosInt(const std::string& line);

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
