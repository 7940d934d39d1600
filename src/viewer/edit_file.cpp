/*
 * Splits a file's bytes into lines and an untouched tail, and joins them again for saving. Mixed
 * line ends come back as the commoner kind.
 */
#include "viewer/edit_file.h"

EditFileText DecodeEditFile(const uint8_t* bytes, size_t size) {
  EditFileText text;
  size_t crlf = 0, lf = 0;
  size_t i = 0;
  while (i < size && bytes[i] != 26) {
    const size_t start = i;
    while (i < size && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != 26) ++i;
    // Reached just when bytes remain, so a final line end adds no empty line: "a" with CR LF is
    // one line.
    text.lines.emplace_back(reinterpret_cast<const char*>(bytes + start), i - start);
    if (i == size || bytes[i] == 26) break;
    if (bytes[i] == '\n') {
      ++lf;
    } else {
      // A lone CR ends a line as DOS reads it; it counts with the DOS line end.
      ++crlf;
      if (i + 1 < size && bytes[i + 1] == '\n') ++i;
    }
    ++i;
  }
  text.tail.assign(reinterpret_cast<const char*>(bytes + i), size - i);
  // A tie, or no line end at all, means CR LF.
  text.lfLineEnds = lf > crlf;
  return text;
}

std::string EncodeEditFile(const std::vector<std::string>& lines, const std::string& tail,
                           bool lfLineEnds) {
  const char* end = lfLineEnds ? "\n" : "\r\n";
  size_t total = tail.size();
  for (const std::string& l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (const std::string& l : lines) {
    out += l;
    out += end;
  }
  out += tail;
  return out;
}
