// The pop-up menu and the five style pickers, driven in this process by scripted mouse input.

#include "ui/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "platform/input.h"
#include "support/harness.h"
#include "support/headless.h"
#include "support/shots.h"
#include "ui/draw.h"
#include "ui/panels.h"

using harness::Sx;
using harness::Sy;

namespace {

constexpr int kText = 0;
constexpr int kFace = 14;
constexpr int kBackground = 1;

// A pixel row or column whose virtual coordinate is exactly v (not every value has one).
int PixelY(int v) {
  for (int p = 0; p < kScreenHeightPx; ++p)
    if (harness::Vy(p) == v) return p;
  return -1;
}

std::string Click(int px, int py) {
  return "click " + std::to_string(px) + " " + std::to_string(py) + "\nwait 50\n";
}
// Any pixel inside vx will do; vy must be met exactly.
std::string ClickV(int vx, int vy) { return Click(Sx(vx), PixelY(vy)); }

// Starts graphics on a blue screen. The tail ends a picker that is still waiting (on its
// "OK" or far off every choice), so that a faulty one fails its test instead of ending the
// test program when the script runs out.
void Start(const std::string& script) {
  harness::StartHeadlessGraphics(script + "wait 100\nclick 48 108\nwait 100\nclick 0 479\n");
  ClearScreen(kBackground, 1);
}

int Pixel(int vx, int vy) { return GetPixel(ToScreenX(vx), ToScreenY(vy)); }

// The first and last pixel of a row in the colour, or -1.
void RowSpan(int row, int colour, int& first, int& last) {
  first = last = -1;
  for (int x = 0; x < kScreenWidthPx; ++x)
    if (GetPixel(x, row) == colour) {
      if (first < 0) first = x;
      last = x;
    }
}

void FillMenuLines(int n) {
  MessageLines[0] = "Title";
  for (int i = 1; i <= n; ++i) MessageLines[i] = "Item " + std::to_string(i);
}

class MenusTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseGraph(); }
};

}  // namespace

TEST_F(MenusTest, CentredEightItemMenuHitBands) {
  struct Case {
    int y, item;
  } cases[] = {
      {301, 0},            // the title band
      {338, 0}, {378, 0},  // the empty band below the title
      {380, 1}, {420, 1},  // a shared border belongs to the upper item
      {422, 2}, {660, 7}, {662, 8}, {699, 8}, {701, 0},
  };
  for (const Case& c : cases) {
    ASSERT_GE(PixelY(c.y), 0) << c.y;
    Start(ClickV(500, c.y));
    FillMenuLines(8);
    EXPECT_EQ(ShowMenu(-1, -1, 8, kText, kFace), c.item) << "click at y " << c.y;
    CloseGraph();
  }
}

// The widest line of a box keeps clear of the box's right outline: "Text orientation" of the
// change menu ends in a letter that fills its advance, and 5 units left it two pixels from
// the outline, which reads as touching it. The first letter keeps from the left outline too.
TEST_F(MenusTest, TheWidestLineKeepsClearOfTheOutline) {
  for (const char* widest : {"Text orientation", "Edit batch file", "Show info", "mmmm"})
    for (int left : {-1, 100, 101, 102, 103, 104}) {
      Start(ClickV(500, 100));
      MessageLines[0] = "Change...";
      MessageLines[1] = "Font";
      MessageLines[2] = widest;
      ASSERT_EQ(ShowMenu(left, 300, 2, kText, kFace), 0);
      // In the empty band below the title, the first dark pixels left and right of the
      // line's middle are the outlines; in the widest item's band, the ink keeps from them.
      const int middle = left == -1 ? Sx(500) : Sx(left + 50);
      int outlineRight = middle, outlineLeft = middle;
      while (GetPixel(outlineRight, ToScreenY(360)) == kFace) ++outlineRight;
      while (GetPixel(outlineLeft, ToScreenY(360)) == kFace) --outlineLeft;
      int inkRight = 0, inkLeft = 640;
      for (int y = ToScreenY(420) + 1; y < ToScreenY(460) - 1; ++y)
        for (int x = outlineLeft + 1; x < outlineRight; ++x)
          if (GetPixel(x, y) == kText) {
            inkRight = std::max(inkRight, x);
            inkLeft = std::min(inkLeft, x);
          }
      CloseGraph();
      EXPECT_GE(outlineRight - inkRight - 1, 4)
          << widest << " at " << left << ": ink to " << inkRight << ", outline at " << outlineRight;
      EXPECT_GE(inkLeft - outlineLeft - 1, 1) << widest << " at " << left;
    }
}

TEST_F(MenusTest, CentredEightItemMenuFaceRunsFrom300To700) {
  Start(ClickV(500, 301));
  FillMenuLines(8);
  int w = 0;
  for (int i = 0; i <= 8; ++i)
    w = std::max(w, VirtualTextWidth(MessageLines[i], 2, 4, 0, 0, 2, 1, 1, 1, 1) + 15);
  ASSERT_EQ(ShowMenu(-1, -1, 8, kText, kFace), 0);
  const int x = 500 - w / 2;
  // The raised bevel is lit above the face and shaded (colour 6 for yellow) below it.
  EXPECT_EQ(GetPixel(ToScreenX(x + w / 2), ToScreenY(290) - 3), kBackground);
  EXPECT_EQ(GetPixel(ToScreenX(x + w / 2), ToScreenY(300) + 3), kFace);
  EXPECT_EQ(GetPixel(ToScreenX(x + w / 2), ToScreenY(700) - 3), kFace);
  EXPECT_EQ(GetPixel(ToScreenX(x + w / 2), ToScreenY(700) + 3), 6);
  EXPECT_EQ(GetPixel(ToScreenX(x + 5), ToScreenY(500)), kFace);
  EXPECT_EQ(GetPixel(ToScreenX(x - 10) - 3, ToScreenY(500)), kBackground);
  // The first and last columns of the face still count: a click beyond the right edge does not.
  int rightPx = ToScreenX(x + w);
  while (harness::Vx(rightPx) > x + w) --rightPx;
  CloseGraph();
  Start(Click(rightPx, PixelY(520)));
  EXPECT_EQ(ShowMenu(-1, -1, 8, kText, kFace), 4);
  CloseGraph();
  Start(Click(rightPx + 2, PixelY(520)));
  EXPECT_EQ(ShowMenu(-1, -1, 8, kText, kFace), 0);
}

TEST_F(MenusTest, AHitShowsTheItemHighlightedUntilReleaseAndAMissReturnsAtOnce) {
  harness::TempDir dir;
  std::string held = dir / "held.png";
  // Item 2 of the menu at (100, 100): its band runs from 220 to 260.
  Start("move " + std::to_string(Sx(150)) + " " + std::to_string(PixelY(242)) +
        "\npress\nwait 20\nsnap " + held + "\nwait 1000\nrelease\n");
  FillMenuLines(3);
  EXPECT_EQ(ShowMenu(100, 100, 3, kText, kFace), 2);
  EXPECT_GE(TimeOfDayMs(), 1000) << "returned before the release";
  harness::Image snap = harness::LoadPng(held);
  ASSERT_EQ(snap.width, kScreenWidthPx);
  EXPECT_EQ(snap.at(Sx(103), Sy(255)), harness::Colour(kText)) << "band filled while held";
  EXPECT_EQ(Pixel(103, 255), kFace) << "and restored afterwards";
  CloseGraph();

  // The empty band below the title, 140 to 180.
  Start("move " + std::to_string(Sx(150)) + " " + std::to_string(Sy(160)) +
        "\npress\nwait 1000\nrelease\n");
  EXPECT_EQ(ShowMenu(100, 100, 3, kText, kFace), 0);
  EXPECT_LT(TimeOfDayMs(), 1000) << "a miss does not wait for the release";
}

TEST_F(MenusTest, PickOrientationItemsAndMisses) {
  struct Case {
    int y, result;
  } cases[] = {{520, 0}, {559, 1}, {480, -1}, {441, -1}, {582, -1}};
  for (const Case& c : cases) {
    Start(ClickV(500, c.y));
    EXPECT_EQ(PickOrientation("Which way?", kText, kFace), c.result) << c.y;
    EXPECT_EQ(MessageLines[1], "Horizontal");
    EXPECT_EQ(MessageLines[2], "Vertical");
    CloseGraph();
  }
}

TEST_F(MenusTest, PickColorFaceRunsFrom140To860WithOneBarPerColour) {
  struct Case {
    int y, result;
  } cases[] = {{140, -1}, {180, -1}, {221, 0}, {259, 0}, {261, 1}, {599, 9}, {860, 15}, {862, -1}};
  for (const Case& c : cases) {
    ASSERT_GE(PixelY(c.y), 0) << c.y;
    Start(ClickV(500, c.y));
    EXPECT_EQ(PickColor(-1, -1, kText, kFace, "Pick a colour"), c.result) << c.y;
    CloseGraph();
  }
  Start(ClickV(500, 160));
  ASSERT_EQ(PickColor(-1, -1, kText, kFace, "Pick a colour"), -1);
  for (int i = 1; i <= 16; ++i) {
    EXPECT_EQ(Pixel(500, 140 + 40 * i + 58), i - 1) << "bar " << i;
    if (i == 16) break;
    bool gap = false;
    for (int y = ToScreenY(140 + 40 * i + 58); y < ToScreenY(140 + 40 * i + 98); ++y)
      gap = gap || GetPixel(ToScreenX(500), y) == kFace;
    EXPECT_TRUE(gap) << "face between bars " << i << " and " << i + 1;
  }
  EXPECT_EQ(GetPixel(ToScreenX(500), ToScreenY(130) - 3), kBackground);
  EXPECT_EQ(GetPixel(ToScreenX(500), ToScreenY(140) + 3), kFace);
  EXPECT_EQ(GetPixel(ToScreenX(500), ToScreenY(860) + 2), 6) << "the shaded bevel below 860";
  const int w = VirtualTextWidth("Pick a colour", 2, 4, 0, 0, 2, 1, 1, 1, 1) + 15;
  const int x = 500 - w / 2;
  int first, last;
  RowSpan(ToScreenY(398), 4, first, last);
  // Each bar is framed in the text colour: the frame spans the face less 5 units a side.
  EXPECT_EQ(first, ToScreenX(x + 5) + 1) << "bars span the face less 5 units a side";
  EXPECT_EQ(last, ToScreenX(x + w - 5) - 1);
  EXPECT_EQ(GetPixel(ToScreenX(x + 5), ToScreenY(398)), kText);
  EXPECT_EQ(GetPixel(ToScreenX(x + w - 5), ToScreenY(398)), kText);
  // The bar of the face's own colour (yellow, bar 15) is seen by its frame.
  const int top15 = ToScreenY(140 + 40 * 15 + 40), bottom15 = ToScreenY(140 + 40 * 15 + 75);
  ASSERT_EQ(kFace, 14);
  EXPECT_EQ(GetPixel(ToScreenX(500), top15), kText);
  EXPECT_EQ(GetPixel(ToScreenX(500), bottom15), kText);
  EXPECT_EQ(GetPixel(ToScreenX(x + 5), (top15 + bottom15) / 2), kText);
  EXPECT_EQ(GetPixel(ToScreenX(x + w - 5), (top15 + bottom15) / 2), kText);
  EXPECT_EQ(GetPixel(ToScreenX(500), (top15 + bottom15) / 2), 14);
}

TEST_F(MenusTest, PickFillStyleWidthFollowsTheTitle) {
  // The solid sample (pattern 1) shows how far the samples reach.
  for (const std::string title : {"Ab", "A much longer title for the fill styles"}) {
    Start(ClickV(500, 180));
    ASSERT_EQ(PickFillStyle(title, kText, kFace, 4), -1);
    int t = VirtualTextWidth(title, 2, 4, 0, 1, 1, 1, 1, 1, 1);
    int left = 500 - (t / 2 + 10), right = 500 + (t / 2 + 10);
    int first, last;
    RowSpan(ToScreenY(297), 4, first, last);
    EXPECT_EQ(first, ToScreenX(left + 5)) << title;
    EXPECT_EQ(last, ToScreenX(right - 5)) << title;
    CloseGraph();
  }
  struct Case {
    int y, result;
  } cases[] = {{225, 0}, {273, 0}, {296, 1}, {478, 5}, {777, 11}, {827, -1}, {198, -1}};
  for (const Case& c : cases) {
    ASSERT_GE(PixelY(c.y), 0) << c.y;
    Start(ClickV(500, c.y));
    EXPECT_EQ(PickFillStyle("Ab", kText, kFace, 4), c.result) << c.y;
    CloseGraph();
  }
}

// Each sample is drawn at a size at which its name can be read: its letters stand at least
// as tall as those of the menus' own text ("Small" at size 4), and within its band.
TEST_F(MenusTest, PickFontDrawsEachSampleLargeEnoughToRead) {
  harness::TempDir dir;
  const std::string shot = dir / "fonts.png";
  // The face's width, as the picker measures it: every name at the user scale 1:1.
  harness::StartHeadlessGraphics();
  int w = VirtualTextWidth("Font?", 2, 4, 0, 0, 2, 1, 1, 1, 1) + 10;
  for (int font = 0; font <= 4; ++font)
    w = std::max(w,
                 VirtualTextWidth(std::vector<std::string>{"System", "Triplex", "Small", "Sanserif",
                                                           "Gothic"}[static_cast<size_t>(font)],
                                  font, font == 0 ? 1 : 4, 0, 0, 1, 1, 1, 1, 1) +
                     10);
  CloseGraph();
  const int faceLeft = Sx(500 - w / 2) + 2, faceRight = Sx(500 + w / 2) - 2;
  Start("snap " + shot + "\n" + ClickV(500, 300));
  EXPECT_EQ(PickFont("Font?", kText, kFace), -1);
  CloseGraph();
  const harness::Image snap = harness::LoadPng(shot);
  ASSERT_GT(snap.width, 0);
  struct Band {
    const char* name;
    int top, bottom;
    int inkTop = 10000, inkBottom = -1, inkLeft = 10000, inkRight = -1;
  } bands[] = {{"System", 400, 450},
               {"Triplex", 450, 500},
               {"Small", 500, 550},
               {"Sanserif", 550, 600},
               {"Gothic", 600, 650}};
  for (Band& b : bands)
    for (int y = Sy(b.top) + 1; y < Sy(b.bottom) - 1; ++y)
      for (int x = faceLeft; x < faceRight; ++x) {
        if (snap.at(x, y) != harness::Colour(kText)) continue;
        b.inkTop = std::min(b.inkTop, y);
        b.inkBottom = std::max(b.inkBottom, y);
        b.inkLeft = std::min(b.inkLeft, x);
        b.inkRight = std::max(b.inkRight, x);
      }
  const int menuHeight = bands[2].inkBottom - bands[2].inkTop;
  ASSERT_GE(menuHeight, 8);
  for (const Band& b : {bands[1], bands[3], bands[4]})
    EXPECT_GE(b.inkBottom - b.inkTop, menuHeight)
        << b.name << ": rows " << b.inkTop << ".." << b.inkBottom;
  for (const Band& b : bands) {
    EXPECT_GT(b.inkTop, Sy(b.top) + 1) << b.name << " stays inside its band";
    EXPECT_LT(b.inkBottom, Sy(b.bottom) - 1) << b.name << " stays inside its band";
  }
  harness::KeepShot("ui_fontpick.png", snap);
}

TEST_F(MenusTest, PickFontMeasuresStrokedFontsAtTheUserScale) {
  harness::StartHeadlessGraphics();
  // With a short title the widest sample sets the width, measured at 1:1 although it is
  // drawn at size 1 ("Small" at size 4 both times).
  struct Sample {
    const char* text;
    int font, size;
  } samples[] = {
      {"System", 0, 1}, {"Triplex", 1, 1}, {"Small", 2, 4}, {"Sanserif", 3, 1}, {"Gothic", 4, 1}};
  int w = VirtualTextWidth("F", 2, 4, 0, 0, 2, 1, 1, 1, 1) + 10;
  int drawnWidth = 0;
  for (const Sample& s : samples) {
    w = std::max(w, VirtualTextWidth(s.text, s.font, s.size, 0, 0, 1, 1, 1, 1, 1) + 10);
    SetTextStyle(s.font, 0, s.size);
    drawnWidth = std::max(drawnWidth, ToVirtualX(TextWidth(s.text)) + 10);
  }
  ASSERT_NE(w, drawnWidth) << "the fixture must tell the two measures apart";
  CloseGraph();

  const int right = 500 + w / 2;
  int rightPx = ToScreenX(right);
  while (harness::Vx(rightPx) > right) --rightPx;
  while (harness::Vx(rightPx + 1) <= right) ++rightPx;
  Start(Click(rightPx, PixelY(620)));
  EXPECT_EQ(PickFont("F", kText, kFace), 4) << "the right edge of the face";
  CloseGraph();
  Start(Click(rightPx + 1, PixelY(620)));
  EXPECT_EQ(PickFont("F", kText, kFace), -1) << "just right of the face";
  CloseGraph();

  struct Case {
    int y, result;
  } cases[] = {{399, -1}, {401, 0}, {449, 0}, {451, 1}, {524, 2},
               {570, 3},  {601, 4}, {649, 4}, {651, -1}};
  for (const Case& c : cases) {
    Start(ClickV(500, c.y));
    EXPECT_EQ(PickFont("F", kText, kFace), c.result) << c.y;
    CloseGraph();
  }
}

TEST_F(MenusTest, PickTextSizeStepsWhileHeld) {
  // "+" at (75, 125), "-" at (75, 175), "OK" at (75, 225).
  auto hold = [](int py, int ms) {
    return "move 48 " + std::to_string(py) + "\npress\nwait " + std::to_string(ms) +
           "\nrelease\nwait 20\n";
  };
  const std::string ok = "click 48 108\nwait 20\n";
  struct Case {
    const char* what;
    int start;
    std::string script;
    int result;
  } cases[] = {
      {"a click on +", 4, "click 48 60\nwait 200\n" + ok, 5},
      {"a click on -", 4, "click 48 84\nwait 200\n" + ok, 3},
      {"a hold steps once, then pauses", 1, hold(60, 380) + ok, 2},
      {"after the pause, twenty steps a second", 1, hold(60, 575) + ok, 6},
      {"held on, it reaches the end", 1, hold(60, 1000) + ok, 10},
      {"+ stops at 10", 10, hold(60, 1000) + ok, 10},
      {"- stops at 1", 10, hold(84, 1000) + ok, 1},
      {"- from 1", 1, hold(84, 1000) + ok, 1},
      {"a size outside 1..10 is kept", 12, ok, 12},
      {"+ does not move it into range", 12, hold(60, 300) + ok, 12},
      {"a click elsewhere is ignored", 4, "click 320 240\nwait 20\n" + ok, 4},
  };
  for (const Case& c : cases) {
    Start(c.script);
    EXPECT_EQ(PickTextSize("Size?", 1, kText, kFace, c.start), c.result) << c.what;
    CloseGraph();
  }
}

TEST_F(MenusTest, PickTextSizePlusSinksAndRisesEvenAtTen) {
  harness::TempDir dir;
  std::string held = dir / "held.png";
  Start("move 48 60\npress\nwait 20\nsnap " + held + "\nwait 50\nrelease\nwait 20\n" +
        "click 48 108\nwait 20\n");
  EXPECT_EQ(PickTextSize("Size?", 2, kText, kFace, 10), 10);
  harness::Image snap = harness::LoadPng(held);
  ASSERT_EQ(snap.width, kScreenWidthPx);
  // Sunken, the left bevel of "+" is shaded; raised again it is the face colour.
  EXPECT_EQ(snap.at(Sx(55), Sy(125)), harness::Colour(6));
  EXPECT_EQ(Pixel(55, 125), kFace);
  EXPECT_EQ(Pixel(500, 500 - 60), kFace) << "the sample area is clear around \"Aa\"";
}
