#include "platform/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/cp850.h"
#include "platform/graph_types.h"
#include "platform/test_seams.h"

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

const StrokeGlyph& Glyph(const StrokeFont& font, char c) {
  return font.glyphs[static_cast<unsigned char>(c) - kFirstStrokeChar];
}

// The bounding box of segment ends.
struct Box {
  float x1 = 1e9f, y1 = 1e9f, x2 = -1e9f, y2 = -1e9f;
  bool Empty() const { return x1 > x2; }
  void Add(float x, float y) {
    x1 = std::min(x1, x), x2 = std::max(x2, x);
    y1 = std::min(y1, y), y2 = std::max(y2, y);
  }
};

Box InkOf(const std::vector<float>& s) {
  Box b;
  for (size_t i = 0; i + 1 < s.size(); i += 2) b.Add(s[i], s[i + 1]);
  return b;
}

// The cell's top is the highest point of the letters and digits, its bottom the foot of
// "H"; both in font units.
void MeasureCell(StrokeFont& font) {
  float top = 0;
  auto consider = [&](int c) { top = std::min(top, InkOf(Glyph(font, char(c)).segments).y1); };
  for (int c = 'A'; c <= 'Z'; ++c) consider(c);
  for (int c = 'a'; c <= 'z'; ++c) consider(c);
  for (int c = '0'; c <= '9'; ++c) consider(c);
  Box h = InkOf(Glyph(font, 'H').segments);
  int baseline = h.Empty() ? 0 : std::max(0, static_cast<int>(h.y2));
  font.top = static_cast<int>(top);
  font.baseline = baseline > font.top ? baseline : font.top + 1;
}

// Accents are placed on the lines of the font's own letters: the top of "x" for small
// letters, the top of "H" for capitals.
struct Lines {
  float xTop, capTop, baseline;
};

// The segments of glyph c that the keep test accepts for both ends.
template <class Keep>
std::vector<float> SegmentsOf(const StrokeFont& font, char c, Keep keep) {
  const std::vector<float>& s = Glyph(font, c).segments;
  std::vector<float> out;
  for (size_t i = 0; i + 3 < s.size(); i += 4)
    if (keep(s[i], s[i + 1], s[i + 2], s[i + 3])) out.insert(out.end(), &s[i], &s[i] + 4);
  return out;
}

// "i" without its dot: the strokes lying wholly above the small letters' top are left out.
std::vector<float> DotlessI(const StrokeFont& font, const Lines& lines) {
  return SegmentsOf(font, 'i', [&](float, float y1, float, float y2) {
    return y1 >= lines.xTop - 1 || y2 >= lines.xTop - 1;
  });
}

// Appends the strokes s, moved and scaled so that their ink box is centred on cx and its
// top edge (or, when byTop is false, its bottom edge) lies on y.
void Place(std::vector<float>& out, const std::vector<float>& s, float cx, float y, bool byTop,
           float scaleX, float scaleY) {
  Box b = InkOf(s);
  if (b.Empty()) return;
  float mx = (b.x1 + b.x2) / 2, edge = byTop ? b.y1 : b.y2;
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    out.push_back(cx + (s[i] - mx) * scaleX);
    out.push_back(y + (s[i + 1] - edge) * scaleY);
  }
}

// The scale that makes box b fit into w x h, its shape kept.
float FitScale(const Box& b, float w, float h) {
  float bw = std::max(b.x2 - b.x1, 0.5f), bh = std::max(b.y2 - b.y1, 0.5f);
  return std::min(w / bw, h / bh);
}

// The accent's strokes added to letter, which is centred on cx and has its top at top.
// Sizes are in font units, for letters 21 units tall as the Hershey fonts draw them.
void AddAccent(StrokeGlyph& letter, const StrokeFont& font, Accent accent, bool capital, float cx,
               float top, const Lines& lines) {
  const float k = capital ? 0.8f : 1.0f;  // capitals leave less room above them
  const float bottom = top - 2.5f;
  std::vector<float>& out = letter.segments;
  auto all = [](float, float, float, float) { return true; };
  switch (accent) {
    case Accent::Acute:
    case Accent::Grave: {
      // The apostrophe, leant over to the right for an acute; turned over left to right it
      // is a grave.
      std::vector<float> s = SegmentsOf(font, '\'', all);
      Box b = InkOf(s);
      if (b.Empty()) break;
      for (size_t i = 0; i + 1 < s.size(); i += 2) s[i] += (b.y2 - s[i + 1]) * 0.8f;
      float scale = FitScale(InkOf(s), 5, 5 * k);
      Place(out, s, cx, bottom, false, accent == Accent::Grave ? -scale : scale, scale);
      break;
    }
    case Accent::Circumflex: {
      // The caret of some fonts is an arrow: its upright is left out.
      std::vector<float> s = SegmentsOf(font, '^', [](float x1, float y1, float x2, float y2) {
        return x1 != x2 || std::abs(y2 - y1) < 2;
      });
      Box b = InkOf(s);
      if (b.Empty()) break;
      Place(out, s, cx, bottom, false, 8 / std::max(b.x2 - b.x1, 1.0f),
            4 * k / std::max(b.y2 - b.y1, 1.0f));
      break;
    }
    case Accent::Tilde: {
      std::vector<float> s = SegmentsOf(font, '~', all);
      Box b = InkOf(s);
      if (b.Empty()) break;
      Place(out, s, cx, bottom, false, 9 / std::max(b.x2 - b.x1, 1.0f),
            3 * k / std::max(b.y2 - b.y1, 1.0f));
      break;
    }
    case Accent::Ring: {
      std::vector<float> s = SegmentsOf(font, 'o', all);
      float scale = FitScale(InkOf(s), 5 * k, 5 * k);
      Place(out, s, cx, bottom, false, scale, scale);
      break;
    }
    case Accent::Dieresis: {
      // Two full stops, as large as the font's own.
      std::vector<float> s = SegmentsOf(font, '.', all);
      float scale = std::min(1.0f, FitScale(InkOf(s), 3, 3 * k));
      for (float side : {-1.0f, 1.0f}) Place(out, s, cx + side * 3.5f, bottom, false, scale, scale);
      break;
    }
    case Accent::Cedilla: {
      // A comma hung from the foot of the letter, its head on the foot's stroke.
      std::vector<float> s = SegmentsOf(font, ',', all);
      Place(out, s, cx, lines.baseline, true, 1, 1);
      break;
    }
    case Accent::None:
      break;
  }
}

void ComposeLetters(StrokeFont& font) {
  Box x = InkOf(Glyph(font, 'x').segments), h = InkOf(Glyph(font, 'H').segments);
  Lines lines{x.Empty() ? font.top / 2.0f : x.y1, h.Empty() ? float(font.top) : h.y1,
              float(font.baseline)};
  for (int c = 128; c < 256; ++c) {
    char base;
    Accent accent;
    if (!Cp850LetterParts(static_cast<unsigned char>(c), base, accent)) continue;
    StrokeGlyph letter = Glyph(font, base);
    if (base == 'i') letter.segments = DotlessI(font, lines);
    if (accent != Accent::None) {
      bool capital = base >= 'A' && base <= 'Z';
      // Centred over the letter's body, without a descender's tail.
      Box body;
      const std::vector<float>& s = letter.segments;
      for (size_t i = 0; i + 1 < s.size(); i += 2)
        if (s[i + 1] <= lines.baseline) body.Add(s[i], s[i + 1]);
      float cx = body.Empty() ? (letter.left + letter.right) / 2.0f : (body.x1 + body.x2) / 2;
      float top = std::min(capital ? lines.capTop : lines.xTop, body.Empty() ? 0 : body.y1);
      AddAccent(letter, font, accent, capital, cx, top, lines);
    }
    font.composed[c - 128] = std::move(letter);
    font.isComposed[c - 128] = true;
  }
}

void MeasureOverhang(StrokeFont& font) {
  double most = BitmapDotUnits(font);  // the bitmap glyphs' eighth row
  auto consider = [&](const StrokeGlyph& g) {
    Box b = InkOf(g.segments);
    if (b.Empty()) return;
    most = std::max({most, double(font.top - b.y1), double(b.y2 - font.baseline),
                     double(g.left - b.x1), double(b.x2 - g.right)});
  };
  for (const StrokeGlyph& g : font.glyphs) consider(g);
  for (const StrokeGlyph& g : font.composed) consider(g);
  font.overhang = most;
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
        for (size_t m = 0; m < 4; ++m) g.segments.push_back(static_cast<float>(stroke[k + m]));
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
  ComposeLetters(font);
  MeasureOverhang(font);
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
