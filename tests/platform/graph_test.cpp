/*
 * Drives the drawing library through its public calls and then reads raw screen pixels to check
 * what was drawn. Most tests run on a fixture that restarts graphics and clears the pending error,
 * so each begins from default settings. They commonly draw, compare the result with counted
 * pixels, a bounding box or a snapshot of an earlier drawing, and wipe the screen between rounds.
 * A derived fixture redirects the font folder to check loading and fallback, and a few plain tests
 * cover font parsing and starting or stopping graphics.
 */
#include "platform/graph.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/fonts.h"
#include "platform/input.h"
#include "platform/test_seams.h"
#include "support/harness.h"
#include "support/shots.h"

namespace {

// Where the build takes its stroked fonts from (the Debian package's folder).
const char* const kHersheyDir = "/usr/share/hershey-fonts";

// Takes screen coordinates and ignores the viewport, unlike GetPixel, so it can check what lies
// outside a clip. There is no range check: x and y must be on the screen.
int Px(int x, int y) { return Framebuffer()[y * kScreenWidthPx + x]; }

// The pixels of a screen rectangle, row by row.
std::vector<uint8_t> Region(int x1, int y1, int x2, int y2) {
  // Both corners are included, so a row holds x2 - x1 + 1 entries and pixel (x, y) sits at (y -
  // y1) * width + (x - x1). Region(90, 90, 300, 140), for example, has rows of 211.
  std::vector<uint8_t> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(static_cast<uint8_t>(Px(x, y)));
  return out;
}

// The bounding box of the pixels of colour c; false when there are none.
bool Bounds(int c, int& x1, int& y1, int& x2, int& y2) {
  // The box starts inside out: the minima lie beyond the screen and the maxima at -1. The first
  // match sets all four, and x2 stays -1 when nothing matches, which is what the return value
  // tests.
  x1 = y1 = 1 << 20;
  x2 = y2 = -1;
  for (int y = 0; y < kScreenHeightPx; ++y)
    for (int x = 0; x < kScreenWidthPx; ++x)
      if (Px(x, y) == c)
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  return x2 >= 0;
}

int CountColour(int c) {
  const uint8_t* fb = Framebuffer();
  return static_cast<int>(std::count(fb, fb + kScreenWidthPx * kScreenHeightPx, c));
}

// The viewport is widened first, because Bar is offset and clipped by it and would otherwise clear
// only a part. Callers are left with the full-screen viewport and a solid black fill, so they must
// choose a fill again; line and text styles are kept.
void ClearAll() {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  SetFillStyle(1, 0);
  Bar(0, 0, GetMaxX(), GetMaxY());
}

class Graph : public ::testing::Test {
 protected:
  // Reading the result clears it, so an error seen later in a test comes from that test's own
  // calls.
  void SetUp() override {
    InitGraphWithoutInput();
    GraphResult();
  }
};

TEST_F(Graph, StartsCleanWithTheDocumentedDefaults) {
  // Colour 9 fills the screen before the restart, so the test fails if the restart keeps old
  // pixels or the old fill colour.
  SetFillStyle(1, 9);
  Bar(0, 0, 639, 479);
  InitGraphWithoutInput();
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_TRUE(GraphicsActive());
  EXPECT_EQ(CountColour(0), kScreenWidthPx * kScreenHeightPx);
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);
  ViewPortType vp;
  GetViewSettings(vp);
  EXPECT_EQ(vp.x1, 0);
  EXPECT_EQ(vp.y1, 0);
  EXPECT_EQ(vp.x2, 639);
  EXPECT_EQ(vp.y2, 479);
  EXPECT_TRUE(vp.clip);
  Bar(0, 0, 3, 3);  // solid white fill
  EXPECT_EQ(Px(3, 3), 15);
  Line(10, 10, 20, 10);  // solid, one pixel thick
  EXPECT_EQ(Px(15, 10), 15);
  EXPECT_EQ(Px(15, 11), 0);
  // The top row of "H" has its leftmost dot set, so a lit pixel at exactly (100, 100) proves
  // left/top justification.
  OutTextXY(100, 100, "H");  // bitmap font, size 1, left/top
  EXPECT_EQ(TextWidth("H"), 8);
  EXPECT_EQ(Px(100, 100), 15);
}

TEST_F(Graph, PaletteIsTheStandardSixteenColours) {
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(PaletteRgb(i), expected[i]) << i;
}

TEST_F(Graph, GraphResultIsReadAndCleared) {
  // Style 12 lies just past the last standard pattern, 11. The first read reports the refusal and
  // the second shows that reading reset it.
  SetFillStyle(12, 4);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(Graph, RefusedFillStyleKeepsTheFill) {
  // Style 10 is accepted; the next two calls fail just above and just below the valid range.
  // Neither the pattern nor the colour may change: colour 2 at (0, 0) would mean a refused call
  // had still stored its colour.
  SetFillStyle(10, 4);
  SetFillStyle(12, 2);
  SetFillStyle(-1, 2);
  Bar(0, 0, 15, 15);
  EXPECT_EQ(Px(0, 0), 4);  // wide dots in red, not solid green
  EXPECT_EQ(Px(1, 0), 0);
}

TEST_F(Graph, ErrorMessages) {
  // The last two entries are codes with no text of their own, one negative and one positive; they
  // get the general message with the number added. Messages that name a font file are checked in
  // the FontDir tests.
  const std::pair<int, const char*> cases[] = {
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-3, "Device driver file not found (SDL2)"},
      {-4, "Invalid device driver file (SDL2)"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-14, "Invalid font number"},
      {-18, "Invalid version"},
      {-15, "Graphics error (-15)"},
      {7, "Graphics error (7)"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(GraphErrorMsg(code), text) << code;
}

TEST_F(Graph, BarIncludesBothCornersInEitherOrder) {
  SetFillStyle(1, 5);
  // The corners are given bottom right first. With both ends included the bar is 3 x 3, hence 9
  // pixels.
  Bar(12, 22, 10, 20);
  EXPECT_EQ(CountColour(5), 9);
  for (int y = 20; y <= 22; ++y)
    for (int x = 10; x <= 12; ++x) EXPECT_EQ(Px(x, y), 5) << x << "," << y;
}

TEST_F(Graph, ViewportOffsetsAndClips) {
  // This pixel is painted while the viewport still covers the screen. Later it tells a GetPixel
  // that refuses outside points, giving 0, from one that reads the neighbouring pixel, giving 3.
  SetFillStyle(1, 3);
  Bar(99, 50, 99, 50);  // just outside the viewport below
  SetViewPort(100, 50, 199, 149, true);
  SetFillStyle(1, 2);
  // On the screen this bar would run from (90, 40) to (600, 550), so it passes the viewport on all
  // four sides and the clip alone decides the box found below.
  Bar(-10, -10, 500, 500);
  int x1, y1, x2, y2;
  ASSERT_TRUE(Bounds(2, x1, y1, x2, y2));
  EXPECT_EQ(x1, 100);
  EXPECT_EQ(y1, 50);
  EXPECT_EQ(x2, 199);
  EXPECT_EQ(y2, 149);
  EXPECT_EQ(CountColour(2), 100 * 100);
  EXPECT_EQ(GetPixel(-1, 0), 0);  // screen pixel (99, 50) is 3, but outside the viewport
  EXPECT_EQ(Px(99, 50), 3);
  SetColor(14);
  Line(0, 0, 0, 0);
  EXPECT_EQ(Px(100, 50), 14);
  EXPECT_EQ(GetPixel(0, 0), 14);
  // On the screen this runs from x = 50 to x = 400 along row 60; only 100 to 199 may be drawn.
  Line(-50, 10, 300, 10);
  EXPECT_EQ(Px(99, 60), 0);
  EXPECT_EQ(Px(100, 60), 14);
  EXPECT_EQ(Px(199, 60), 14);
  EXPECT_EQ(Px(200, 60), 0);
  // Maps to screen x = 200, one pixel past the right edge, which is inclusive at 199.
  Line(100, 0, 100, 0);
  EXPECT_EQ(Px(200, 50), 0);
}

TEST_F(Graph, ViewportWithoutClippingOnlyOffsets) {
  SetViewPort(100, 50, 199, 149, false);
  SetFillStyle(1, 2);
  // The offset gives a bar from (90, 40) to (100, 50). With clipping off, the part left of and
  // above the viewport is drawn as well.
  Bar(-10, -10, 0, 0);
  EXPECT_EQ(Px(90, 40), 2);
  EXPECT_EQ(Px(100, 50), 2);
  EXPECT_EQ(Px(101, 51), 0);
}

TEST_F(Graph, ViewportReachingPastTheScreenKeepsItsOrigin) {
  SetViewPort(600, 400, 700, 500, true);
  ViewPortType vp;
  GetViewSettings(vp);
  // The corners are reported as they were asked for, not cut to the screen; only drawing is
  // limited.
  EXPECT_EQ(vp.x2, 700);
  EXPECT_EQ(vp.y2, 500);
  SetFillStyle(1, 6);
  // The origin stays at (600, 400), so the bar begins at (610, 410), and the screen's edge ends it
  // at (639, 479).
  Bar(10, 10, 200, 200);
  int x1, y1, x2, y2;
  ASSERT_TRUE(Bounds(6, x1, y1, x2, y2));
  EXPECT_EQ(x1, 610);
  EXPECT_EQ(y1, 410);
  EXPECT_EQ(x2, 639);
  EXPECT_EQ(y2, 479);
}

TEST_F(Graph, AViewportCanClipNarrowerThanItselfWithItsOriginOffTheScreen) {
  // The first four numbers are the viewport in screen coordinates, followed by the clip flag and a
  // separate clip rectangle, also in screen coordinates. The origin's x of -50 is off the screen.
  ViewPortType vp{-50, 100, 300, 400, true, 20, 150, 200, 250};
  SetViewSettings(vp);
  SetFillStyle(1, 6);
  Bar(0, 0, 1000, 1000);
  int x1, y1, x2, y2;
  ASSERT_TRUE(Bounds(6, x1, y1, x2, y2));
  EXPECT_EQ(x1, 20);
  EXPECT_EQ(y1, 150);
  EXPECT_EQ(x2, 200);
  EXPECT_EQ(y2, 250);
  SetFillStyle(1, 3);
  // Adding the origin (-50, 100) to (100, 100) gives screen pixel (50, 200), which lies within the
  // clip.
  Bar(100, 100, 100, 100);
  EXPECT_EQ(Px(50, 200), 3) << "drawing counts from the origin off the screen";
  // A record read back sets the same viewport and clip again.
  ViewPortType back;
  GetViewSettings(back);
  // The full-screen viewport is set in between, so the narrow clip can only come back from the
  // saved record.
  SetViewPort(0, 0, 639, 479, true);
  SetViewSettings(back);
  SetFillStyle(1, 2);
  Bar(0, 0, 1000, 1000);
  ASSERT_TRUE(Bounds(2, x1, y1, x2, y2));
  EXPECT_EQ(x1, 20);
  EXPECT_EQ(x2, 200);
  // (70, 50) maps to (20, 150), the clip's first corner, so reading uses the same offset as
  // drawing.
  EXPECT_EQ(GetPixel(70, 50), 2);
  // The clip asked for is cut to the viewport and the screen.
  SetViewSettings({-50, 100, 300, 400, true, -100, 0, 639, 479});
  // Each side takes the tightest limit: left is the largest of -100, -50 and 0, top the larger of
  // 0 and 100, right the smaller of 639 and 300, and bottom the smaller of 479 and 400. The
  // viewport's own x1 keeps its -50.
  GetViewSettings(back);
  EXPECT_EQ(back.x1, -50);
  EXPECT_EQ(back.clipX1, 0);
  EXPECT_EQ(back.clipY1, 100);
  EXPECT_EQ(back.clipX2, 300);
  EXPECT_EQ(back.clipY2, 400);
}

TEST_F(Graph, EmptyViewportDrawsNothing) {
  // The right and bottom edges are one less than the left and top, so with inclusive corners the
  // width and height are zero. The bar and the line both cross the origin, yet not one pixel may
  // appear.
  SetViewPort(200, 200, 199, 199, true);
  SetFillStyle(1, 6);
  Bar(-100, -100, 100, 100);
  SetColor(6);
  Line(-5, -5, 5, 5);
  EXPECT_EQ(CountColour(6), 0);
}

TEST_F(Graph, LinesIncludeBothEndsAndDoNotDependOnDirection) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // The cases cover horizontal, vertical, diagonal, shallow and steep lines, one that runs up and
  // to the left, and a single point.
  const Case cases[] = {{10, 10, 40, 10}, {10, 10, 10, 40}, {10, 10, 40, 40}, {10, 10, 40, 23},
                        {10, 10, 17, 40}, {40, 30, 10, 12}, {5, 5, 5, 5}};
  for (const Case& c : cases) {
    ClearAll();
    SetColor(9);
    SetLineStyle(0, 0, 1);
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Px(c.x1, c.y1), 9);
    EXPECT_EQ(Px(c.x2, c.y2), 9);
    // A thin line has one pixel for each step along its longer axis, ends included: (10, 10) to
    // (40, 23) gives max(30, 13) + 1 = 31. A gap or a doubled pixel changes the count.
    int n = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1;
    EXPECT_EQ(CountColour(9), n);
    std::vector<uint8_t> forward = Region(0, 0, 60, 60);
    // Clearing keeps the line style, so only the colour is set again. The same line drawn from its
    // other end must match pixel for pixel, which fails if rounding of halfway points depends on
    // direction.
    ClearAll();
    SetColor(9);
    Line(c.x2, c.y2, c.x1, c.y1);
    EXPECT_EQ(Region(0, 0, 60, 60), forward) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST_F(Graph, ThickLinesAreThreePixelsAcrossTheMajorAxis) {
  SetColor(12);
  // A thickness argument of 2 gives a line three pixels wide: the centre row and one on each side.
  SetLineStyle(0, 0, 2);
  Line(10, 20, 50, 20);
  for (int x = 10; x <= 50; ++x) {
    EXPECT_EQ(Px(x, 18), 0);
    EXPECT_EQ(Px(x, 19), 12);
    EXPECT_EQ(Px(x, 20), 12);
    EXPECT_EQ(Px(x, 21), 12);
    EXPECT_EQ(Px(x, 22), 0);
  }
  // Thickness widens the line across but does not lengthen it at its ends.
  EXPECT_EQ(Px(9, 20), 0);
  EXPECT_EQ(Px(51, 20), 0);
  ClearAll();
  SetColor(12);
  Line(100, 100, 110, 130);  // steep: widened along x
  for (int y = 100; y <= 130; ++y) {
    // The line moves 10 across and 30 down, so y is its longer axis and the three pixels lie side
    // by side in each row, end rows included.
    int n = 0;
    for (int x = 90; x <= 120; ++x) n += Px(x, y) == 12;
    EXPECT_EQ(n, 3) << y;
  }
}

TEST_F(Graph, DottedLinesAlternateTwoOnTwoOff) {
  SetColor(10);
  SetLineStyle(1, 0, 1);
  Line(0, 5, 15, 5);
  const int expected[16] = {10, 10, 0, 0, 10, 10, 0, 0, 10, 10, 0, 0, 10, 10, 0, 0};
  for (int x = 0; x < 16; ++x) EXPECT_EQ(Px(x, 5), expected[x]) << x;
}

TEST_F(Graph, StandardFillPatternsAreAlignedToTheScreen) {
  struct Probe {
    int x, y;
    bool set;
  };
  struct Case {
    int pattern;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {0, {{0, 0, false}, {5, 3, false}}},
      {1, {{0, 0, true}, {5, 3, true}}},
      {2, {{3, 0, true}, {3, 1, true}, {3, 2, false}, {3, 3, false}, {3, 4, true}}},
      {3, {{7, 0, true}, {6, 1, true}, {0, 7, true}, {0, 0, false}}},    // light slashes: /
      {6, {{0, 0, true}, {1, 1, true}, {7, 7, true}, {7, 0, false}}},    // light backslashes
      {7, {{3, 0, true}, {0, 2, true}, {4, 2, true}, {1, 2, false}}},    // hatch
      {8, {{0, 0, true}, {7, 0, true}, {3, 3, true}, {1, 0, false}}},    // cross-hatch
      {9, {{0, 0, true}, {2, 0, false}, {2, 1, true}, {0, 1, false}}},   // interleave
      {10, {{0, 0, true}, {1, 0, false}, {4, 2, true}, {0, 1, false}}},  // wide dots
      {11, {{0, 0, true}, {4, 0, true}, {2, 2, true}, {1, 1, false}}},   // close dots
  };
  for (const Case& c : cases) {
    // The pattern repeats every 8 pixels from the screen's corner, whatever the bar's
    // corner or the viewport.
    ClearAll();
    // A colour 14 underlay shows that the zero bits of a pattern are painted black; if they were
    // left alone, the probes would read 14 instead of 0.
    SetFillStyle(1, 14);
    Bar(0, 0, 100, 100);
    // Neither 3 nor 5 is a multiple of 8, so a pattern aligned to the viewport or to the bar's
    // corner would be shifted and miss the probes.
    SetViewPort(3, 5, 200, 200, true);
    SetFillStyle(c.pattern, 4);
    Bar(0, 0, 60, 60);
    for (const Probe& p : c.probes) {
      // Moving the probe by 8 and 16 keeps its place in the 8 x 8 pattern while bringing it inside
      // the viewport that starts at (3, 5).
      int x = p.x + 8, y = p.y + 16;
      EXPECT_EQ(Px(x, y), p.set ? 4 : 0) << "pattern " << c.pattern << " at " << p.x << "," << p.y;
    }
  }
}

TEST_F(Graph, UserPatternUsesTheColourForOneBitsAndBlackForZeroBits) {
  // The highest bit is the leftmost pixel: 0xAA lights the even columns and 0x55 the odd ones.
  // Half of the 16 x 16 bar is therefore set, the 128 pixels counted below.
  const uint8_t checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  SetFillStyle(1, 15);
  Bar(0, 0, 20, 20);
  SetFillPattern(checker, 8);
  Bar(0, 0, 15, 15);
  EXPECT_EQ(Px(0, 0), 8);
  EXPECT_EQ(Px(1, 0), 0);
  EXPECT_EQ(Px(0, 1), 0);
  EXPECT_EQ(Px(1, 1), 8);
  EXPECT_EQ(Px(15, 15), 8);
  EXPECT_EQ(Px(16, 16), 15);
  EXPECT_EQ(CountColour(8), 128);
}

TEST_F(Graph, FillPolyFillsTheInsideAndOutlinesTheEdges) {
  // A bevel-shaped quadrilateral, as a closed 5-point polygon.
  const PointType quad[5] = {{10, 10}, {50, 10}, {40, 20}, {20, 20}, {10, 10}};
  SetFillStyle(1, 2);
  SetColor(4);
  SetLineStyle(0, 0, 1);
  FillPoly(5, quad);
  // Both points are inside: the left slant follows x = y, so on row 12 the shape starts at x = 12.
  EXPECT_EQ(Px(30, 15), 2);
  EXPECT_EQ(Px(18, 12), 2);
  for (int x = 10; x <= 50; ++x) EXPECT_EQ(Px(x, 10), 4) << x;
  for (int x = 20; x <= 40; ++x) EXPECT_EQ(Px(x, 20), 4) << x;
  EXPECT_EQ(Px(15, 15), 4);  // on the left slant
  EXPECT_EQ(Px(12, 17), 0);  // outside, left of the slant
  EXPECT_EQ(Px(30, 21), 0);
  EXPECT_EQ(Px(9, 10), 0);
  EXPECT_EQ(Px(51, 10), 0);
  // Every pixel between the outlines on a row is filled.
  for (int y = 11; y <= 19; ++y) {
    // Walks from the left to the outline and then past it, so x ends on the first inner pixel; the
    // loops below do the same from the right. Everything between must have the fill colour, so a
    // gap beside a slant is caught.
    int x = 10;
    while (Px(x, y) != 4) ++x;
    while (Px(x, y) == 4) ++x;
    int end = 50;
    while (Px(end, y) != 4) --end;
    while (Px(end, y) == 4) --end;
    for (int k = x; k <= end; ++k) EXPECT_EQ(Px(k, y), 2) << k << "," << y;
  }
}

// Even-odd inside test of the pixel centre (x, y), and whether it lies on an edge.
void Classify(const std::vector<PointType>& poly, int x, int y, bool& inside, bool& onEdge) {
  inside = onEdge = false;
  // The last point is joined to the first, so open and closed lists both work. When a list repeats
  // its first point, the extra edge has no length: it matches only that corner and never toggles
  // inside.
  size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    PointType a = poly[i], b = poly[(i + 1) % n];
    // The cross product is zero when the point is on the line through a and b; the range checks
    // then limit this to the segment itself.
    long cross =
        static_cast<long>(b.x - a.x) * (y - a.y) - static_cast<long>(b.y - a.y) * (x - a.x);
    if (cross == 0 && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) &&
        y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y))
      onEdge = true;
    // An end exactly at y counts as not beyond it, so a corner where the outline passes through
    // the row is crossed once, not twice. Horizontal edges never pass this test, which also keeps
    // the division below from having a zero divisor.
    if ((a.y > y) != (b.y > y)) {
      double xc = a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y);
      // Only crossings to the right of the point count, and an odd number of them means inside.
      if (x < xc) inside = !inside;
    }
  }
}

TEST_F(Graph, FillPolyCoversExactlyTheInside) {
  // The U and the bow tie do not repeat their first point. Classify closes them, so the pixels on
  // that last edge must be painted for these shapes too.
  const std::vector<std::vector<PointType>> shapes = {
      {{10, 10}, {50, 13}, {22, 47}, {10, 10}},                                    // triangle
      {{5, 5}, {60, 5}, {53, 11}, {12, 11}, {5, 5}},                               // bevel
      {{3, 40}, {30, 2}, {58, 31}, {25, 59}, {3, 40}},                             // slanted quad
      {{0, 0}, {10, 0}, {10, 20}, {20, 20}, {20, 0}, {30, 0}, {30, 30}, {0, 30}},  // U
      {{0, 20}, {30, 20}, {20, 0}, {20, 30}, {10, 0}},                             // bow tie
      {{30, 2}, {42, 58}, {2, 22}, {58, 22}, {18, 58}, {30, 2}},                   // star
  };
  for (size_t k = 0; k < shapes.size(); ++k) {
    ClearAll();
    SetFillStyle(1, 2);
    SetColor(4);
    SetLineStyle(0, 0, 1);
    SetViewPort(100, 100, 300, 300, true);
    FillPoly(static_cast<int>(shapes[k].size()), shapes[k].data());
    int filled = 0;
    // The shapes lie within 0 to 60, so the scan adds a margin of two pixels to catch fill that
    // spills out. Px needs the viewport's origin of 100 added by hand.
    for (int y = -2; y <= 62; ++y)
      for (int x = -2; x <= 62; ++x) {
        bool inside, onEdge;
        Classify(shapes[k], x, y, inside, onEdge);
        int p = Px(100 + x, 100 + y);
        if (p == 2) ++filled;
        // Outline colour is allowed here because a slanted line drawn in whole pixels also touches
        // pixels whose centres are slightly inside or outside the exact edge.
        if (inside && !onEdge) {
          EXPECT_TRUE(p == 2 || p == 4) << "shape " << k << " inside at " << x << "," << y;
        }
        // For the same reason an outside pixel may have the outline colour, but never the fill
        // colour.
        if (!inside && !onEdge) {
          EXPECT_NE(p, 2) << "shape " << k << " outside at " << x << "," << y;
        }
        if (onEdge) {
          EXPECT_NE(p, 0) << "shape " << k << " edge at " << x << "," << y;
        }
      }
    EXPECT_GT(filled, 0) << k;
  }
  // The star's middle is crossed twice, so it stays empty.
  EXPECT_EQ(Px(130, 130), 0);
}

TEST_F(Graph, FillPolyOutlineFollowsTheLineStyle) {
  const PointType box[5] = {{20, 20}, {60, 20}, {60, 60}, {20, 60}, {20, 20}};
  SetFillStyle(1, 1);
  SetColor(15);
  SetLineStyle(0, 0, 2);
  FillPoly(5, box);
  // The outline covers rows 19 to 21 around the edge at 20, and the fill shows from row 22, so the
  // outline wins where the two overlap.
  EXPECT_EQ(Px(40, 19), 15);
  EXPECT_EQ(Px(40, 21), 15);
  EXPECT_EQ(Px(40, 22), 1);
  EXPECT_EQ(Px(40, 18), 0);
}

TEST_F(Graph, DrawPolyDoesNotCloseTheShape) {
  const PointType open[3] = {{10, 10}, {30, 10}, {30, 30}};
  SetColor(7);
  DrawPoly(3, open);
  EXPECT_EQ(Px(20, 10), 7);
  EXPECT_EQ(Px(30, 20), 7);
  EXPECT_EQ(Px(20, 20), 0);  // on the missing closing edge
  // Two sides of 21 pixels share the corner (30, 10), which makes 41; a closing edge would add
  // more.
  EXPECT_EQ(CountColour(7), 41);
}

TEST_F(Graph, BitmapGlyphH) {
  const uint8_t rows[8] = {0xC6, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  SetColor(14);
  OutTextXY(0, 0, "H");
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Px(x, y), (rows[y] & (0x80 >> x)) ? 14 : 0) << x << "," << y;
  // Six rows of 0xC6 with four dots each and one row of 0xFE with seven make 31, so nothing is
  // drawn outside the 8 x 8 cell.
  EXPECT_EQ(CountColour(14), 6 * 4 + 7);
}

TEST_F(Graph, BitmapSizeDrawsEachDotAsASquare) {
  SetColor(11);
  OutTextXY(0, 0, "Zq");
  std::vector<uint8_t> small = Region(0, 0, 15, 7);
  ClearAll();
  SetTextStyle(0, 0, 3);
  EXPECT_EQ(TextWidth("Zq"), 48);
  EXPECT_EQ(TextHeight("Zq"), 24);
  SetColor(11);
  OutTextXY(0, 0, "Zq");
  // Dividing by 3 finds the size 1 dot that a pixel belongs to, in rows of 16: pixel (47, 23)
  // comes from row 7, column 15, the last entry.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(Px(x, y), small[(y / 3) * 16 + x / 3]) << x << "," << y;
  // Colours are not negative, so a zero sum means that both pixels just past the text are black.
  EXPECT_EQ(Px(48, 0) + Px(0, 24), 0);
}

TEST_F(Graph, VerticalTextIsTurnedCounterClockwiseAndReadsUpwards) {
  const std::string text = "LF";
  SetColor(13);
  OutTextXY(0, 0, text);
  std::vector<uint8_t> flat = Region(0, 0, 15, 7);
  ClearAll();
  SetTextStyle(0, 1, 1);
  SetColor(13);
  OutTextXY(100, 100, text);  // left/top: the text's box hangs right of and below the point
  // Here u runs along the text and v down the glyph. The dot (u, v) moves to (100 + v, 115 - u),
  // so the text begins at the bottom of the box and runs upwards.
  for (int u = 0; u < 16; ++u)
    for (int v = 0; v < 8; ++v)
      EXPECT_EQ(Px(100 + v, 100 + 15 - u), flat[v * 16 + u]) << u << "," << v;
  // The foot of "L" (its bottom row) lies to the right, its upright at the bottom.
  EXPECT_EQ(Px(106, 115), 13);
  int x1, y1, x2, y2;
  ASSERT_TRUE(Bounds(13, x1, y1, x2, y2));
  EXPECT_GE(y1, 100);
  EXPECT_LE(y2, 115);
}

TEST_F(Graph, JustificationMovesTheTextBox) {
  struct Case {
    // dx and dy are the shift which, with left/top text, should give the same picture as
    // justification h, v. Centring shifts by half the size, as in -8 for 16, and right or bottom
    // by size - 1, as in -15, which puts the last pixel on the point. For turned text h still acts
    // across the screen, now on the 8-pixel width.
    int direction, h, v, dx, dy;
  };
  // "AB" in the bitmap font is 16 x 8; turned, 8 wide and 16 tall.
  const Case cases[] = {
      {0, 0, 2, 0, 0},  {0, 1, 2, -8, 0},  {0, 2, 2, -15, 0}, {0, 0, 1, 0, -4},
      {0, 0, 0, 0, -7}, {0, 1, 1, -8, -4}, {1, 0, 2, 0, 0},   {1, 1, 2, -4, 0},
      {1, 2, 2, -7, 0}, {1, 0, 1, 0, -8},  {1, 0, 0, 0, -15}, {1, 2, 0, -7, -15},
  };
  // Each case is drawn twice, first left/top at the shifted point as the reference and then
  // justified at the plain point. The style and justification are set anew because both outlast
  // ClearAll.
  for (const Case& c : cases) {
    ClearAll();
    SetTextStyle(0, c.direction, 1);
    SetTextJustify(0, 2);
    SetColor(15);
    OutTextXY(200 + c.dx, 200 + c.dy, "AB");
    std::vector<uint8_t> reference = Region(150, 150, 250, 250);
    ClearAll();
    SetTextJustify(c.h, c.v);
    SetColor(15);
    OutTextXY(200, 200, "AB");
    EXPECT_EQ(Region(150, 150, 250, 250), reference)
        << "direction " << c.direction << " justify " << c.h << "," << c.v;
  }
}

TEST_F(Graph, StrokedTextWidthMatchesWhatIsDrawn) {
  const std::string text = "Hello, World 42";
  SetTextStyle(2, 0, 4);
  // If the font failed to load, the bitmap font would stand in and the checks below would measure
  // the wrong font, so the test stops here.
  ASSERT_EQ(GraphResult(), grOk);
  int w = TextWidth(text);
  // Widths must add up exactly, so text measured in pieces takes the same room as text measured
  // whole.
  EXPECT_EQ(w, TextWidth("Hello, ") + TextWidth("World 42"));
  SetColor(15);
  OutTextXY(100, 100, text);
  std::vector<uint8_t> left = Region(50, 80, 400, 140);
  int x1, y1, x2, y2;
  ASSERT_TRUE(Bounds(15, x1, y1, x2, y2));
  EXPECT_GE(x1, 100);
  EXPECT_LE(x2, 100 + w);
  EXPECT_GT(x2, 100 + w - 10);
  ClearAll();
  SetTextJustify(2, 2);
  SetColor(15);
  // Right justification moves stroked text left by its full width w, not w - 1 as in the bitmap
  // font, so starting from 100 + w must give the first picture again.
  OutTextXY(100 + w, 100, text);
  EXPECT_EQ(Region(50, 80, 400, 140), left);
}

TEST_F(Graph, TextIsClippedToTheViewport) {
  for (int font : {0, 1, 2}) {
    ClearAll();
    SetTextStyle(font, 0, font == 0 ? 2 : 4);
    SetColor(15);
    OutTextXY(100, 100, "Clipped text");
    // The unclipped picture is the reference; below, pixels inside the viewport must equal it and
    // all others must be black.
    std::vector<uint8_t> whole = Region(90, 90, 300, 140);
    ClearAll();
    SetViewPort(150, 95, 200, 108, true);
    SetColor(15);
    // With the viewport's origin at (150, 95) this is screen point (100, 100) again, so the text
    // starts left of the clip and is cut on several sides.
    OutTextXY(-50, 5, "Clipped text");
    for (int y = 90; y <= 140; ++y)
      for (int x = 90; x <= 300; ++x) {
        bool in = x >= 150 && x <= 200 && y >= 95 && y <= 108;
        ASSERT_EQ(Px(x, y), in ? whole[(y - 90) * 211 + (x - 90)] : 0)
            << "font " << font << " at " << x << "," << y;
      }
  }
}

TEST_F(Graph, StrokedTextTopAndBottomJustification) {
  SetTextStyle(1, 0, 4);
  int h = TextHeight("H");
  SetColor(15);
  OutTextXY(100, 100, "H");  // top
  int x1, y1, x2, y2;
  ASSERT_TRUE(Bounds(15, x1, y1, x2, y2));
  EXPECT_LE(std::abs(y1 - 100), 1);
  // For a capital, the height runs from the top to the baseline. One pixel of leeway allows for
  // rounding of the scaled strokes.
  EXPECT_LE(std::abs(y2 - (100 + h)), 1);
  ClearAll();
  SetTextJustify(0, 0);  // bottom: the baseline on the point
  SetColor(15);
  OutTextXY(100, 100, "H");
  ASSERT_TRUE(Bounds(15, x1, y1, x2, y2));
  EXPECT_LE(std::abs(y2 - 100), 1);
}

TEST_F(Graph, StrokedVerticalTextIsTheTurnedHorizontalText) {
  SetTextStyle(3, 0, 4);
  SetColor(15);
  OutTextXY(100, 100, "Ab");
  int w = TextWidth("Ab"), h = TextHeight("Ab");
  int hx1, hy1, hx2, hy2;
  ASSERT_TRUE(Bounds(15, hx1, hy1, hx2, hy2));
  ClearAll();
  SetTextStyle(3, 1, 4);
  // Width is measured along the text, so turning it does not change the value.
  EXPECT_EQ(TextWidth("Ab"), w);
  SetColor(15);
  OutTextXY(100, 100, "Ab");
  int vx1, vy1, vx2, vy2;
  ASSERT_TRUE(Bounds(15, vx1, vy1, vx2, vy2));
  // Turned a quarter counter-clockwise within the box from (100, 100) of h x w.
  EXPECT_EQ(vx2 - vx1, hy2 - hy1);
  // A quarter turn swaps the extents. The gap before the first stroke, hx1 - 100, ends up below
  // the text, so it is measured up from the box's bottom at 100 + w.
  EXPECT_EQ(vy2 - vy1, hx2 - hx1);
  EXPECT_EQ(vx1 - 100, hy1 - 100);
  EXPECT_EQ(100 + w - vy2, hx1 - 100);
  EXPECT_LE(vx2, 100 + h + 8);  // descenders may hang past the cell
}

TEST_F(Graph, StrokedSizesScaleAndUserScaleOneIsSizeFour) {
  for (int font = 1; font <= 4; ++font) {
    SetTextStyle(font, 0, 4);
    ASSERT_EQ(GraphResult(), grOk) << font;
    int w4 = TextWidth("Sample text"), h4 = TextHeight("Sample text");
    SetColor(15);
    OutTextXY(10, 10, "Sample text");
    std::vector<uint8_t> at4 = Region(0, 0, 400, 80);
    SetTextStyle(font, 0, 8);
    // The sample has 11 characters, so the tolerance of 11 allows one pixel of rounding for each;
    // the height is rounded once and gets 1.
    EXPECT_NEAR(TextWidth("Sample text"), 2 * w4, 11) << font;
    EXPECT_NEAR(TextHeight("Sample text"), 2 * h4, 1) << font;
    // Size 9 is chosen first so that a user scale of 1/1 has something to replace: the result must
    // be size 4 again, both in width and in pixels.
    SetTextStyle(font, 0, 9);
    SetUserCharSize(1, 1, 1, 1);
    EXPECT_EQ(TextWidth("Sample text"), w4) << font;
    ClearAll();
    SetColor(15);
    OutTextXY(10, 10, "Sample text");
    EXPECT_EQ(Region(0, 0, 400, 80), at4) << font;
    // The first pair scales the width by 2/1 and the second the height by 3/1, and different
    // factors would reveal a swap.
    SetUserCharSize(2, 1, 3, 1);
    EXPECT_NEAR(TextWidth("Sample text"), 2 * w4, 11) << font;
    EXPECT_NEAR(TextHeight("Sample text"), 3 * h4, 1) << font;
    SetTextStyle(font, 0, 4);  // the user scale lasts only until the next text style
    EXPECT_EQ(TextWidth("Sample text"), w4) << font;
    // The next font's reference is taken without clearing first, so the screen must be black when
    // the loop comes round.
    ClearAll();
  }
}

TEST_F(Graph, UserScaleDoesNotApplyToTheBitmapFont) {
  SetTextStyle(0, 0, 2);
  SetUserCharSize(3, 1, 3, 1);
  // Three characters of 8 pixels at size 2 make 48, as though the user scale had not been given.
  EXPECT_EQ(TextWidth("abc"), 48);
}

TEST_F(Graph, SmallFontFitsTheLayoutItIsUsedIn) {
  SetTextStyle(2, 0, 4);
  // The text prompt places characters 6.4 pixels apart.
  double average = TextWidth("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") / 52.0;
  EXPECT_GE(average, 5.5);
  EXPECT_LE(average, 7.2);
  EXPECT_LE(TextHeight("Hg"), 19);
  // Top-justified at a band's top, a line with descenders stays inside the 19-pixel band.
  SetColor(15);
  OutTextXY(10, 100, "Menu Hgjpqy|");
  int x1, y1, x2, y2;
  ASSERT_TRUE(Bounds(15, x1, y1, x2, y2));
  // One pixel of rounding is allowed above the band, but none below: the band's last row is 118.
  EXPECT_GE(y1, 99);
  EXPECT_LE(y2, 100 + 18);
}

TEST_F(Graph, LargeFontsHaveCapitalsAboutEighteenPixelsTall) {
  for (int font : {1, 3, 4}) {
    ClearAll();
    SetTextStyle(font, 0, 4);
    SetColor(15);
    OutTextXY(10, 100, "HE");
    int x1, y1, x2, y2;
    ASSERT_TRUE(Bounds(15, x1, y1, x2, y2)) << font;
    EXPECT_GE(y2 - y1 + 1, 16) << font;
    EXPECT_LE(y2 - y1 + 1, 21) << font;
  }
  // The intro's title in Triplex 9 fits its 512-pixel panel.
  SetTextStyle(1, 0, 9);
  EXPECT_LT(TextWidth("ZORPLEX"), 480);
}

TEST_F(Graph, CharactersBeyondAsciiAreDrawnInTheStrokedFonts) {
  SetTextStyle(2, 0, 4);
  // An accented letter is as wide as its base letter; the non-breaking space is a space.
  EXPECT_EQ(TextWidth("a\x82"
                      "b"),
            TextWidth("aeb"));
  EXPECT_EQ(TextWidth("a\xff"
                      "b"),
            TextWidth("a b"));
  SetColor(15);
  OutTextXY(10, 10, "\xff");
  EXPECT_EQ(CountColour(15), 0);
  for (const char* text : {"\x82", "\x01", "\xe1"}) {
    ClearAll();
    SetColor(15);
    OutTextXY(10, 10, text);
    // The cast keeps bytes above 127 positive in the failure message, so \x82 is reported as 130.
    EXPECT_GT(CountColour(15), 0) << int(static_cast<unsigned char>(*text));
  }
}

// Points the font loader at an empty temporary folder, so a test decides which font files exist.
// The environment and the loaded fonts are put back afterwards, since both are shared by the whole
// process.
class FontDir : public Graph {
 protected:
  void SetUp() override {
    Graph::SetUp();
    const char* old = std::getenv("ZORPLEX_FONT_DIR");
    // Kept apart from the text because a variable that was set but empty must come back as set,
    // not be removed. The text is copied since setenv can invalidate the pointer from getenv.
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("ZORPLEX_FONT_DIR", dir_.path().c_str(), 1);
    // Fonts that earlier tests loaded would otherwise stay in memory and hide the empty folder.
    ResetStrokeFontsForTests();
  }
  void TearDown() override {
    if (hadOld_)
      setenv("ZORPLEX_FONT_DIR", old_.c_str(), 1);
    else
      unsetenv("ZORPLEX_FONT_DIR");
    // Comes after the variable is restored, so fonts taken from the temporary folder are dropped
    // and later loads use the former setting.
    ResetStrokeFontsForTests();
  }
  harness::TempDir dir_;
  bool hadOld_ = false;
  std::string old_;
};

TEST_F(FontDir, MissingFontFallsBackToTheBitmapFontAtSizeOne) {
  SetColor(15);
  OutTextXY(0, 0, "Abc");
  std::vector<uint8_t> bitmap = Region(0, 0, 40, 20);
  ClearAll();
  SetTextStyle(2, 0, 4);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  EXPECT_EQ(GraphErrorMsg(grFontNotFound), "Font file not found (rowmans.jhf)");
  // Three characters of 8 pixels make 24: the fallback ignores the requested size 4 and uses size
  // 1.
  EXPECT_EQ(TextWidth("Abc"), 24);
  EXPECT_EQ(TextHeight("Abc"), 8);
  SetUserCharSize(3, 1, 3, 1);  // no effect on the bitmap font
  SetColor(15);
  OutTextXY(0, 0, "Abc");
  EXPECT_EQ(Region(0, 0, 40, 20), bitmap);
  SetTextStyle(1, 0, 4);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  // The message names the file of the latest failed request, so it changes from rowmans.jhf to
  // rowmant.jhf.
  EXPECT_EQ(GraphErrorMsg(grFontNotFound), "Font file not found (rowmant.jhf)");
}

TEST_F(FontDir, FontIsLoadedOnceFoundAndBrokenFilesAreReported) {
  // A file that exists but cannot be parsed gives a different error from a missing one, with the
  // same fallback: two characters, 16 pixels.
  harness::WriteFile(dir_ / "rowmans.jhf", "this is not a font\n");
  SetTextStyle(2, 0, 4);
  EXPECT_EQ(GraphResult(), grInvalidFont);
  EXPECT_EQ(GraphErrorMsg(grInvalidFont), "Invalid font file (rowmans.jhf)");
  EXPECT_EQ(TextWidth("ab"), 16);
  // A failed load is tried again: once the file is there, the font is used.
  harness::WriteFile(dir_ / "rowmans.jhf",
                     harness::ReadFile(std::string(kHersheyDir) + "/rowmans.jhf"));
  SetTextStyle(2, 0, 4);
  EXPECT_EQ(GraphResult(), grOk);
  int w = TextWidth("ab");
  // A width other than 16 shows that the stroked font has replaced the fallback.
  EXPECT_NE(w, 16);
  // Loaded fonts stay loaded.
  std::remove((dir_ / "rowmans.jhf").c_str());
  // The file is gone by now, so success with an unchanged width means that the font came from
  // memory.
  SetTextStyle(2, 0, 4);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(TextWidth("ab"), w);
}

TEST(Jhf, WrappedGlyphLinesParseLikeLongOnes) {
  std::string text = harness::ReadFile(std::string(kHersheyDir) + "/rowmant.jhf");
  StrokeFont flat;
  ASSERT_TRUE(ParseJhf(text, flat));
  // Wrap every glyph line after 72 characters, as some .jhf files are written.
  std::istringstream in(text);
  std::string line, wrapped;
  while (std::getline(in, line)) {
    // A line of 150 characters becomes pieces of 72, 72 and 6, each on its own line; shorter lines
    // pass through whole and empty ones disappear.
    for (size_t i = 0; i < line.size(); i += 72) wrapped += line.substr(i, 72) + "\n";
  }
  StrokeFont folded;
  ASSERT_TRUE(ParseJhf(wrapped, folded));
  // Glyphs are stored from kFirstStrokeChar onwards, so that value is subtracted to get the index.
  // The bounds and strokes must agree for the entire range.
  for (int c = kFirstStrokeChar; c <= kLastStrokeChar; ++c) {
    const StrokeGlyph& a = flat.glyphs[c - kFirstStrokeChar];
    const StrokeGlyph& b = folded.glyphs[c - kFirstStrokeChar];
    EXPECT_EQ(a.left, b.left) << c;
    EXPECT_EQ(a.right, b.right) << c;
    EXPECT_EQ(a.segments, b.segments) << c;
  }
  const StrokeGlyph& h = flat.glyphs['H' - kFirstStrokeChar];
  EXPECT_EQ(h.right - h.left, 24);
  EXPECT_FALSE(h.segments.empty());
  // In the font's own units y grows downwards from a zero inside the glyph, so the top is negative
  // and the baseline positive.
  EXPECT_LT(flat.top, 0);
  EXPECT_EQ(flat.baseline, 9);
}

TEST(Jhf, TruncatedFileIsRefused) {
  std::string text = harness::ReadFile(std::string(kHersheyDir) + "/rowmans.jhf");
  StrokeFont font;
  // Half of a valid file must be refused rather than accepted as a font with missing glyphs; empty
  // text is refused too.
  EXPECT_FALSE(ParseJhf(text.substr(0, text.size() / 2), font));
  EXPECT_FALSE(ParseJhf("", font));
}

TEST_F(Graph, ImageSizeCountsTheHeaderAndEveryPixel) {
  EXPECT_EQ(ImageSize(0, 0, 0, 0), 5u);
  // Ten columns by five rows at one byte each, plus a 4-byte header, make 54. The next line shows
  // that the order of the corners does not matter.
  EXPECT_EQ(ImageSize(10, 10, 19, 14), 54u);
  EXPECT_EQ(ImageSize(19, 14, 10, 10), 54u);
  EXPECT_EQ(ImageSize(0, 0, 639, 479), 4u + 640u * 480u);
}

TEST_F(Graph, GetImageAndPutImageRoundTrip) {
  // A pattern with a line across it makes the block uneven, so mixed-up rows or columns would
  // show; a plain colour would hide them.
  SetFillStyle(9, 5);
  Bar(0, 0, 40, 40);
  SetColor(14);
  Line(10, 10, 19, 14);
  std::vector<uint8_t> original = Region(10, 10, 19, 14);
  ImageBlock block;
  GetImage(10, 10, 19, 14, block);
  ASSERT_EQ(block.size(), ImageSize(10, 10, 19, 14));
  // The header holds width - 1 and then height - 1, each as two bytes with the low one first: 9
  // and 4 for a 10 x 5 block.
  EXPECT_EQ(block[0], 9);
  EXPECT_EQ(block[1], 0);
  EXPECT_EQ(block[2], 4);
  EXPECT_EQ(block[3], 0);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 4, block.end()), original);
  SetViewPort(300, 200, 639, 479, true);
  PutImage(5, 6, block, 0);
  // Viewport position (5, 6) is screen position (305, 206), and the pixels just left and right of
  // the block must stay black.
  EXPECT_EQ(Region(305, 206, 314, 210), original);
  EXPECT_EQ(Px(304, 206), 0);
  EXPECT_EQ(Px(315, 206), 0);
}

TEST_F(Graph, PutImageIsClippedToTheViewport) {
  SetFillStyle(1, 6);
  Bar(0, 0, 9, 9);
  ImageBlock block;
  GetImage(0, 0, 9, 9, block);
  ClearAll();
  SetViewPort(100, 100, 103, 101, true);
  PutImage(0, 0, block, 0);
  EXPECT_EQ(CountColour(6), 4 * 2);
  EXPECT_EQ(Px(103, 101), 6);
  EXPECT_EQ(Px(104, 101), 0);
  // Only the block's last two rows and columns reach the viewport, a 2 x 2 patch on pixels already
  // coloured 6, so the count stays at 8.
  PutImage(-8, -8, block, 0);  // only the block's corner reaches in
  EXPECT_EQ(CountColour(6), 4 * 2);
  // The copied header still promises 10 x 10 pixels, which needs 104 bytes, but only 20 are there.
  // PutImage must report an error and draw nothing, not even the part it has.
  ImageBlock shortBlock(block.begin(), block.begin() + 20);
  ClearAll();
  PutImage(0, 0, shortBlock, 0);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(CountColour(6), 0);
}

TEST_F(Graph, GetImageOffTheScreenReadsBlack) {
  SetFillStyle(1, 6);
  Bar(630, 470, 639, 479);
  ImageBlock block;
  GetImage(635, 475, 644, 484, block);
  ASSERT_EQ(block.size(), 4u + 100u);
  EXPECT_EQ(block[4], 6);
  // The fifth pixel of the first row is screen column 639, the last one that exists; the sixth
  // would be column 640 and reads as black. The block keeps its full size.
  EXPECT_EQ(block[4 + 4], 6);
  EXPECT_EQ(block[4 + 5], 0);
  EXPECT_EQ(block[4 + 99], 0);
}

TEST_F(Graph, EveryPixelChangeBumpsTheGeneration) {
  const PointType tri[4] = {{0, 0}, {5, 0}, {0, 5}, {0, 0}};
  ImageBlock block;
  GetImage(0, 0, 1, 1, block);
  // Lambdas without captures convert to plain function pointers. The calls that need tri or block
  // cannot be written that way and are checked separately below.
  void (*ops[])() = {
      [] { Bar(0, 0, 1, 1); },
      [] { Line(0, 0, 3, 3); },
      [] { OutTextXY(0, 0, "x"); },
  };
  for (auto op : ops) {
    uint64_t before = FramebufferGeneration();
    op();
    EXPECT_GT(FramebufferGeneration(), before);
  }
  uint64_t before = FramebufferGeneration();
  FillPoly(4, tri);
  EXPECT_GT(FramebufferGeneration(), before);
  before = FramebufferGeneration();
  // This redraws the outline that FillPoly has just drawn in the same colour, so the counter must
  // rise on drawing even where no pixel takes a new value.
  DrawPoly(4, tri);
  EXPECT_GT(FramebufferGeneration(), before);
  before = FramebufferGeneration();
  PutImage(0, 0, block, 0);
  EXPECT_GT(FramebufferGeneration(), before);
}

TEST_F(Graph, PngHoldsThePaletteColours) {
  // Sixteen stripes of 40 pixels fill the 640-pixel width; the image is later sampled 20 pixels
  // into each, well away from the borders.
  for (int c = 0; c < 16; ++c) {
    SetFillStyle(1, c);
    Bar(c * 40, 0, c * 40 + 39, 479);
  }
  harness::TempDir dir;
  ASSERT_TRUE(WriteFramebufferPng(dir / "shot.png"));
  harness::Image img = harness::LoadPng(dir / "shot.png");
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 480);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(img.at(c * 40 + 20, 240), PaletteRgb(c)) << c;
  EXPECT_FALSE(WriteFramebufferPng(dir / "no-such-folder/shot.png"));
}

// Draws every font, several sizes, both directions and the fill patterns, and keeps the
// picture for a person to look at (graph_testcard.png in the folder ZORPLEX_TEST_SHOTS names).
TEST_F(Graph, TestCard) {
  SetFillStyle(1, 7);
  Bar(0, 0, 639, 479);
  const char* names[5] = {"System", "Triplex", "Small", "Sanserif", "Gothic"};
  int y = 4;
  for (int font = 0; font <= 4; ++font) {
    int size = font == 2 ? 4 : (font == 0 ? 1 : 4);
    SetTextStyle(font, 0, size);
    SetColor(font == 2 ? 1 : 0);
    OutTextXY(4, y, std::string(names[font]) + " The quick brown fox jumps 0123 Hgjpqy");
    // The step follows the font's own height, so lines in fonts of different size do not overlap.
    y += TextHeight("H") + 10;
  }
  for (int size = 1; size <= 3; ++size) {
    SetTextStyle(1, 0, size);
    SetColor(4);
    OutTextXY(4 + (size - 1) * 120, y, "Triplex " + std::to_string(size));
  }
  y += 16;
  SetTextStyle(0, 0, 2);
  SetColor(15);
  OutTextXY(4, y, "System 2 \x82\x87\x9c");
  SetTextStyle(4, 0, 1);
  SetColor(0);
  OutTextXY(300, y, "Gothic 1");
  y += 24;
  // Small text in 19-pixel menu bands, as the menus lay it out.
  for (int i = 0; i < 3; ++i) {
    SetFillStyle(1, i % 2 ? 15 : 11);
    Bar(4, y + 19 * i, 300, y + 19 * i + 18);
    SetTextStyle(2, 0, 4);
    SetColor(0);
    OutTextXY(6, y + 19 * i, "Menu item Hgjpqy " + std::to_string(i + 1));
  }
  SetTextStyle(1, 0, 9);
  SetTextJustify(1, 1);
  SetColor(1);
  OutTextXY(470, y + 28, "ZORPLEX");
  // Justification outlasts a change of text style, so it is set back to left/top for the vertical
  // text further down.
  SetTextJustify(0, 2);
  y += 64;
  for (int p = 0; p < 12; ++p) {
    SetFillStyle(p, 1);
    // Bars 37 pixels wide start every 40 pixels, which leaves a gap between neighbouring patterns;
    // the twelfth ends at x = 480.
    Bar(4 + p * 40, y, 40 + p * 40, y + 36);
  }
  SetTextStyle(2, 1, 4);
  SetColor(4);
  OutTextXY(500, y + 80, "Vertical Small");
  SetTextStyle(0, 1, 1);
  OutTextXY(540, y + 80, "Vertical");
  SetTextStyle(1, 1, 4);
  OutTextXY(560, y + 140, "Up");
  const PointType bevel[5] = {{20, 400}, {200, 400}, {190, 410}, {30, 410}, {20, 400}};
  SetFillStyle(1, 8);
  SetColor(0);
  SetLineStyle(0, 0, 2);
  FillPoly(5, bevel);
  harness::TempDir dir;
  ASSERT_TRUE(WriteFramebufferPng(dir / "graph_testcard.png"));
  harness::KeepShot("graph_testcard.png", harness::LoadPng(dir / "graph_testcard.png"));
}

// Drawing before graphics are started ends the program with the library's message.
TEST(GraphDeathTest, DrawingBeforeInitGraphStops) {
  // In this style the child process runs the test program afresh instead of continuing from a bare
  // fork, which matters when the process may have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  void (*ops[])() = {
      [] { Bar(0, 0, 1, 1); },
      [] { Line(0, 0, 1, 1); },
      [] { OutTextXY(0, 0, "x"); },
      [] { SetColor(3); },
      [] { SetViewPort(0, 0, 10, 10, true); },
  };
  for (auto op : ops) {
    EXPECT_EXIT(
        {
          CloseGraph();
          dup2(STDERR_FILENO, STDOUT_FILENO);  // the message goes to standard output
          op();
        },
        ::testing::ExitedWithCode(1), "BGI Error: Graphics not initialized \\(use InitGraph\\)\n");
  }
}

TEST(GraphInit, ScriptBackendStartsAndCloseGraphStops) {
  UseScriptBackendForTests("");
  int driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_TRUE(GraphicsActive());
  CloseGraph();
  EXPECT_FALSE(GraphicsActive());
  // Starts graphics again after the close, so the process is not left with them stopped.
  InitGraphWithoutInput();
}

}  // namespace
