#pragma once
// Typed text arrives as UTF-8 (from the window system or an input script); the program
// works in code page 850 bytes.

#include <string>
#include <vector>

// The code page 850 byte of a Unicode character, or -1 when the code page lacks it.
// 0..127 map to themselves.
int UnicodeToCp850(char32_t c);

// The characters of UTF-8 text; false when the text is not well-formed UTF-8.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& chars);
