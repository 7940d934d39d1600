#include "platform/dos.h"

#include <cstdlib>

[[noreturn]] void RunError(int code) { std::abort(); }
[[noreturn]] void ExitProgram(int code) { std::abort(); }
std::string HostPath(const std::string& dosName) { return {}; }
int FindFirst(const std::string& path, uint8_t attr, SearchRec& rec) { return 0; }
int FindNext(SearchRec& rec) { return 0; }
bool FileExists(const std::string& name) { return false; }
std::string GetCurDir() { return {}; }
bool ChangeDir(const std::string& dosPath) { return false; }
std::string GetEnv(const std::string& name) { return {}; }
int64_t DiskFree(int drive) { return 0; }
std::string ParamStr1() { return {}; }
void SetCommandLine(int argc, char** argv) {  }
std::vector<uint8_t> ReadWholeFile(const std::string& name) { return {}; }
void WriteFileReplacing(const std::string& name, const std::string& bytes) {  }
void EraseFile(const std::string& name) {  }
void RenameFile(const std::string& oldName, const std::string& newName) {  }
std::string JoinDosLines(const std::vector<std::string>& lines) { return {}; }
std::vector<std::string> SplitDosLines(const std::vector<uint8_t>& bytes, size_t maxLen) { return {}; }
int ParseDosInt(const std::string& line) { return 0; }
void OpenRead(DosFile& f, const std::string& name) {  }
void CloseFile(DosFile& f) {  }
void SeekFile(DosFile& f, uint64_t offset) {  }
uint64_t FilePos(const DosFile& f) { return 0; }
void ReadExact(DosFile& f, void* dst, size_t n) {  }
bool TextEof(DosFile& f) { return false; }
std::string ReadLn(DosFile& f, size_t maxLen, size_t* fullLength) { return {}; }
void SetExitHook(void (*hook)()) {}
