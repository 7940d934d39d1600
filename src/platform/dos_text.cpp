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

int ParseDosInt(const std::string& line) {
  size_t i = 0;
  const size_t n = line.size();
  while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  size_t digits = i;
  long value = 0;
  while (i < n && line[i] >= '0' && line[i] <= '9') {
    value = value * 10 + (line[i] - '0');
    // Beyond the 16-bit range the number cannot be stored and counts as unreadable.
    if (value > 32768) RunError(kErrBadNumber);
    ++i;
  }
  if (i == digits) RunError(kErrBadNumber);
  while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i != n) RunError(kErrBadNumber);
  if (negative) value = -value;
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
    RunError(kErrBadNumber);
  return static_cast<int>(value);
}
