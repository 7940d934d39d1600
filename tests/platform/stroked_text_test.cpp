// Stroked text: clipping at the screen's edges.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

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

class StrokedText : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphForTests();
    GraphResult();
  }
};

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
  const std::string text = "Hxgy, HAL 9000";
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

}  // namespace
