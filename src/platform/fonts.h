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
  // Pen-down segments as x1, y1, x2, y2.
  std::vector<int8_t> segments;
};

struct StrokeFont {
  StrokeGlyph glyphs[kLastStrokeChar - kFirstStrokeChar + 1];
  int top = 0;       // the ascender line: the top of the character cell
  int baseline = 0;  // the bottom of the cell; descenders hang below it
  // Pixels per font unit at size 4 (the 1:1 user scale), across and down the text.
  double scaleX = 1, scaleY = 1;
  unsigned id = 0;  // different for every font loaded, so drawing caches can tell them apart
};

// Parses the text of a .jhf file holding glyphs for characters 32 upwards in order
// (at least 32..126; more are ignored). False when the text is not such a file.
bool ParseJhf(const std::string& text, StrokeFont& font);

// The file the stroked font 1..4 is read from, as error messages name it ("rowmant.jhf"...).
std::string StrokeFontFileName(int font);

// The stroked font 1..4, loaded on first use from ZORPLEX_FONT_DIR when that is set, else
// from the Hershey font folder. Null when it cannot be loaded; errorCode is then
// grFontNotFound (no readable file) or grInvalidFont (a file that does not parse). A
// failed load is tried again on the next call.
const StrokeFont* LoadStrokeFont(int font, int& errorCode);

// Forgets the loaded fonts, so that tests can change ZORPLEX_FONT_DIR.
void ResetStrokeFontsForTests();
