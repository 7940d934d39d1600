// Stroked text beyond ASCII: accented letters made of the font's own strokes, the other
// code page 850 characters as the bitmap font's glyphs scaled; and clipping at and far
// beyond the screen's edges.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp850.h"
#include "platform/graph.h"

namespace {

constexpr int kW = kScreenWidthPx;
constexpr int kH = kScreenHeightPx;

std::vector<uint8_t> Screen() {
  return std::vector<uint8_t>(Framebuffer(), Framebuffer() + kW * kH);
}

void ClearAll() {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  SetFillStyle(1, 0);
  Bar(0, 0, GetMaxX(), GetMaxY());
}

// The screen as it is when the picture is moved by (dx, dy): what moves off is lost and
// what comes in is black.
std::vector<uint8_t> Shifted(const std::vector<uint8_t>& screen, int dx, int dy) {
  std::vector<uint8_t> out(screen.size(), 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int sx = x - dx, sy = y - dy;
      if (sx >= 0 && sx < kW && sy >= 0 && sy < kH) out[y * kW + x] = screen[sy * kW + sx];
    }
  return out;
}

// Code page 850 bytes of UTF-8 text.
std::string Cp850(const std::string& utf8) {
  std::vector<char32_t> chars;
  EXPECT_TRUE(DecodeUtf8(utf8, chars)) << utf8;
  std::string out;
  for (char32_t c : chars) {
    int b = UnicodeToCp850(c);
    EXPECT_GE(b, 0) << utf8;
    out += static_cast<char>(b);
  }
  return out;
}

// A lit pixel in the text's own axes: along the text and down from the tops of its
// characters. Vertical text reads upwards with the tops of its characters to the left.
struct TextPoint {
  int along, down;
};

std::vector<TextPoint> Ink(int direction, int colour = 15) {
  std::vector<TextPoint> out;
  const uint8_t* fb = Framebuffer();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (fb[y * kW + x] == colour)
        out.push_back(direction == 1 ? TextPoint{-y, x} : TextPoint{x, y});
  return out;
}

struct Extent {
  int along1 = INT_MAX, down1 = INT_MAX, along2 = INT_MIN, down2 = INT_MIN;
  bool Empty() const { return along1 > along2; }
};

Extent ExtentOf(const std::vector<TextPoint>& ink) {
  Extent e;
  for (const TextPoint& p : ink) {
    e.along1 = std::min(e.along1, p.along), e.along2 = std::max(e.along2, p.along);
    e.down1 = std::min(e.down1, p.down), e.down2 = std::max(e.down2, p.down);
  }
  return e;
}

class StrokedText : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphWithoutInput();
    GraphResult();
  }
};

// The ink of text drawn alone on a cleared screen, from its top left.
std::vector<TextPoint> Drawn(int font, int direction, int size, const std::string& text) {
  ClearAll();
  SetTextStyle(font, direction, size);
  SetTextJustify(0, 2);
  SetColor(15);
  OutTextXY(200, 200, text);
  return Ink(direction);
}

enum Place { kAbove, kBelow };

TEST_F(StrokedText, AccentedLettersAreTheirBaseLetterWithAnAccent) {
  struct Case {
    const char* letter;
    const char* base;
    Place accent;
  };
  // Every accented i is made on the dotless i, which is "i" without its dot.
  const Case cases[] = {
      {"Á", "A", kAbove}, {"À", "A", kAbove}, {"Â", "A", kAbove}, {"Ã", "A", kAbove},
      {"Ä", "A", kAbove}, {"Å", "A", kAbove}, {"Ç", "C", kBelow}, {"É", "E", kAbove},
      {"È", "E", kAbove}, {"Ê", "E", kAbove}, {"Ë", "E", kAbove}, {"Í", "I", kAbove},
      {"Ì", "I", kAbove}, {"Î", "I", kAbove}, {"Ï", "I", kAbove}, {"Ñ", "N", kAbove},
      {"Ó", "O", kAbove}, {"Ò", "O", kAbove}, {"Ô", "O", kAbove}, {"Õ", "O", kAbove},
      {"Ö", "O", kAbove}, {"Ú", "U", kAbove}, {"Ù", "U", kAbove}, {"Û", "U", kAbove},
      {"Ü", "U", kAbove}, {"Ý", "Y", kAbove}, {"á", "a", kAbove}, {"à", "a", kAbove},
      {"â", "a", kAbove}, {"ã", "a", kAbove}, {"ä", "a", kAbove}, {"å", "a", kAbove},
      {"ç", "c", kBelow}, {"é", "e", kAbove}, {"è", "e", kAbove}, {"ê", "e", kAbove},
      {"ë", "e", kAbove}, {"í", "ı", kAbove}, {"ì", "ı", kAbove}, {"î", "ı", kAbove},
      {"ï", "ı", kAbove}, {"ñ", "n", kAbove}, {"ó", "o", kAbove}, {"ò", "o", kAbove},
      {"ô", "o", kAbove}, {"õ", "o", kAbove}, {"ö", "o", kAbove}, {"ú", "u", kAbove},
      {"ù", "u", kAbove}, {"û", "u", kAbove}, {"ü", "u", kAbove}, {"ý", "y", kAbove},
      {"ÿ", "y", kAbove},
  };
  for (int font = 1; font <= 4; ++font)
    for (int direction = 0; direction <= 1; ++direction)
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.letter) + " font " + std::to_string(font) + " direction " +
                     std::to_string(direction));
        const std::string letter = Cp850(c.letter), base = Cp850(c.base);
        SetTextStyle(font, direction, 4);
        ASSERT_EQ(GraphResult(), grOk);
        EXPECT_EQ(TextWidth(letter), TextWidth(base));
        const std::vector<TextPoint> baseInk = Drawn(font, direction, 4, base);
        const std::vector<TextPoint> letterInk = Drawn(font, direction, 4, letter);
        ASSERT_FALSE(baseInk.empty());
        const Extent b = ExtentOf(baseInk);
        // Every pixel of the base letter is drawn, and the accent's pixels besides.
        std::vector<uint8_t> lit(kW * kH, 0);
        for (const TextPoint& p : letterInk)
          lit[(direction == 1 ? -p.along : p.down) * kW + (direction == 1 ? p.down : p.along)] = 1;
        for (const TextPoint& p : baseInk)
          ASSERT_TRUE(
              lit[(direction == 1 ? -p.along : p.down) * kW + (direction == 1 ? p.down : p.along)])
              << "base pixel " << p.along << "," << p.down << " missing";
        std::vector<TextPoint> accent;
        for (const TextPoint& p : letterInk) {
          bool inBase = false;
          for (const TextPoint& q : baseInk) inBase |= q.along == p.along && q.down == p.down;
          if (!inBase) accent.push_back(p);
        }
        if (accent.size() < 3) {
          ADD_FAILURE() << "no accent";
          continue;
        }
        const Extent a = ExtentOf(accent);
        if (c.accent == kAbove) {
          EXPECT_LT(a.down2, b.down1) << "the accent stands above the letter";
        } else {
          EXPECT_GT(a.down2, b.down2) << "the cedilla hangs below the letter";
          EXPECT_GT(a.down1, (b.down1 + b.down2) / 2);
        }
        int middle = (a.along1 + a.along2) / 2;
        // A letter one pixel wide may have its accent's middle a pixel beside it.
        EXPECT_GE(middle, b.along1 - 1) << "the accent is over the letter";
        EXPECT_LE(middle, b.along2 + 1) << "the accent is over the letter";
      }
}

TEST_F(StrokedText, TheDotlessIIsTheIWithoutItsDot) {
  for (int font = 1; font <= 4; ++font) {
    std::vector<TextPoint> i = Drawn(font, 0, 8, "i"), dotless = Drawn(font, 0, 8, Cp850("ı"));
    Extent e = ExtentOf(i), d = ExtentOf(dotless);
    EXPECT_LT(dotless.size(), i.size()) << font;
    EXPECT_EQ(d.down2, e.down2) << font;
    // The dot stood well above the stem's top.
    EXPECT_GT(d.down1 - e.down1, 5) << font;
  }
}

// Text of letters, accented letters and bitmap glyphs is as wide as TextWidth says, in both
// directions, at sizes and user scales, and is justified by that width.
TEST_F(StrokedText, WidthMatchesWhatIsDrawn) {
  const std::string text = Cp850("Üxé ßØ½░█");
  const std::string bases = Cp850("Uxe ßØ½░█");
  struct Style {
    int size, multX, divX, multY, divY;
  };
  const Style styles[] = {{4, 1, 1, 1, 1}, {9, 1, 1, 1, 1}, {4, 2, 1, 3, 2}, {7, 1, 2, 1, 1}};
  for (int font = 1; font <= 4; ++font)
    for (int direction = 0; direction <= 1; ++direction)
      for (const Style& st : styles) {
        SCOPED_TRACE("font " + std::to_string(font) + " direction " + std::to_string(direction) +
                     " size " + std::to_string(st.size) + " scale " + std::to_string(st.multX) +
                     "/" + std::to_string(st.divX) + ", " + std::to_string(st.multY) + "/" +
                     std::to_string(st.divY));
        auto draw = [&](int x, int y, int hJust, int vJust) {
          ClearAll();
          SetTextStyle(font, direction, st.size);
          if (st.multX != 1 || st.divX != 1 || st.multY != 1 || st.divY != 1)
            SetUserCharSize(st.multX, st.divX, st.multY, st.divY);
          SetTextJustify(hJust, vJust);
          SetColor(15);
          OutTextXY(x, y, text);
          return Ink(direction);
        };
        const std::vector<TextPoint> left = draw(200, 100, 0, 2);
        const int w = TextWidth(text);
        EXPECT_EQ(w, TextWidth(bases)) << "an accent takes no room of its own";
        EXPECT_EQ(w, TextWidth(text.substr(0, 4)) + TextWidth(text.substr(4)));
        Extent e = ExtentOf(left);
        ASSERT_FALSE(e.Empty());
        // Along the text from its start: x grows to the right, vertical text runs up from
        // the foot of its box.
        int start = direction == 1 ? -(100 + w) : 200;
        EXPECT_GE(e.along1, start);
        EXPECT_LE(e.along2, start + w);
        EXPECT_GE(e.along2, start + w - 1) << "the full block reaches the end";
        // Centred on the point, or ending on it, the same text stands before the point.
        for (int just : {1, 2}) {
          int shift = just == 1 ? w / 2 : w;
          std::vector<TextPoint> moved = direction == 1 ? draw(200, 100 + shift, 0, 2 - just)
                                                        : draw(200 + shift, 100, just, 2);
          ASSERT_EQ(moved.size(), left.size()) << "justification " << just;
          for (size_t i = 0; i < moved.size(); ++i) {
            ASSERT_EQ(moved[i].along, left[i].along) << "justification " << just;
            ASSERT_EQ(moved[i].down, left[i].down) << "justification " << just;
          }
        }
      }
}

// Characters the fonts have no strokes for are the bitmap font's glyph, each dot a block:
// seven rows of dots span the cell from its top to the baseline, a dot as wide as tall.
TEST_F(StrokedText, OtherCharactersAreTheBitmapGlyphScaled) {
  // Shade, box drawing, a German letter, a fraction, a Latin letter without a base letter,
  // and two of the control pictures the bitmap font has for bytes below 32 and 127.
  const std::string chars = Cp850("░╬ßø½Æ") + "\x01\x7f";
  for (unsigned char ch : chars) {
    ClearAll();
    SetTextStyle(0, 0, 1);
    SetColor(15);
    const std::string text(1, static_cast<char>(ch));
    OutTextXY(0, 0, text);
    bool dots[8][8];
    int count = 0;
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b) count += dots[r][b] = Framebuffer()[r * kW + b] == 15;
    ASSERT_GT(count, 0) << int(ch);
    for (int font = 1; font <= 4; ++font)
      for (int direction = 0; direction <= 1; ++direction) {
        SCOPED_TRACE("character " + std::to_string(ch) + " font " + std::to_string(font) +
                     " direction " + std::to_string(direction));
        ClearAll();
        SetTextStyle(font, direction, 10);
        SetTextJustify(0, 2);
        const int w = TextWidth(text), h = TextHeight(text);
        SetColor(15);
        OutTextXY(100, 100, text);
        // The pixel u along the text and v down from the top of its characters.
        auto at = [&](int u, int v) {
          return direction == 1 ? Framebuffer()[(100 + w - 1 - u) * kW + 100 + v]
                                : Framebuffer()[(100 + v) * kW + 100 + u];
        };
        for (int r = 0; r < 8; ++r)
          for (int b = 0; b < 8; ++b)
            EXPECT_EQ(at((2 * b + 1) * w / 16, (2 * r + 1) * h / 14) == 15, dots[r][b])
                << "dot " << b << "," << r;
        // Nothing beyond the glyph's eight rows and its advance.
        Extent e = ExtentOf(Ink(direction));
        ASSERT_FALSE(e.Empty());
        if (direction == 1) {
          EXPECT_GE(e.down1, 100);
          EXPECT_LE(e.down2, 100 + (8 * h + 6) / 7);
          EXPECT_GE(-e.along2, 100);
          EXPECT_LE(-e.along1, 100 + w - 1);
        } else {
          EXPECT_GE(e.along1, 100);
          EXPECT_LT(e.along2, 100 + w);
          EXPECT_GE(e.down1, 100);
          EXPECT_LE(e.down2, 100 + (8 * h + 6) / 7);
        }
      }
  }
}

// Text that reaches over an edge of the screen shows exactly the part of it that is on the
// screen. Each case slides the text over one edge a pixel at a time, so that every glyph
// crosses the edge at every phase of its bounding box.
TEST_F(StrokedText, TextCrossingAnEdgeShowsItsPartOnTheScreen) {
  struct Case {
    const char* edge;
    int direction, hJust, vJust;
    int x, y;    // a place where the whole text is on the screen
    int dx, dy;  // one pixel of the slide over the edge
    int steps;
  };
  const std::string text = Cp850("Hxgy, ÄL é░ 9000");
  const Case cases[] = {
      // Vertical text reads upwards: its start is below the screen, its end above it.
      {"vertical start below the bottom", 1, 0, 0, 300, 300, 0, 1, 240},
      {"vertical end above the top", 1, 0, 2, 300, 100, 0, -1, 160},
      {"vertical left of the screen", 1, 0, 1, 20, 240, -1, 0, 60},
      {"vertical right of the screen", 1, 2, 1, 620, 240, 1, 0, 60},
      {"horizontal left of the screen", 0, 0, 2, 20, 200, -1, 0, 300},
      {"horizontal right of the screen", 0, 2, 2, 620, 200, 1, 0, 300},
      {"horizontal above the top", 0, 0, 2, 100, 10, 0, -1, 50},
      {"horizontal below the bottom", 0, 0, 0, 100, 470, 0, 1, 50},
  };
  for (const Case& c : cases) {
    SetTextStyle(1, c.direction, 4);
    SetTextJustify(c.hJust, c.vJust);
    ClearAll();
    SetColor(15);
    OutTextXY(c.x, c.y, text);
    const std::vector<uint8_t> whole = Screen();
    for (int step = 1; step <= c.steps; ++step) {
      ClearAll();
      SetColor(15);
      OutTextXY(c.x + step * c.dx, c.y + step * c.dy, text);
      ASSERT_EQ(Screen(), Shifted(whole, step * c.dx, step * c.dy)) << c.edge << ", step " << step;
    }
  }
}

TEST_F(StrokedText, TextFarOutsideTheScreenDrawsNothing) {
  const int far[][2] = {{INT_MIN, 100},     {INT_MAX, 100},     {100, INT_MIN},   {100, INT_MAX},
                        {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {-100000, 240},   {100000, 240},
                        {320, -100000},     {320, 100000},      {INT_MAX - 5, 0}, {0, INT_MAX - 5}};
  for (int font = 1; font <= 4; ++font)
    for (int direction = 0; direction <= 1; ++direction)
      for (int just = 0; just <= 2; ++just)
        for (const auto& p : far) {
          SetTextStyle(font, direction, 10);
          SetTextJustify(just, just);
          SetColor(15);
          OutTextXY(p[0], p[1], "Far away");
          ASSERT_EQ(Screen(), std::vector<uint8_t>(kW * kH, 0))
              << "font " << font << " direction " << direction << " at " << p[0] << "," << p[1];
        }
}

}  // namespace
