/*
 * Draws screens on a headless graphics screen and checks single pixels, pixel counts and the
 * global state left afterwards. A typical test fills ScreenSettings and ScreenTable, calls
 * RedrawScreen or one drawing function, and probes points given in virtual units and converted to
 * pixels. Where a window is involved, its screen is built and saved first, and the table is
 * cleared before the main screen is set up in the same globals. Points inside a window are the
 * converted origin of its interior plus the converted inner position. The random generator is
 * tested without the fixture, since it needs only its seed.
 */
#include "ui/rendering.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/icon_files.h"
#include "core/screen_files.h"
#include "core/virtual_units.h"
#include "platform/graph.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/headless.h"

namespace {

// Settings, button table, current screen and seed are globals, so SetUp resets them all; otherwise
// a test would start with what the one before it left.
class RenderingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    old_ = buf;
    // Screens and icons are saved and loaded under bare names such as inner.dat, so the working
    // directory has to be the temporary folder. old_ is filled first, for the way back.
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    harness::StartHeadlessGraphics();
    FreeIcons();
    ClearTable();
    ScreenSettings = ScreenSettingsType{};
    CurrentScreen = "startup.dat";
    RandSeed = 0;
  }
  void TearDown() override {
    CloseGraph();
    // dir_ is destroyed only after TearDown, so the process leaves the folder before that happens.
    ASSERT_EQ(chdir(old_.c_str()), 0);
  }
  int CountPixels(int colour) {
    int n = 0;
    // GetMaxX and GetMaxY are the last valid coordinates, not sizes, hence the <=.
    for (int y = 0; y <= GetMaxY(); ++y)
      for (int x = 0; x <= GetMaxX(); ++x) n += GetPixel(x, y) == colour;
    return n;
  }
  harness::TempDir dir_;
  std::string old_;
};

}  // namespace

TEST(RandomGenerator, FollowsTheLinearCongruentialSequence) {
  RandSeed = 0;
  // Each step sets the seed to seed * 134775813 + 1, and the value is its upper 16 bits modulo the
  // range. From 0 the seed becomes 1, giving 0, then 134775814, whose upper half 2056 gives 56.
  int expected[] = {0, 56, 429, 276, 886, 17};
  for (int e : expected) EXPECT_EQ(Random(1000), e);
  EXPECT_EQ(Random(0), 0);
  // The largest seed makes the product overflow. The step must wrap modulo 2^32, as the unsigned
  // arithmetic in the expectation does.
  RandSeed = 0xFFFFFFFFu;
  Random(10);
  EXPECT_EQ(RandSeed, 0xFFFFFFFFu * 134775813u + 1u);
}

TEST_F(RenderingTest, StarsAreExactly500PointsOverTheFill) {
  ScreenSettings = {1, 1, false};
  DrawBackground();
  EXPECT_EQ(CountPixels(1), 640 * 480);
  ScreenSettings.StarsOn = true;
  RandSeed = 0;
  DrawBackground();
  // Stars may land on each other or keep the fill colour; count what differs.
  int covered = 640 * 480 - CountPixels(1);
  // With 500 points drawn the count can't pass 500; the lower bound leaves room for stars that
  // don't show up as a difference.
  EXPECT_GT(covered, 440);
  EXPECT_LE(covered, 500);
  EXPECT_GT(CountPixels(15), 300);
  EXPECT_GT(CountPixels(0), 0) << "some stars are black";
}

TEST_F(RenderingTest, TheFirstDrawingShowsTheSameStarsEveryTime) {
  ScreenSettings = {13, 10, true};
  RandSeed = 0;
  RedrawScreen();
  std::vector<int> first;
  for (int y = 0; y < 480; y += 3)
    for (int x = 0; x < 640; x += 3) first.push_back(GetPixel(x, y));
  // Star drawing uses up random numbers, so the seed is put back before the second drawing. Every
  // third pixel in both directions is compared, in the same order as it was stored.
  RandSeed = 0;
  RedrawScreen();
  size_t i = 0;
  for (int y = 0; y < 480; y += 3)
    for (int x = 0; x < 640; x += 3) ASSERT_EQ(GetPixel(x, y), first[i++]);
}

TEST_F(RenderingTest, HigherSlotsAreDrawnOnTopAndOutlinesFollowTheFace) {
  ScreenSettings = {1, 1, false};
  ScreenTable[1] = fixtures::Button("noaction", 100, 100, 400, 400, "", 2);
  ScreenTable[2] = fixtures::Button("noaction", 300, 300, 600, 600, "", 0);
  RedrawScreen();
  // (350, 350) lies in both buttons and must show slot 2; (200, 200) lies in slot 1 alone.
  EXPECT_EQ(GetPixel(ToScreenX(350), ToScreenY(350)), 0);
  EXPECT_EQ(GetPixel(ToScreenX(200), ToScreenY(200)), 2);
  // The outer top edge of a black face is dark grey, of any other face black.
  EXPECT_EQ(GetPixel(ToScreenX(450), ToScreenY(290)), 8);
  EXPECT_EQ(GetPixel(ToScreenX(250), ToScreenY(90)), 0);
}

TEST_F(RenderingTest, EmptyTextStillDrawsPanelAndChangeBox) {
  ScreenSettings = {1, 1, false};
  ScreenTable[1] = fixtures::Button("noaction", 100, 100, 400, 400, "", 14);
  RedrawScreen();
  // The change box's outline sits inside the face near the upper right corner.
  bool sawOutline = false;
  // A short run of columns is searched, so the test doesn't depend on the exact column of the
  // outline.
  for (int x = ToScreenX(385); x <= ToScreenX(395); ++x)
    sawOutline |= GetPixel(x, ToScreenY(105)) == 0;
  EXPECT_TRUE(sawOutline);
}

TEST_F(RenderingTest, WindowShowsItsScreenClippedToItsInterior) {
  // The window's screen: a red background and a green button near its origin.
  ScreenSettings = {4, 1, false};
  ScreenTable[1] = fixtures::Button("noaction", 20, 20, 200, 150, "", 2);
  SaveScreen("inner.dat");
  FreeIcons();
  ClearTable();
  ScreenSettings = {1, 1, false};
  ScreenTable[1] = fixtures::Button("window", 100, 100, 500, 500, "", 7, 0, "inner.dat");
  ScreenTable[2] = fixtures::Button("noaction", 700, 700, 800, 800, "", 3);
  SaveScreen("startup.dat");
  RedrawScreen();
  // Inside the interior: the inner screen's background and its button at (101+50, 102+50).
  EXPECT_EQ(GetPixel(ToScreenX(101) + ToScreenX(300), ToScreenY(102) + ToScreenY(300)), 4);
  EXPECT_EQ(GetPixel(ToScreenX(101) + ToScreenX(100), ToScreenY(102) + ToScreenY(100)), 2);
  // Nothing of it beyond the interior.
  EXPECT_EQ(GetPixel(ToScreenX(530), ToScreenY(300)), 1);
  // The main screen is back afterwards, settings included, and later slots are drawn.
  EXPECT_EQ(CurrentScreen, "startup.dat");
  EXPECT_EQ(ScreenSettings.BackgroundColor, 1);
  EXPECT_EQ(ScreenTable[1].TypeKey, "window");
  EXPECT_EQ(GetPixel(ToScreenX(750), ToScreenY(750)), 3);
}

TEST_F(RenderingTest, AWindowReachingPastTheEnclosingOneKeepsItsOriginAndIsClippedToIt) {
  ScreenSettings = {4, 1, false};
  ScreenTable[1] = fixtures::Button("noaction", 150, 50, 250, 150, "", 2);
  SaveScreen("inner.dat");
  FreeIcons();
  ClearTable();
  // The middle screen's window starts 100 units left of the middle screen's origin.
  ScreenSettings = {3, 1, false};
  ScreenTable[1] = fixtures::Button("window", -100, 50, 300, 400, "", 7, 0, "inner.dat");
  SaveScreen("mid.dat");
  FreeIcons();
  ClearTable();
  ScreenSettings = {1, 1, false};
  ScreenTable[1] = fixtures::Button("window", 100, 100, 600, 600, "", 7, 0, "mid.dat");
  SaveScreen("startup.dat");
  RedrawScreen();
  // An interior starts 1 unit right of and 2 below its window's corner, so -100, 50 becomes -99,
  // 52. Each level is converted to pixels by itself and then added.
  int originX = ToScreenX(101) + ToScreenX(-99), originY = ToScreenY(102) + ToScreenY(52);
  EXPECT_EQ(GetPixel(originX + ToScreenX(200), originY + ToScreenY(100)), 2)
      << "the innermost button in place";
  // Across, this is about 101 - 99 + 100 = 102 in main screen units, just inside the outer
  // interior that starts at 101. The background must show right up to that edge.
  EXPECT_EQ(GetPixel(originX + ToScreenX(100), originY + ToScreenY(100)), 4);
  // Left of the middle window's interior lies its bevel and the main screen, not the content.
  for (int x = 0; x < ToScreenX(101); ++x) ASSERT_NE(GetPixel(x, originY + ToScreenY(100)), 4) << x;
}

TEST_F(RenderingTest, AWindowOntoAScreenWithoutFileShowsALoneNewButton) {
  ScreenSettings = {1, 1, false};
  // No test step writes none.dat, and the folder is new, so the window finds no file to load.
  ScreenTable[1] = fixtures::Button("window", 100, 100, 900, 900, "", 7, 0, "none.dat");
  SaveScreen("startup.dat");
  RedrawScreen();
  // The New button (slot 1, face colour 1 at 50..150 x 150..200) on the default background.
  EXPECT_EQ(GetPixel(ToScreenX(101) + ToScreenX(100), ToScreenY(102) + ToScreenY(190)), 1);
  int bg = GetPixel(ToScreenX(101) + ToScreenX(600), ToScreenY(102) + ToScreenY(600));
  EXPECT_TRUE(bg == 13 || bg == 0) << bg;
}

TEST_F(RenderingTest, WindowsOntoScreensBeingDrawnDoNotRecurse) {
  ScreenSettings = {1, 1, false};
  ScreenTable[1] = fixtures::Button("window", 100, 100, 900, 900, "", 7, 0, "b.dat");
  SaveScreen("a.dat");
  FreeIcons();
  ClearTable();
  // Both kinds of cycle are covered: a.dat and b.dat show each other, and b.dat also shows itself.
  // Followed without a stop, the drawing would never return.
  ScreenTable[1] = fixtures::Button("window", 10, 10, 700, 700, "", 7, 0, "a.dat");
  ScreenTable[2] = fixtures::Button("window", 10, 710, 300, 800, "", 7, 0, "b.dat");
  SaveScreen("b.dat");
  FreeIcons();
  ClearTable();
  CurrentScreen = "a.dat";
  LoadScreen("a.dat");
  RedrawScreen();
  EXPECT_EQ(CurrentScreen, "a.dat");
  EXPECT_EQ(ScreenTable[1].FileName, "b.dat");
}

// A block of one colour that fills the button's interior.
ImageBlock PlainIcon(const ButtonRecord& r, uint8_t colour) {
  int x1, y1, x2, y2;
  IconInterior(r, x1, y1, x2, y2);
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  // An icon block is four header bytes, width - 1 and height - 1 with the low byte first, then one
  // byte for each pixel. A 20 by 10 icon starts 19, 0, 9, 0 and has 200 pixels. The fill also
  // covers the header, which is then overwritten.
  ImageBlock block(4 + static_cast<size_t>(w) * h, colour);
  block[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  block[1] = static_cast<uint8_t>((w - 1) >> 8);
  block[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  block[3] = static_cast<uint8_t>((h - 1) >> 8);
  return block;
}

TEST_F(RenderingTest, EachScreenKeepsItsOwnIconsWhileAWindowIsDrawn) {
  ButtonRecord inner = fixtures::Button("noaction", 100, 100, 300, 300, "", 7);
  inner.IconName = "inner.icn";
  const ImageBlock innerIcon = PlainIcon(inner, 2);
  harness::WriteFile("inner.icn", std::string(innerIcon.begin(), innerIcon.end()));
  ScreenSettings = {4, 1, false};
  ScreenTable[1] = inner;
  SaveScreen("inner.dat");
  FreeIcons();
  ClearTable();

  ScreenSettings = {1, 1, false};
  ScreenTable[1] = fixtures::Button("window", 100, 100, 500, 500, "", 7, 0, "inner.dat");
  ScreenTable[2] = fixtures::Button("noaction", 600, 600, 900, 900, "", 7);
  ScreenTable[2].IconName = "outer.icn";
  SetIcon(ScreenTable[2], PlainIcon(ScreenTable[2], 5));
  // A plain pointer, because a shared one would raise the use count that is expected to be 1
  // below.
  const ImageBlock* outer = ScreenTable[2].IconImage.get();
  RedrawScreen();
  EXPECT_EQ(GetPixel(ToScreenX(101) + ToScreenX(200), ToScreenY(102) + ToScreenY(200)), 2)
      << "the window's screen shows its own icon";
  EXPECT_EQ(GetPixel(ToScreenX(750), ToScreenY(750)), 5);
  EXPECT_EQ(ScreenTable[2].IconImage.get(), outer) << "the slot has its own block back";
  EXPECT_EQ(ScreenTable[2].IconImage.use_count(), 1) << "no copy of the drawing holds it";

  // Set aside by hand: the window's screen lets its blocks go when the screen comes back.
  SetAsideScreen aside = SetScreenAside();
  for (int k = 1; k <= kSlotCount; ++k) EXPECT_EQ(ScreenTable[k].IconImage, nullptr) << k;
  LoadScreen("inner.dat");
  // A weak pointer doesn't keep the block alive, so its expiry after BringScreenBack shows that
  // the last owner has let go.
  std::weak_ptr<const ImageBlock> loaded = ScreenTable[1].IconImage;
  ASSERT_FALSE(loaded.expired());
  EXPECT_EQ(*loaded.lock(), innerIcon);
  BringScreenBack(aside);
  EXPECT_TRUE(loaded.expired());
  EXPECT_EQ(ScreenTable[2].IconImage.get(), outer);
}

TEST_F(RenderingTest, ACopyOfARecordStillShowsItsIconWhenTheSlotLetsItGo) {
  ScreenSettings = {1, 1, false};
  ScreenTable[1] = fixtures::Button("noaction", 300, 300, 700, 700, "", 7);
  ScreenTable[1].IconName = "face.icn";
  SetIcon(ScreenTable[1], PlainIcon(ScreenTable[1], 5));
  // The copy is made after SetIcon, so it shares the block and keeps it alive once FreeIcons and
  // ClearTable have emptied the slot.
  const ButtonRecord copy = ScreenTable[1];
  FreeIcons();
  ClearTable();
  EXPECT_EQ(ScreenTable[1].IconImage, nullptr);
  DrawBackground();
  DrawButtonFace(copy);
  EXPECT_EQ(GetPixel(ToScreenX(500), ToScreenY(500)), 5);
}

TEST_F(RenderingTest, PressedLookSinksIntoTheShadow) {
  ScreenSettings = {1, 1, false};
  ButtonRecord r = fixtures::Button("noaction", 300, 300, 500, 400, "", 14);
  ScreenTable[1] = r;
  RedrawScreen();
  // Makes sure a bevel is there to begin with; without this the erased checks below could pass on
  // a button that never had one.
  EXPECT_NE(GetPixel(ToScreenX(295), ToScreenY(350)), 1);
  DrawButtonPressed(r, 1);
  EXPECT_EQ(GetPixel(ToScreenX(295), ToScreenY(350)), 1) << "left bevel erased";
  EXPECT_EQ(GetPixel(ToScreenX(400), ToScreenY(295)), 1) << "top bevel erased";
  // 5 units outside the old corner at 500, 400, but inside the face once it has moved to 310..510
  // by 310..410.
  EXPECT_EQ(GetPixel(ToScreenX(505), ToScreenY(405)), 14) << "face moved by 10 units";
}
