#include "core/last_screen.h"

#include <cstdio>
#include <vector>

#include "core/button_record.h"
#include "core/strings.h"
#include "platform/dos.h"
#include "platform/dos_words.h"

namespace {

constexpr const char* kLastScreenFile = "lastscrn.tmp";

bool Escaped(char c) { return c == '\r' || c == '\n' || c == '\x1a' || c == '\0' || c == '^'; }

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
  size_t i = 0;
  while (i < line.size())
    if (!DecodeEscape(line, i, out)) out.push_back(line[i++]);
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
