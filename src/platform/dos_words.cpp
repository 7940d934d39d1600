/*
 * Splits a command line into words in one pass, sharing its index with the escape decoder, which
 * moves it only on success.
 */
#include "platform/dos_words.h"

#include <cstring>

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool DecodeEscape(const std::string& s, size_t& i, std::string& out) {
  // Both digits must be present: "^4" at the end of s is refused, with i and out untouched.
  if (s[i] != '^' || i + 2 >= s.size()) return false;
  int high = HexValue(s[i + 1]);
  int low = HexValue(s[i + 2]);
  if (high < 0 || low < 0) return false;
  out.push_back(static_cast<char>(high * 16 + low));
  i += 3;
  return true;
}

std::vector<std::string> SplitCommandWords(const std::string& tail, bool keepQuotes,
                                           const char* separators) {
  // strchr also matches the terminating NUL, so a NUL byte in the line is ruled out as a
  // separator.
  auto separates = [&](char c) { return std::strchr(separators, c) != nullptr && c != '\0'; };
  std::vector<std::string> words;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && separates(tail[i])) ++i;
    if (i >= tail.size()) break;
    std::string word;
    bool quoted = false;
    while (i < tail.size() && (quoted || !separates(tail[i]))) {
      if (tail[i] == '"') {
        quoted = !quoted;
        if (keepQuotes) word.push_back('"');
      } else if (quoted && !keepQuotes && DecodeEscape(tail, i, word)) {
        // i is already past the escape; ^22 (2 * 16 + 2 = 34) adds a quote without ending the
        // quoting.
        continue;
      } else {
        word.push_back(tail[i]);
      }
      ++i;
    }
    // A bare "" still gives a word; an unclosed quote runs to the end.
    words.push_back(word);
  }
  return words;
}
