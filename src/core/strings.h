#pragma once
// Small string helpers shared by every subsystem.

#include <cstdint>
#include <string>

std::string AddBackslash(const std::string& path);
std::string StripBackslash(const std::string& path);
std::string IntToStr(int16_t value);
// Keeps the first maxLen characters, as assigning to a fixed-length string does.
std::string Truncated(const std::string& s, size_t maxLen);
