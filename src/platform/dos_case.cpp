/*
 * Uppercases a copy byte by byte, so the length never changes.
 */
#include "platform/dos_case.h"

std::string UpperCase(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = UpperAscii(c);
  return r;
}
