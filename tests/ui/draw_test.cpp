/*
 * Checks how virtual coordinates of about 0 to 1000 map to pixels and back, and what drawing,
 * mouse positions and text widths make of them. The fixture starts headless graphics before each
 * of its tests and closes them after, so a viewport set in one does not reach the next.
 */
#include "ui/draw.h"

#include <gtest/gtest.h>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "support/headless.h"

class DrawLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { harness::StartHeadlessGraphics(); }
  void TearDown() override { CloseGraph(); }
};

// Virtual 1000 lands on the last pixel, 639 or 479, with rounding: 250 * 639 / 1000 = 159.75 gives
// 160. Values outside the range are converted, not clamped.
TEST_F(DrawLayerTest, ScaleConversionsOnA640x480Screen) {
  struct Case {
    int v, screenX;
  } xs[] = {{0, 0}, {100, 64}, {250, 160}, {1000, 639}, {1050, 671}, {-10, -6}, {1, 1}};
  for (const Case& c : xs) EXPECT_EQ(ToScreenX(c.v), c.screenX) << c.v;
  struct YCase {
    int v, screenY;
  } ys[] = {{1, 0}, {100, 48}, {1000, 479}};
  for (const YCase& c : ys) EXPECT_EQ(ToScreenY(c.v), c.screenY) << c.v;
  struct VCase {
    int p, vx;
  } vs[] = {{1, 2}, {320, 501}, {639, 1000}};
  for (const VCase& c : vs) EXPECT_EQ(ToVirtualX(c.p), c.vx) << c.p;
  EXPECT_EQ(ToVirtualY(240), 501);
}

TEST(InBox, BordersAreInsideAndCornersAreNotReordered) {
  EXPECT_TRUE(InBox(10, 10, 10, 10, 20, 20));
  EXPECT_TRUE(InBox(20, 20, 10, 10, 20, 20));
  EXPECT_TRUE(InBox(10, 20, 10, 10, 20, 20));
  EXPECT_FALSE(InBox(9, 15, 10, 10, 20, 20));
  EXPECT_FALSE(InBox(15, 21, 10, 10, 20, 20));
  // 15,15 lies between the corners but is refused, as the larger corner comes first.
  EXPECT_FALSE(InBox(15, 15, 20, 20, 10, 10));
}

TEST_F(DrawLayerTest, MousePositionsCountFromTheViewport) {
  EXPECT_EQ(MouseVirtualX(100), 156);
  SetViewPort(100, 50, 400, 300, true);
  EXPECT_EQ(MouseVirtualX(100), 0);
  EXPECT_EQ(MouseVirtualY(50), 0);
  // Both ends are rounded before subtracting: 313 - 156 = 157, while 100 pixels converted at once
  // give 156.
  EXPECT_EQ(MouseVirtualX(200), ToVirtualX(200) - ToVirtualX(100));
  SavedViewport saved = EnterWholeScreen();
  EXPECT_TRUE(ViewportIsWholeScreen());
  RestoreViewport(saved);
  EXPECT_FALSE(ViewportIsWholeScreen());
}

TEST_F(DrawLayerTest, FillBoxAndStarLine) {
  FillBox(100, 100, 200, 200, 4, 1);
  EXPECT_EQ(GetPixel(ToScreenX(150), ToScreenY(150)), 4);
  EXPECT_EQ(GetPixel(ToScreenX(100), ToScreenY(100)), 4);
  EXPECT_EQ(GetPixel(ToScreenX(201) + 1, ToScreenY(150)), 0);
  DrawLine(500, 500, 500, 500, 14, 0, 1);
  EXPECT_EQ(GetPixel(ToScreenX(500), ToScreenY(500)), 14);
  EXPECT_EQ(GetPixel(ToScreenX(500) + 1, ToScreenY(500)), 0);
}

TEST_F(DrawLayerTest, StrokedFontsAreMeasuredAtTheUserScale) {
  // Measured at 1:1 whatever the size given; the bitmap font at the size given.
  int at1 = VirtualTextWidth("Triplex", 1, 1, 0, 0, 2, 1, 1, 1, 1);
  int at9 = VirtualTextWidth("Triplex", 1, 9, 0, 0, 2, 1, 1, 1, 1);
  EXPECT_EQ(at1, at9);
  EXPECT_GT(at1, 0);
  // Two characters of 8 pixels at size 2 make 32.
  EXPECT_EQ(VirtualTextWidth("AB", 0, 2, 0, 0, 2, 1, 1, 1, 1), ToVirtualX(32));
}
