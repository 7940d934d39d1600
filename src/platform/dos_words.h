#pragma once
// The words of a command line as the command interpreter reads them, shared by the
// interpreter itself and by the shell where it must know beforehand what a line will give.

#include <string>
#include <vector>

// Between double quotes "^" and two hexadecimal digits stand for that byte: the way the shell
// writes a quote, CR, LF, Ctrl+Z or "^" inside a quoted name. Where s[i] starts such an
// escape, appends the byte to out, steps i past it and returns true; otherwise false.
bool DecodeEscape(const std::string& s, size_t& i, std::string& out);

// The words of tail, apart at any run of the separators outside double quotes. Quotes group;
// they stay in the word when keepQuotes, else they go and between them "^" and two
// hexadecimal digits stand for that byte.
std::vector<std::string> SplitCommandWords(const std::string& tail, bool keepQuotes,
                                           const char* separators);
