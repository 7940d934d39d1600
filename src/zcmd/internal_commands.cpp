/*
 * Carries out the commands that act on the interpreter's own process, and works out the condition
 * of an "if". Nothing here starts another process, so a changed folder or environment still holds
 * for the next line. Commands report their own failures, while EvaluateIf leaves that to its
 * caller. Every change to the environment here goes through SetVariable, which keeps the strings
 * it adds alive and limits the total size.
 */
#include "zcmd/internal_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/dos.h"
#include "platform/dos_case.h"
#include "zcmd/console.h"
#include "zcmd/parse.h"

extern char** environ;

namespace zcmd {

void EchoCommand(Interpreter& in, const std::string& text) {
  std::string word = Trim(text);
  if (word.empty()) {
    Out(in.echoOn ? "ECHO is on\n" : "ECHO is off\n");
  } else if (EqualsIgnoreCase(word, "on")) {
    in.echoOn = true;
  } else if (EqualsIgnoreCase(word, "off")) {
    in.echoOn = false;
  } else {
    Out(text.substr(1) + "\n");  // only the one blank after the word is not part of the text
  }
}

bool DriveExists(char letter) {
  const char upper = UpperAscii(letter);
  if (upper < 'A' || upper > 'Z') return false;
  // Drives count from 1: "c" gives 'C' - 'A' + 1 = 3. A negative result means there is no such
  // drive.
  return DiskFree(upper - 'A' + 1) >= 0;
}

static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

static bool SameDrive(char a, char b) {
  return UpperCase(std::string(1, a)) == UpperCase(std::string(1, b));
}

void ChangeDirCommand(Interpreter& in, const std::string& args) {
  std::string path = UnquotedName(Trim(args));
  if (path.empty()) {
    Out(GetCurDir() + "\n");
    return;
  }
  bool hasDrive = path.size() >= 2 && IsLetter(path[0]) && path[1] == ':';
  if (hasDrive && !DriveExists(path[0])) return Fail(in, "Invalid drive specification");
  if (hasDrive && path.size() == 2) {
    std::string cur = GetCurDir();
    // "D:" alone changes nothing. For a drive other than the current one the root is shown, as no
    // folder is remembered per drive here.
    Out((SameDrive(cur[0], path[0]) ? cur : UpperCase(path) + "\\") + "\n");
    return;
  }
  if (!ChangeDir(path)) Fail(in, "Invalid directory");
}

void ChangeDriveCommand(Interpreter& in, char letter) {
  if (!DriveExists(letter)) return Fail(in, "Invalid drive specification");
  std::string cur = GetCurDir();
  // Naming the current drive keeps its folder; going on would move to the root.
  if (!cur.empty() && SameDrive(cur[0], letter)) return;
  if (!ChangeDir(std::string(1, letter) + ":\\")) Fail(in, "Invalid drive specification");
}

static size_t EnvironmentSize() {
  size_t size = 0;
  for (char** e = environ; e && *e; ++e) size += std::strlen(*e) + 1;
  return size;
}

// The entries this interpreter put into the environment, so that the one a new value replaces
// can be freed (setenv keeps every string it ever made).
static std::map<std::string, std::unique_ptr<char[]>>& OwnEntries() {
  static std::map<std::string, std::unique_ptr<char[]>> entries;
  return entries;
}

bool SetVariable(Interpreter& in, const std::string& name, const std::string& value) {
  // Measured once, at the first call and before anything is changed below, so the limit does not
  // grow along with the environment.
  static const size_t inherited = EnvironmentSize();
  const char* old = getenv(name.c_str());
  size_t oldSize = old != nullptr ? name.size() + 1 + std::strlen(old) + 1 : 0;
  size_t newSize = value.empty() ? 0 : name.size() + 1 + value.size() + 1;
  // Only growth is checked, so a shorter value or a removal goes through even when the room is
  // used up. Entries count with their closing null: replacing A=1 (4 bytes) by A=123 (6 bytes)
  // needs 2 more.
  if (newSize > oldSize && EnvironmentSize() - oldSize + newSize > inherited + kEnvironmentRoom) {
    Fail(in, "Out of environment space");
    return false;
  }
  auto& own = OwnEntries();
  if (value.empty()) {
    // The entry must leave environ before its buffer is freed, or environ would point to freed
    // memory.
    unsetenv(name.c_str());
    own.erase(name);
    return true;
  }
  std::string entry = name + "=" + value;
  auto copy = std::make_unique<char[]>(entry.size() + 1);
  std::memcpy(copy.get(), entry.c_str(), entry.size() + 1);
  // putenv keeps the pointer itself, not a copy, so the buffer has to live as long as the entry.
  if (putenv(copy.get()) != 0) {
    Fail(in, "Out of environment space");
    return false;
  }
  // This frees the previous value's buffer, which environ stopped using when putenv succeeded.
  own[name] = std::move(copy);
  return true;
}

void SetCommand(Interpreter& in, const std::string& args) {
  std::string a = TrimLeft(args);
  if (Trim(a).empty()) {
    for (char** e = environ; e && *e; ++e) Out(std::string(*e) + "\n");
    return;
  }
  size_t eq = a.find('=');
  if (eq == std::string::npos) return Fail(in, "Syntax error");
  // As in DOS, blanks around "=" belong to the name and the value: "set y = z" sets "Y ".
  std::string name = UpperCase(a.substr(0, eq));
  if (name.empty()) return Fail(in, "Syntax error");
  // The split is at the first "=": "set a=b=c" gives A the value "b=c", and "set a=" removes A.
  // SetVariable reports its own failure.
  SetVariable(in, name, a.substr(eq + 1));
}

void TypeCommand(Interpreter& in, const std::string& args) {
  std::vector<std::string> words = SplitProgramArgs(args);
  if (words.empty()) return Fail(in, "Required parameter missing");
  const std::string& name = words[0];
  std::string host = HostPath(name);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Fail(in, "File not found - " + name);
  if (S_ISDIR(st.st_mode)) return Fail(in, "Access denied - " + name);
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(in, "Access denied - " + name);
  // Only what the file held at the start is shown, so typing a file onto its own end ends.
  // Devices and files that tell no size (/proc) are read to their end or to Ctrl+C.
  bool sized = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  uint64_t left = sized ? static_cast<uint64_t>(st.st_size) : UINT64_MAX;
  char buf[65536];
  while (left > 0 && !gInterrupted) {
    ssize_t n = read(fd, buf, static_cast<size_t>(std::min<uint64_t>(sizeof buf, left)));
    // A read broken off by a signal goes back to the loop's condition, which ends the loop after
    // Ctrl+C.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    left -= static_cast<uint64_t>(n);
    std::string chunk(buf, static_cast<size_t>(n));
    size_t eof = chunk.find('\x1a');
    // Ctrl+Z (0x1A) ends a text as in DOS, and nothing from it on is shown. Without one, eof is
    // npos and the whole chunk goes out.
    if (!OutBytes(chunk.substr(0, eof))) {
      if (!gInterrupted) FailOnStandardError(in, "Write failure - " + name);
      break;
    }
    if (eof != std::string::npos) break;
  }
  close(fd);
}

static bool IsHostFolder(const std::string& host) {
  struct stat st;
  return stat(host.empty() ? "." : host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void PauseCommand() {
  Out("Press any key to continue . . .");
  ReadKey();
  Out("\n");
}

// A word of an "if" line as written: up to a blank (or "==" when stopAtEquals), double
// quotes grouping and kept.
static std::string RawWord(const std::string& s, size_t& i, bool stopAtEquals) {
  size_t start = i;
  bool quoted = false;
  while (i < s.size()) {
    if (s[i] == '"') {
      quoted = !quoted;
    } else if (!quoted) {
      if (IsBlank(s[i])) break;
      // For a==b this stops with i on the first "=", but inside quotes "==" is passed over. An
      // unclosed quote runs to the end of the line.
      if (stopAtEquals && s.compare(i, 2, "==") == 0) break;
    }
    ++i;
  }
  return s.substr(start, i - start);
}

static void SkipBlanks(const std::string& s, size_t& i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
}

// "if exist" as DOS has it, with the idiom folder\NUL asking whether the folder exists.
static bool ExistTest(const std::string& name) {
  size_t sep = name.find_last_of("\\/:");
  std::string last = sep == std::string::npos ? name : name.substr(sep + 1);
  if (EqualsIgnoreCase(last, "NUL")) {
    std::string folder = sep == std::string::npos ? "" : name.substr(0, sep + 1);
    return folder.empty() || IsHostFolder(HostPath(folder));
  }
  // A search, so that wildcards ask whether any file matches.
  SearchRec rec;
  return FindFirst(name, 0, rec) == 0;
}

bool EvaluateIf(const Interpreter& in, const std::string& args, bool& result,
                std::string& command) {
  const std::string& s = args;
  size_t i = 0;
  SkipBlanks(s, i);
  bool negate = false;
  size_t save = i;
  std::string word = RawWord(s, i, false);
  if (EqualsIgnoreCase(word, "not")) {
    negate = true;
    SkipBlanks(s, i);
    save = i;
    word = RawWord(s, i, false);
  }
  if (EqualsIgnoreCase(word, "exist")) {
    SkipBlanks(s, i);
    std::string name = RawWord(s, i, false);
    if (name.empty()) return false;
    result = ExistTest(UnquotedName(name));
  } else if (EqualsIgnoreCase(word, "errorlevel")) {
    SkipBlanks(s, i);
    std::string number = RawWord(s, i, false);
    // At most five digits, so atoi cannot overflow.
    if (number.empty() || number.size() > 5 ||
        number.find_first_not_of("0123456789") != std::string::npos)
      return false;
    // True for the number or anything above it: with ERRORLEVEL 3, "errorlevel 2" holds and
    // "errorlevel 4" does not.
    result = in.errorLevel >= std::atoi(number.c_str());
  } else {
    // The first word was read without stopping at "==", so a==b came out whole. Reading starts
    // again at save, which lies after any "not".
    i = save;
    std::string left = RawWord(s, i, true);
    SkipBlanks(s, i);
    if (left.empty() || s.compare(i, 2, "==") != 0) return false;
    i += 2;
    SkipBlanks(s, i);
    std::string right = RawWord(s, i, false);
    if (right.empty()) return false;
    // Compared as written, case and quotes included: "a"==a does not hold.
    result = left == right;
  }
  command = TrimLeft(s.substr(i));
  // A command is required even when the condition is false.
  if (command.empty()) return false;
  result = result != negate;
  return true;
}

}  // namespace zcmd
