#include "core/strings.h"

#include <cstdlib>

std::string UpperCase(const std::string& s) { return 0; }
std::string AddBackslash(const std::string& path) { return {}; }
std::string StripBackslash(const std::string& path) { return {}; }
std::string IntToStr(int16_t value) { return {}; }
std::string Truncated(const std::string& s, size_t maxLen) { return {}; }
