/*
 * Converts between UTF-8, Unicode and code page 850 bytes, with one table of the page's upper half
 * serving both directions. Cp850LetterParts indexes that table by byte and looks the resulting
 * character up in a second table of base letters and accents; UnicodeToCp850 searches the same
 * table backwards. HostNameToCp850 chains the steps for a whole string: DecodeUtf8 first, then
 * UnicodeToCp850 for each character. The functions share only constant tables, so they can be
 * called in any order.
 */
#include "platform/cp850.h"

namespace {

// The upper half of the code page: kUpperHalf[i] is the character of byte 128 + i.
constexpr char32_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// One row of the split table, keyed by the Unicode character rather than by the code page byte.
struct LetterParts {
  char32_t letter;
  char base;
  Accent accent;
};

// Searched from start to end, so the order of rows carries no meaning. A character without a row,
// such as U+00D8 or U+00DF, makes Cp850LetterParts return false.
constexpr LetterParts kLetterParts[] = {
    {0x00C0, 'A', Accent::Grave},      {0x00C1, 'A', Accent::Acute},
    {0x00C2, 'A', Accent::Circumflex}, {0x00C3, 'A', Accent::Tilde},
    {0x00C4, 'A', Accent::Dieresis},   {0x00C5, 'A', Accent::Ring},
    {0x00C7, 'C', Accent::Cedilla},    {0x00C8, 'E', Accent::Grave},
    {0x00C9, 'E', Accent::Acute},      {0x00CA, 'E', Accent::Circumflex},
    {0x00CB, 'E', Accent::Dieresis},   {0x00CC, 'I', Accent::Grave},
    {0x00CD, 'I', Accent::Acute},      {0x00CE, 'I', Accent::Circumflex},
    {0x00CF, 'I', Accent::Dieresis},   {0x00D1, 'N', Accent::Tilde},
    {0x00D2, 'O', Accent::Grave},      {0x00D3, 'O', Accent::Acute},
    {0x00D4, 'O', Accent::Circumflex}, {0x00D5, 'O', Accent::Tilde},
    {0x00D6, 'O', Accent::Dieresis},   {0x00D9, 'U', Accent::Grave},
    {0x00DA, 'U', Accent::Acute},      {0x00DB, 'U', Accent::Circumflex},
    {0x00DC, 'U', Accent::Dieresis},   {0x00DD, 'Y', Accent::Acute},
    {0x00E0, 'a', Accent::Grave},      {0x00E1, 'a', Accent::Acute},
    {0x00E2, 'a', Accent::Circumflex}, {0x00E3, 'a', Accent::Tilde},
    {0x00E4, 'a', Accent::Dieresis},   {0x00E5, 'a', Accent::Ring},
    {0x00E7, 'c', Accent::Cedilla},    {0x00E8, 'e', Accent::Grave},
    {0x00E9, 'e', Accent::Acute},      {0x00EA, 'e', Accent::Circumflex},
    {0x00EB, 'e', Accent::Dieresis},   {0x00EC, 'i', Accent::Grave},
    {0x00ED, 'i', Accent::Acute},      {0x00EE, 'i', Accent::Circumflex},
    {0x00EF, 'i', Accent::Dieresis},   {0x00F1, 'n', Accent::Tilde},
    {0x00F2, 'o', Accent::Grave},      {0x00F3, 'o', Accent::Acute},
    {0x00F4, 'o', Accent::Circumflex}, {0x00F5, 'o', Accent::Tilde},
    {0x00F6, 'o', Accent::Dieresis},   {0x00F9, 'u', Accent::Grave},
    {0x00FA, 'u', Accent::Acute},      {0x00FB, 'u', Accent::Circumflex},
    {0x00FC, 'u', Accent::Dieresis},   {0x00FD, 'y', Accent::Acute},
    {0x00FF, 'y', Accent::Dieresis},   {0x0131, 'i', Accent::None},
    {0x00A0, ' ', Accent::None},       {0x00AD, '-', Accent::None},
};

}  // namespace

// On false, base and accent keep the values the caller gave them. Byte 130 shows the path:
// kUpperHalf[2] is U+00E9, whose row gives 'e' and Accent::Acute.
bool Cp850LetterParts(unsigned char c, char& base, Accent& accent) {
  // Also keeps the index c - 128 below from going negative.
  if (c < 128) return false;
  for (const LetterParts& p : kLetterParts)
    if (p.letter == kUpperHalf[c - 128]) {
      base = p.base;
      accent = p.accent;
      return true;
    }
  return false;
}

int UnicodeToCp850(char32_t c) {
  if (c < 128) return static_cast<int>(c);
  // The index found is the byte less 128: U+00E9 sits at index 2 and gives 130. U+0080 to U+009F
  // are not in the table and give -1.
  for (int i = 0; i < 128; ++i)
    if (kUpperHalf[i] == c) return 128 + i;
  return -1;
}

// After a false return, chars may still hold the characters decoded before the bad sequence, so
// use it only on true. Empty text succeeds with no characters.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& chars) {
  chars.clear();
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    int extra;
    char32_t c;
    if (b < 0x80) {
      extra = 0;
      // Lead bytes 0x80 to 0xC1 match no branch: they are continuation bytes, or could only start
      // an overlong two-byte form. That is why the later overlong check covers just extra 2 and 3.
      c = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      c = b & 0x07;
    } else {
      return false;
    }
    // The last byte of the sequence is at i + extra, so this must come before the loop that reads
    // text[i + k]. A lone 0xC3 at the end fails here: i + 1 equals the size.
    if (i + static_cast<size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      // Each continuation byte adds six low bits: C3 A9 starts as 0x03 and becomes 0xC0 | 0x29 =
      // 0xE9.
      c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not characters.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return false;
    chars.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

std::string HostNameToCp850(const std::string& name) {
  std::vector<char32_t> chars;
  if (!DecodeUtf8(name, chars)) return name;
  std::string shown;
  for (char32_t c : chars) {
    int b = UnicodeToCp850(c);
    // The test for -1 is made on the int, since bytes from 128 up can turn negative once cast to
    // char.
    shown += b < 0 ? '?' : static_cast<char>(b);
  }
  return shown;
}
