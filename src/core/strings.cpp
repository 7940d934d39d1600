/*
 * Adjusts path endings, formats integers and cuts text, returning new strings.
 */
#include "core/strings.h"

std::string AddBackslash(const std::string& path) {
  // An empty path becomes "\".
  if (!path.empty() && path.back() == '\\') return path;
  return path + "\\";
}

std::string StripBackslash(const std::string& path) {
  // More than 3 characters, so the root "C:\" stays whole while "C:\A\" becomes "C:\A".
  if (path.size() > 3 && path.back() == '\\') return path.substr(0, path.size() - 1);
  return path;
}

std::string IntToStr(int16_t value) { return std::to_string(value); }

std::string Truncated(const std::string& s, size_t maxLen) {
  return s.size() > maxLen ? s.substr(0, maxLen) : s;
}
