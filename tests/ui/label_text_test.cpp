// Button labels beyond ASCII on the real program: code page 850 letters show in every
// stroked font, in both orientations.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/headless.h"

namespace {

constexpr int kInk = 14;  // the labels' colour, on blue buttons
constexpr int kFace = 1;

struct Rect {
  int x1, y1, x2, y2;  // pixels, inclusive
};

// Fonts 1..4 horizontal, then vertical, below the standard buttons, each label at size 4.
std::vector<ButtonRecord> LabelButtons(const std::string& label) {
  std::vector<ButtonRecord> v = fixtures::StandardButtons();
  for (int i = 0; i < 8; ++i) {
    bool vertical = i >= 4;
    int k = i % 4;
    ButtonRecord r = vertical ? fixtures::Button("noaction", 560 + 105 * k, 250, 640 + 105 * k, 950,
                                                 label, kFace, kInk)
                              : fixtures::Button("noaction", 20, 250 + 170 * k, 520, 380 + 170 * k,
                                                 label, kFace, kInk);
    r.Font = static_cast<uint8_t>(k + 1);
    r.Orientation = vertical ? 1 : 0;
    r.TextX = static_cast<int16_t>(r.X1 + (vertical ? 30 : 15));
    r.TextY = static_cast<int16_t>(r.Y1 + (vertical ? 60 : 45));
    v.push_back(r);
  }
  return v;
}

// The inside of button i's face, short of the change box at its upper right corner: the
// label runs beside it or below it.
Rect Inside(int i) {
  ButtonRecord r = LabelButtons("")[5 + i];
  bool vertical = i >= 4;
  return {harness::Sx(r.X1) + 4, harness::Sy(r.Y1) + (vertical ? 20 : 4),
          harness::Sx(r.X2) - (vertical ? 4 : 20), harness::Sy(r.Y2) - 4};
}

harness::Image Shot(const std::string& label) {
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(LabelButtons(label)));
  harness::RunResult r = harness::RunZorplex(dir.path(), "snap s.png\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  return harness::LoadPng(dir / "s.png");
}

bool Inked(const harness::Image& shot, int x, int y) {
  return shot.at(x, y) == harness::Colour(kInk);
}

}  // namespace

// Every accented letter is drawn as its base letter with more ink: the label shows all the
// pixels of the same label written without accents, and an accent over each letter.
TEST(LabelText, AccentedLettersShowTheirBaseLettersAndAccents) {
  // In code page 850: "Müll Ärger éèêëç" and the same without accents.
  const std::string accented = "M\x81ll \x8Erger \x82\x8A\x88\x89\x87";
  const std::string plain = "Mull Arger eeeec";
  harness::Image a = Shot(accented), b = Shot(plain);
  ASSERT_EQ(a.width, kScreenWidthPx);
  ASSERT_EQ(b.width, kScreenWidthPx);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("font " + std::to_string(i % 4 + 1) + (i >= 4 ? " vertical" : " horizontal"));
    Rect in = Inside(i);
    int plainInk = 0, accentInk = 0;
    for (int y = in.y1; y <= in.y2; ++y)
      for (int x = in.x1; x <= in.x2; ++x) {
        if (Inked(b, x, y)) {
          ++plainInk;
          ASSERT_TRUE(Inked(a, x, y))
              << "a pixel of the base letters is missing at " << x << "," << y;
        } else if (Inked(a, x, y)) {
          ++accentInk;
        }
      }
    EXPECT_GT(plainInk, 100);
    // Seven accents of a few pixels each, even in the small font.
    EXPECT_GE(accentInk, 7 * 2);
  }
}

// Characters without a letter of their own (here the full block) are the bitmap font's
// glyph scaled to the label: a solid bar as long as the text and about as tall as a capital.
TEST(LabelText, OtherCharactersShowTheBitmapGlyphScaled) {
  const std::string blocks = "\xDB\xDB\xDB\xDB";
  harness::Image shot = Shot(blocks);
  ASSERT_EQ(shot.width, kScreenWidthPx);
  harness::StartHeadlessGraphics();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("font " + std::to_string(i % 4 + 1) + (i >= 4 ? " vertical" : " horizontal"));
    SetTextStyle(i % 4 + 1, i >= 4 ? 1 : 0, 4);
    const int length = TextWidth(blocks), height = TextHeight(blocks);
    Rect in = Inside(i);
    int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1, count = 0;
    for (int y = in.y1; y <= in.y2; ++y)
      for (int x = in.x1; x <= in.x2; ++x)
        if (Inked(shot, x, y)) {
          ++count;
          x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        }
    ASSERT_GT(count, 0);
    EXPECT_EQ(count, (x2 - x1 + 1) * (y2 - y1 + 1)) << "a bar without holes";
    int along = i >= 4 ? y2 - y1 + 1 : x2 - x1 + 1, across = i >= 4 ? x2 - x1 + 1 : y2 - y1 + 1;
    EXPECT_EQ(along, length);
    EXPECT_GE(across, height);
    EXPECT_LE(across, height * 5 / 4);
  }
  CloseGraph();
}
