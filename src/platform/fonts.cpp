#include "platform/fonts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/graph.h"

#ifndef ZORPLEX_HERSHEY_DIR
#define ZORPLEX_HERSHEY_DIR "/usr/share/hershey-fonts"
#endif

namespace {

struct FontSource {
  const char* file;       // the Hershey file, also named by error messages
  double scaleX, scaleY;  // pixels per font unit at size 4
};

// Hershey capitals are 21 units tall and a typical letter advances about 18-20 units.
// Small is sized so that a letter advances about 6 pixels and a line with descenders fits
// a 19-pixel band; the others get capitals about 18 pixels tall.
const FontSource kSources[5] = {
    {nullptr, 0, 0},
    {"rowmant.jhf", 0.86, 0.86},
    {"rowmans.jhf", 0.34, 0.42},
    {"futuram.jhf", 0.86, 0.86},
    {"gothgbt.jhf", 0.86, 0.86},
};

std::unique_ptr<StrokeFont> gLoaded[5];
unsigned gLoadCount = 0;

bool ReadText(const std::string& path, std::string& text) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

std::string FontDir() {
  const char* env = std::getenv("ZORPLEX_FONT_DIR");
  return env && *env ? env : ZORPLEX_HERSHEY_DIR;
}

bool IsCoordinate(char c) { return c >= '!' && c <= '~'; }

// The cell's top is the highest point of the letters and digits, its bottom the foot of
// "H"; both in font units.
void MeasureCell(StrokeFont& font) {
  int top = 0;
  auto consider = [&](int c) {
    const std::vector<int8_t>& s = font.glyphs[c - kFirstStrokeChar].segments;
    for (size_t i = 0; i + 3 < s.size(); i += 4)
      top = std::min({top, int{s[i + 1]}, int{s[i + 3]}});
  };
  for (int c = 'A'; c <= 'Z'; ++c) consider(c);
  for (int c = 'a'; c <= 'z'; ++c) consider(c);
  for (int c = '0'; c <= '9'; ++c) consider(c);
  int baseline = 0;
  const std::vector<int8_t>& h = font.glyphs['H' - kFirstStrokeChar].segments;
  for (size_t i = 0; i + 3 < h.size(); i += 4)
    baseline = std::max({baseline, int{h[i + 1]}, int{h[i + 3]}});
  font.top = top;
  font.baseline = baseline > top ? baseline : top + 1;
}

}  // namespace

bool ParseJhf(const std::string& text, StrokeFont& font) {
  size_t pos = 0;
  // Long glyphs may be wrapped onto continuation lines, so line ends inside the
  // coordinate pairs are skipped rather than taken as the end of a glyph.
  auto nextChar = [&](char& c) {
    while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
    if (pos >= text.size()) return false;
    c = text[pos++];
    return true;
  };
  for (int c = kFirstStrokeChar; c <= kLastStrokeChar; ++c) {
    char header[8];
    for (char& h : header)
      if (!nextChar(h)) return false;
    int count = 0;
    bool digits = false;
    for (int i = 5; i < 8; ++i) {
      if (header[i] == ' ' && !digits) continue;
      if (header[i] < '0' || header[i] > '9') return false;
      count = count * 10 + (header[i] - '0');
      digits = true;
    }
    if (count < 1) return false;
    StrokeGlyph& g = font.glyphs[c - kFirstStrokeChar];
    g = StrokeGlyph{};
    char l, r;
    if (!nextChar(l) || !nextChar(r) || !IsCoordinate(l) || !IsCoordinate(r)) return false;
    g.left = l - 'R';
    g.right = r - 'R';
    std::vector<int> stroke;  // x, y pairs of the polyline being read
    auto endStroke = [&] {
      if (stroke.size() == 2) {
        // A lone vertex is a dot.
        stroke.push_back(stroke[0]);
        stroke.push_back(stroke[1]);
      }
      for (size_t k = 0; k + 3 < stroke.size(); k += 2)
        for (size_t m = 0; m < 4; ++m) g.segments.push_back(static_cast<int8_t>(stroke[k + m]));
      stroke.clear();
    };
    for (int i = 1; i < count; ++i) {
      char cx, cy;
      if (!nextChar(cx) || !nextChar(cy)) return false;
      if (cx == ' ' && cy == 'R') {
        endStroke();
        continue;
      }
      if (!IsCoordinate(cx) || !IsCoordinate(cy)) return false;
      stroke.push_back(cx - 'R');
      stroke.push_back(cy - 'R');
    }
    endStroke();
    // Skip the rest of the line, so a glyph line with trailing blanks does not shift
    // the next header.
    while (pos < text.size() && text[pos] != '\n') {
      if (text[pos] != ' ' && text[pos] != '\r') break;
      ++pos;
    }
  }
  MeasureCell(font);
  return true;
}

std::string StrokeFontFileName(int font) {
  if (font < 1 || font > 4) return {};
  return kSources[font].file;
}

const StrokeFont* LoadStrokeFont(int font, int& errorCode) {
  errorCode = grOk;
  if (font < 1 || font > 4) {
    errorCode = grInvalidFontNum;
    return nullptr;
  }
  if (gLoaded[font]) return gLoaded[font].get();
  std::string text;
  if (!ReadText(FontDir() + "/" + kSources[font].file, text)) {
    errorCode = grFontNotFound;
    return nullptr;
  }
  auto loaded = std::make_unique<StrokeFont>();
  if (!ParseJhf(text, *loaded)) {
    errorCode = grInvalidFont;
    return nullptr;
  }
  loaded->scaleX = kSources[font].scaleX;
  loaded->scaleY = kSources[font].scaleY;
  loaded->id = ++gLoadCount;
  gLoaded[font] = std::move(loaded);
  return gLoaded[font].get();
}

void ResetStrokeFontsForTests() {
  for (auto& f : gLoaded) f.reset();
}
