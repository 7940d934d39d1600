#include "core/batch_words.h"

#include <cstdio>

#include "platform/dos_case.h"
#include "platform/dos_words.h"

namespace {

// Every command a DOS command interpreter carries out itself, so that a program of that name
// is always quoted, whichever of them zcmd has.
const char* const kInternalCommands[] = {
    "BREAK", "CALL", "CD", "CHCP", "CHDIR", "CLS", "COPY", "CTTY", "DATE", "DEL", "DIR", "ECHO",
    "ERASE", "EXIT", "FOR", "GOTO", "IF", "LH", "LOADHIGH", "MD", "MKDIR", "MOVE", "PATH", "PAUSE",
    "PROMPT", "RD", "REM", "REN", "RENAME", "RMDIR", "SET", "SHIFT", "TIME", "TRUENAME", "TYPE",
    "VER", "VERIFY", "VOL",
    // zcmd's own, which the chain's tmp.bat uses
    "TYPED", "FAILPAUSE",
    // a program in DOS, carried out by zcmd itself
    "CHOICE"};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The interpreter reads "echo.sh", "cd\x" or "dir/w" as its own command with an argument, so
// a name whose leading letters are a command and go on with anything but a letter or digit
// is one it would take for its own.
bool LooksInternal(const std::string& name) {
  size_t n = 0;
  while (n < name.size() && IsAsciiLetter(name[n])) ++n;
  if (n == 0 || (n < name.size() && IsDigit(name[n]))) return false;
  std::string word = UpperCase(name.substr(0, n));
  for (const char* command : kInternalCommands)
    if (word == command) return true;
  return false;
}

// "X:" alone changes the drive.
bool LooksLikeDrive(const std::string& name) {
  return name.size() == 2 && IsAsciiLetter(name[0]) && name[1] == ':';
}

// Blanks and operators are plain characters only between quotes, and a quote and the bytes
// that would end the line or the file can only be written there, escaped.
bool NeedsQuotes(const std::string& name) {
  if (name.empty() || name[0] == '@' || name[0] == ':') return true;
  for (char c : name) {
    switch (c) {
      case ' ':
      case '\t':
      case '<':
      case '>':
      case '|':
      case '"':
      case '\r':
      case '\n':
      case '\x1a':
      case '\0':
        return true;
      default:
        break;
    }
  }
  return false;
}

bool EscapedBetweenQuotes(char c) {
  return c == '"' || c == '^' || c == '\r' || c == '\n' || c == '\x1a' || c == '\0';
}

std::string Word(const std::string& name, bool quote) {
  std::string out;
  if (quote) out.push_back('"');
  for (char c : name) {
    if (c == '%') {
      out += "%%";
    } else if (quote && EscapedBetweenQuotes(c)) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "^%02X", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out.push_back(c);
    }
  }
  if (quote) out.push_back('"');
  return out;
}

}  // namespace

std::string CommandNameWord(const std::string& name) {
  return Word(name, NeedsQuotes(name) || LooksInternal(name) || LooksLikeDrive(name));
}

std::string ArgumentWord(const std::string& argument) {
  return Word(argument, NeedsQuotes(argument));
}
std::string TypedLine(const std::string& command) { return "typed " + Word(command, true); }

std::string CdLine(const std::string& dosFolder) {
  return "cd " + Word(dosFolder, NeedsQuotes(dosFolder));
}

std::string DriveLine(const std::string& dosFolder) {
  return dosFolder.empty() ? std::string() : std::string(1, dosFolder[0]) + ":";
}

bool ProgramArguments(const std::string& parameters, std::vector<std::string>& args) {
  args.clear();
  // A line of a batch file also ends at CR, LF or Ctrl+Z.
  if (parameters.find_first_of(std::string("%<>|\r\n\x1a\0", 8)) != std::string::npos) return false;
  args = SplitCommandWords(parameters, false, " \t");
  return true;
}
