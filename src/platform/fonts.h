#pragma once
// The device's fonts: the 8 x 8 bitmap font compiled into the program, and the stroked
// fonts read from Hershey font files (.jhf) the first time they are used. Internal to the
// platform; the rest of the program reaches text through platform/graph.h.

#include <cstdint>
#include <string>
#include <vector>

// 256 glyphs of 8 row bytes, code page 850, the leftmost pixel in the top bit of a row.
extern const unsigned char kBitmapFont8x8[256 * 8];

constexpr int kFirstStrokeChar = 32;
constexpr int kLastStrokeChar = 126;

// One glyph in font units: x grows to the right, y downwards, from the glyph's centre.
struct StrokeGlyph {
  int left = 0, right = 0;  // the advance is right - left
  // Pen-down segments as x1, y1, x2, y2. Read glyphs lie on whole units; the accents of
  // composed letters are scaled and fall between them.
  std::vector<float> segments;
};

struct StrokeFont {
  StrokeGlyph glyphs[kLastStrokeChar - kFirstStrokeChar + 1];
  // Characters 128..255 written with a letter of the font (see Cp850LetterParts): the
  // base letter with an accent made of the font's own strokes.
  StrokeGlyph composed[128];
  bool isComposed[128] = {};
  int top = 0;       // the ascender line: the top of the character cell
  int baseline = 0;  // the bottom of the cell; descenders hang below it
  // How far any glyph's strokes, or a bitmap glyph's dots, reach beyond the cell (top to
  // baseline, across the advance), in font units.
  double overhang = 0;
  // Pixels per font unit at size 4 (the 1:1 user scale), across and down the text.
  double scaleX = 1, scaleY = 1;
  unsigned id = 0;  // different for every font loaded, so drawing caches can tell them apart
};

// The stroked glyph of code page 850 character c, or null when the font shows c as the
// bitmap font's glyph (BitmapDotUnits). Inline, as text drawing asks for every character.
inline const StrokeGlyph* FindStrokeGlyph(const StrokeFont& font, unsigned char c) {
  if (c >= kFirstStrokeChar && c <= kLastStrokeChar) return &font.glyphs[c - kFirstStrokeChar];
  if (c >= 128 && font.isComposed[c - 128]) return &font.composed[c - 128];
  return nullptr;
}

// Characters without a stroked glyph are the bitmap font's 8 x 8 glyphs, scaled so that
// seven rows of dots fill the cell from its top to the baseline (the eighth hangs below,
// as descenders do); a dot is as wide as it is tall in font units.
inline double BitmapDotUnits(const StrokeFont& font) { return (font.baseline - font.top) / 7.0; }

// Parses the text of a .jhf file holding glyphs for characters 32 upwards in order
// (at least 32..126; more are ignored), and composes the accented letters from them.
// False when the text is not such a file.
bool ParseJhf(const std::string& text, StrokeFont& font);

// The file the stroked font 1..4 is read from, as error messages name it ("rowmant.jhf"...).
std::string StrokeFontFileName(int font);

// The stroked font 1..4, loaded on first use from ZORPLEX_FONT_DIR when that is set, else
// from the Hershey font folder. Null when it cannot be loaded; errorCode is then
// grFontNotFound (no readable file) or grInvalidFont (a file that does not parse). A
// failed load is tried again on the next call.
const StrokeFont* LoadStrokeFont(int font, int& errorCode);
