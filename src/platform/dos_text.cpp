/*
 * Converts between DOS text and host strings: lines are joined with CR LF or split out of a byte
 * buffer, decimal text is read as a 16-bit integer, and error codes become messages. ParseDosInt
 * builds on TryParseDosInt and raises a run error where that returns false. The functions share no
 * state.
 */
#include <algorithm>
#include <limits>

#include "platform/dos.h"

std::string JoinDosLines(const std::vector<std::string>& lines) {
  size_t total = 0;
  for (const std::string& l : lines) total += l.size() + 2;
  std::string text;
  text.reserve(total);
  for (const std::string& l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

// Byte 26 ends the text wherever it stands. CR LF, a lone CR and a lone LF each end one line, so a
// CR LF LF b gives a, an empty line and b, while a final line end adds no empty line. Bytes past
// maxLen are dropped, not carried over.
std::vector<std::string> SplitDosLines(const std::vector<uint8_t>& bytes, size_t maxLen) {
  std::vector<std::string> lines;
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n && bytes[i] != 26) {
    size_t start = i;
    while (i < n && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != 26) ++i;
    size_t len = std::min(i - start, maxLen);
    lines.emplace_back(reinterpret_cast<const char*>(bytes.data() + start), len);
    if (i < n && bytes[i] != 26) {
      if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
      ++i;
    }
  }
  return lines;
}

// Sets value only when the whole line is one number, blanks around it aside.
bool TryParseDosInt(const std::string& line, int& value) {
  size_t i = 0;
  const size_t n = line.size();
  while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  size_t digits = i;
  long v = 0;
  while (i < n && line[i] >= '0' && line[i] <= '9') {
    v = v * 10 + (line[i] - '0');
    // Beyond the 16-bit range the number cannot be stored and counts as unreadable.
    if (v > 32768) return false;
    ++i;
  }
  if (i == digits) return false;
  while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i != n) return false;
  if (negative) v = -v;
  // 32768 gets past the loop so that -32768 can be accepted; without the minus it is refused here.
  if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
    return false;
  value = static_cast<int>(v);
  return true;
}

int ParseDosInt(const std::string& line) {
  int value = 0;
  if (!TryParseDosInt(line, value)) RunError(kErrBadNumber);
  return value;
}

std::string DosErrorText(int code) {
  switch (code) {
    case kErrFileNotFound:
      return "file not found";
    case kErrPathNotFound:
      return "path not found";
    case kErrTooManyFiles:
      return "too many open files";
    case kErrAccessDenied:
      return "access denied";
    case kErrNotSameDevice:
      return "not the same device";
    case kErrReadPastEnd:
      return "disk read error";
    case kErrWrite:
      return "disk write error";
    case kErrFileNotOpen:
      return "file not open";
    case kErrBadNumber:
      return "invalid number";
    case kErrOutOfMemory:
      return "out of memory";
    default:
      return "error";
  }
}
