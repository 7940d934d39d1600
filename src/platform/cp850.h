#pragma once
// Typed text arrives as UTF-8 (from the window system or an input script); the program
// works in code page 850 bytes.

#include <string>
#include <vector>

enum class Accent { None, Acute, Grave, Circumflex, Tilde, Dieresis, Ring, Cedilla };

// How a code page 850 character is written with an ASCII letter: the accented Latin
// letters as their base letter and accent, the dotless i as "i" without its dot (every
// accented i uses that base too), the non-breaking space and the soft hyphen as " " and
// "-" without an accent. False for every other character, ASCII included.
bool Cp850LetterParts(unsigned char c, char& base, Accent& accent);

// The code page 850 byte of a Unicode character, or -1 when the code page lacks it.
// 0..127 map to themselves.
int UnicodeToCp850(char32_t c);

// The characters of UTF-8 text; false when the text is not well-formed UTF-8.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& chars);

// A host name (UTF-8) as the screen shows it, one code page 850 byte per character; a
// character the code page lacks becomes "?", and a name that is not UTF-8 is kept byte for
// byte.
std::string HostNameToCp850(const std::string& name);
