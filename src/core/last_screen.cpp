#include "core/last_screen.h"

#include <cstdio>
#include <vector>

#include "core/button_record.h"
#include "core/strings.h"
#include "platform/dos.h"

namespace {

constexpr const char* kLastScreenFile = "lastscrn.tmp";

bool Escaped(char c) { return c == '\r' || c == '\n' || c == '\x1a' || c == '\0' || c == '^'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string EncodeLastScreen(const std::string& screenName) {
  std::string out;
  for (char c : screenName) {
    if (!Escaped(c)) {
      out.push_back(c);
      continue;
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "^%02X", static_cast<unsigned char>(c));
    out += hex;
  }
  return out;
}

std::string DecodeLastScreen(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '^' && i + 2 < line.size()) {
      const int high = HexValue(line[i + 1]), low = HexValue(line[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(line[i]);
  }
  return out;
}

void WriteLastScreen(const std::string& screenName) {
  WriteFileReplacing(kLastScreenFile, JoinDosLines({EncodeLastScreen(screenName)}),
                     SaveDurability::Transient);
}

std::string ReadLastScreen() {
  // Room for a name of the longest length, every byte of it escaped. Only a file of the user's
  // own names the screen: one that someone else put there (or a link, a pipe) is passed over,
  // and the next hand-off replaces it.
  const size_t room = 3 * kScreenNameMax;
  std::vector<uint8_t> bytes;
  if (!ReadOwnFile(kLastScreenFile, room + 2, bytes)) return "";
  const std::vector<std::string> lines = SplitDosLines(bytes, room);
  if (lines.empty()) return "";
  const std::string name = Truncated(DecodeLastScreen(lines[0]), kScreenNameMax);
  const std::string asWritten = Truncated(lines[0], kScreenNameMax);
  if (name != asWritten && !FileExists(name) && FileExists(asWritten)) return asWritten;
  return name;
}
