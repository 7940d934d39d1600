/*
 * Draws panels and message boxes on a headless screen and reads single pixels back to check their
 * colours and extent. Positions are in virtual units, 1000 to the screen's width or height, and go
 * through ToScreenX and ToScreenY before GetPixel takes them. The fixture opens the graphics
 * before a test and closes them after it, so no drawing carries over to the next. Cases run from a
 * table share one screen, which is why their loops clear it each time round.
 */
#include "ui/panels.h"

#include <gtest/gtest.h>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "support/headless.h"

namespace {

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override { harness::StartHeadlessGraphics(); }
  void TearDown() override { CloseGraph(); }
};

// A pixel in the middle of each bevel of the panel (x1, y1)-(x2, y2) with depth d.
struct Bevels {
  int left, top, right, bottom;
};

// The probes sit halfway along each side, clear of the corners where two bevels meet, and half the
// depth out from the face. For (300, 300)-(700, 700) with d 20 the left one is at (290, 500) and
// the right one at (710, 500).
Bevels ProbeBevels(int x1, int y1, int x2, int y2, int d) {
  int midY = ToScreenY((y1 + y2) / 2), midX = ToScreenX((x1 + x2) / 2);
  return {GetPixel(ToScreenX(x1 - d / 2), midY), GetPixel(midX, ToScreenY(y1 - d / 2)),
          GetPixel(ToScreenX(x2 + d / 2), midY), GetPixel(midX, ToScreenY(y2 + d / 2))};
}

// Takes the pair in either order, because which neighbour is black depends on where the checker
// starts. Asking for one of each rules out a solid bevel.
bool IsCheckerOf(int x, int y, int colour) {
  int a = GetPixel(x, y), b = GetPixel(x + 1, y);
  return (a == colour && b == 0) || (a == 0 && b == colour);
}

}  // namespace

TEST_F(PanelTest, ShadedBevelColourFollowsTheFace) {
  // From face 8 up the shade is the face less 8, so 14 gives 6 and 8 gives 0; face 7 is shaded
  // with 8 instead.
  struct Case {
    int face, shaded;
  } cases[] = {{7, 8}, {14, 6}, {8, 0}, {15, 7}, {9, 1}};
  for (const Case& c : cases) {
    ClearScreen(0, 1);
    DrawPanel(300, 300, 700, 700, 0, c.face, 20, false, false);
    Bevels b = ProbeBevels(300, 300, 700, 700, 20);
    EXPECT_EQ(b.left, c.face) << c.face;
    EXPECT_EQ(b.top, c.face) << c.face;
    EXPECT_EQ(b.right, c.shaded) << c.face;
    EXPECT_EQ(b.bottom, c.shaded) << c.face;
    EXPECT_EQ(GetPixel(ToScreenX(500), ToScreenY(500)), c.face);
  }
}

TEST_F(PanelTest, DarkFacesGetACheckeredBevelAndSunkenSwapsThePairs) {
  ClearScreen(0, 1);
  DrawPanel(300, 300, 700, 700, 0, 4, 20, false, false);
  EXPECT_TRUE(IsCheckerOf(ToScreenX(710), ToScreenY(500), 4));
  EXPECT_TRUE(IsCheckerOf(ToScreenX(500), ToScreenY(710), 4));
  ClearScreen(0, 1);
  DrawPanel(300, 300, 700, 700, 0, 7, 20, false, true);
  Bevels b = ProbeBevels(300, 300, 700, 700, 20);
  EXPECT_EQ(b.left, 8);
  EXPECT_EQ(b.top, 8);
  EXPECT_EQ(b.right, 7);
  EXPECT_EQ(b.bottom, 7);
}

TEST_F(PanelTest, ShadowIsACheckerOfDarkGreyOnlyWhenAsked) {
  ClearScreen(15, 1);
  DrawPanel(300, 300, 500, 500, 0, 7, 10, false, false);
  EXPECT_EQ(GetPixel(ToScreenX(515), ToScreenY(400)), 15);
  EXPECT_EQ(GetPixel(ToScreenX(400), ToScreenY(515)), 15);
  // Drawn over the first panel without clearing, so the shadow is all that is new. At depth 10 the
  // bevel ends at 510 and the shadow at 520, which puts 516 inside the shadow.
  DrawPanel(300, 300, 500, 500, 0, 7, 10, true, false);
  int x = ToScreenX(516), y = ToScreenY(400);
  int a = GetPixel(x, y), c = GetPixel(x + 1, y);
  EXPECT_TRUE((a == 8 && c == 0) || (a == 0 && c == 8)) << a << " " << c;
  // The shadow starts d below the top of the face.
  EXPECT_EQ(GetPixel(ToScreenX(516), ToScreenY(300) - 3), 15);
}

// The pixels drawn that are not colour 15 and lie outside the screen rectangle given.
int DrawnOutside(int x1, int y1, int x2, int y2) {
  // The screen must have been cleared to 15 first. The comparison adds 1 or 0 for each pixel, and
  // the rectangle's own edges count as inside.
  int n = 0;
  for (int y = 0; y <= GetMaxY(); ++y)
    for (int x = 0; x <= GetMaxX(); ++x)
      n += GetPixel(x, y) != 15 && (x < x1 || x > x2 || y < y1 || y > y2);
  return n;
}

TEST_F(PanelTest, APanelStaysWithinItsExtentAndReachesItsEdges) {
  struct Case {
    int depth;
    bool shadow, sunken;
    int outline, face;
  } cases[] = {{10, true, false, 0, 7}, {10, false, false, 0, 4}, {10, false, true, 0, 14},
               {5, false, false, 8, 0}, {5, true, true, 0, 9},    {20, true, false, 0, 15}};
  for (const Case& c : cases) {
    ClearScreen(15, 1);
    // A shadow adds one more depth to the right and below: with depth 10 the limit is 500 + 20 =
    // 520, and without a shadow 510.
    const int d = c.depth, far = c.shadow ? 2 * d : d;
    DrawPanel(300, 300, 500, 450, c.outline, c.face, d, c.shadow, c.sunken);
    int x1 = ToScreenX(300 - d), y1 = ToScreenY(300 - d);
    int x2 = ToScreenX(500 + far), y2 = ToScreenY(450 + far);
    EXPECT_EQ(DrawnOutside(x1, y1, x2, y2), 0) << d << c.shadow << c.sunken;
    // The outline runs along the outer edges of the bevel.
    EXPECT_EQ(GetPixel(x1, ToScreenY(375)), c.outline) << d << c.shadow << c.sunken;
    EXPECT_EQ(GetPixel(ToScreenX(400), y1), c.outline) << d << c.shadow << c.sunken;
    EXPECT_EQ(GetPixel(ToScreenX(500 + d), ToScreenY(375)), c.outline) << d;
    EXPECT_EQ(GetPixel(ToScreenX(400), ToScreenY(450 + d)), c.outline) << d;
  }
  // Inside a viewport the panel is cut to the viewport as well, and the viewport stays set.
  ClearScreen(15, 1);
  SetViewPort(100, 100, 250, 200, true);
  DrawPanel(-100, -100, 300, 300, 0, 7, 10, true, false);
  ViewPortType vp;
  GetViewSettings(vp);
  EXPECT_EQ(vp.clipX2, 250);
  // The full-screen viewport has to be back before counting, since GetPixel takes coordinates
  // relative to the viewport that is set.
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  EXPECT_EQ(DrawnOutside(100, 100, 250, 200), 0);
  EXPECT_EQ(GetPixel(100, 100), 7);
}

TEST_F(PanelTest, MessageBoxGeometry) {
  struct Case {
    // n is the number of the last line, so n + 1 lines are filled. The face is 40 * n + 80 units
    // tall around 500: 460 to 540 for n 0, 280 to 720 for n 9.
    int n, top, bottom;
  } cases[] = {{0, 460, 540}, {9, 280, 720}};
  for (const Case& c : cases) {
    ClearScreen(1, 1);
    for (int i = 0; i <= c.n; ++i) MessageLines[i] = "Line";
    MessageBox(-1, -1, c.n, 0, 14);
    EXPECT_EQ(GetPixel(ToScreenX(500), ToScreenY(c.top) + 2), 14) << c.n;
    EXPECT_EQ(GetPixel(ToScreenX(500), ToScreenY(c.bottom) - 2), 14) << c.n;
    EXPECT_NE(GetPixel(ToScreenX(500), ToScreenY(c.top - 11) - 1), 14) << c.n;
  }
  // An empty line 0 gives a face 15 units wide, centred.
  ClearScreen(1, 1);
  MessageLines[0] = "";
  MessageBox(-1, -1, 0, 0, 14);
  EXPECT_EQ(GetPixel(ToScreenX(500), ToScreenY(500)), 14);
  EXPECT_NE(GetPixel(ToScreenX(520), ToScreenY(500)), 14);
}
