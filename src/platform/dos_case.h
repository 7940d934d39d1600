#pragma once
// Letter case as DOS has it: only the ASCII letters have a case; every other byte, those of
// code page 850 and UTF-8 too, stays as it is.

#include <string>

inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperCase(const std::string& s);
