// The New button on the real program: a blank button placed under the pointer and stored in
// the first free slot.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editing/editing_support.h"
#include "support/fixtures.h"
#include "support/harness.h"

using editing_test::ChangeMenuItem;
using editing_test::ClickV;
using editing_test::Program;
using editing_test::WithStandard;
using fixtures::Button;
using harness::Sx;
using harness::Sy;
using harness::Vx;
using harness::Vy;

namespace {

std::string MoveTo(int px, int py) {
  return "move " + std::to_string(px) + " " + std::to_string(py) + "\nwait 30\n";
}

// A new button is as wide as "Newbutton" (81 units in the menu font) needs to end 5 units
// before the change box: 10 + 81 + 5 + 20.
constexpr int kWidth = 116;

// Where a click on the virtual point lands, as the program reads it back.
int AtX(int v) { return Vx(Sx(v)); }
int AtY(int v) { return Vy(Sy(v)); }

void ExpectNewButtonAt(const ButtonRecord& b, int x, int y) {
  EXPECT_EQ(b.X1, x);
  EXPECT_EQ(b.Y1, y);
  EXPECT_EQ(b.X2, x + kWidth);
  EXPECT_EQ(b.Y2, y + 50);
  EXPECT_EQ(b.TextX, x + 10);
  EXPECT_EQ(b.TextY, y + 10);
}

}  // namespace

TEST(NewButton, GoesIntoTheFirstFreeSlotWithItsDefaults) {
  // Slot 6 was freed by a delete; slot 7 is still used.
  ButtonRecord later = Button("noaction", 600, 600, 700, 650, "Later");
  Program p(WithStandard({ButtonRecord{}, later}));
  std::string after = p.Snap("after.png");
  // A click on "New" and a second click where the button appeared drop it there.
  auto r = p.Run(ClickV(100, 175) + "wait 100\n" + ClickV(100, 175) + editing_test::Snap(after));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ButtonRecord b = p.Slot(6);
  ExpectNewButtonAt(b, AtX(100), AtY(175));
  EXPECT_EQ(b.ButtonColor, 7);
  EXPECT_EQ(b.TextColor, 0);
  EXPECT_EQ(b.Font, 2);
  EXPECT_EQ(b.TextSize, 4);
  EXPECT_EQ(b.Orientation, 0);
  EXPECT_EQ(b.ParamMode, 0);
  EXPECT_EQ(b.Text, "Newbutton");
  EXPECT_EQ(b.Params, "");
  EXPECT_EQ(b.FileName, "");
  EXPECT_EQ(b.IconName, "");
  EXPECT_EQ(b.TypeKey, "noaction");
  EXPECT_EQ(p.Slot(7).Text, "Later");
  EXPECT_TRUE(p.Slot(8).TypeKey.empty());
  // Drawn in light grey over the lower half of "New", whose slot comes first.
  harness::Image snap = harness::LoadPng(after);
  ASSERT_GT(snap.width, 0);
  EXPECT_EQ(snap.at(Sx(190), Sy(218)), harness::Colour(7));
}

// The label of a new button ends before its change box instead of running under it.
TEST(NewButton, ItsLabelEndsBeforeTheChangeBox) {
  Program p(fixtures::StandardButtons());
  std::string placed = p.Snap("placed.png");
  auto r =
      p.Run(ClickV(100, 175) + "wait 100\n" + MoveTo(Sx(200), Sy(300)) + MoveTo(Sx(300), Sy(500)) +
            ClickV(300, 500) + "wait 50\n" + editing_test::Snap(placed));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  const ButtonRecord b = p.Slot(6);
  ASSERT_EQ(b.Text, "Newbutton");
  harness::Image snap = harness::LoadPng(placed);
  ASSERT_GT(snap.width, 0);
  // Below the change box (which ends 20 units under the top edge) only the label is black.
  int inkLeft = 640, inkRight = -1;
  for (int y = Sy(b.Y1 + 22); y <= Sy(b.Y1 + 28); ++y)
    for (int x = Sx(b.X1) + 2; x < Sx(b.X2) - 1; ++x)
      if (snap.at(x, y) == harness::Colour(0)) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
  ASSERT_GE(inkRight, 0) << "the label is drawn";
  EXPECT_LT(inkRight, Sx(b.X2 - 20) - 1) << "the label reaches the change box";
  EXPECT_GE(inkLeft, Sx(b.X1 + 10) - 1);
}

TEST(NewButton, ShowInfoOnANewButton) {
  Program p(fixtures::StandardButtons());
  std::string info = p.Snap("info.png");
  // The new button's change box lies 10 units in from its upper right corner.
  const int x = AtX(300), y = AtY(500);
  auto r = p.Run(ClickV(100, 175) + "wait 100\n" + MoveTo(Sx(200), Sy(300)) +
                 MoveTo(Sx(300), Sy(500)) + ClickV(300, 500) + ClickV(x + kWidth - 10, y + 10) +
                 ChangeMenuItem(ChangeItem::ShowInfo) + editing_test::Snap(info));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ExpectNewButtonAt(p.Slot(6), x, y);
  EXPECT_TRUE(editing_test::ShowsMessageBox(
      harness::LoadPng(info),
      {"Button Information:", "Button number: 6", "X1: " + std::to_string(x),
       "Y1: " + std::to_string(y), "X2: " + std::to_string(x + kWidth),
       "Y2: " + std::to_string(y + 50), "Text: Newbutton", "Textx: " + std::to_string(x + 10),
       "Texty: " + std::to_string(y + 10), "Font: Small", "Text size: 4",
       "Text orientation: Horizontal", "Button type: noaction",
       "Filename: ", "Press a button..."}));
}

TEST(NewButton, DroppedWithoutMovingItKeepsItsFirstPositionPastTheEdges) {
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots[0] = Button("newbutton", 900, 900, 990, 990, "New", 1, 14, "newbutton");
  Program p(slots);
  auto r = p.Run(ClickV(950, 950) + "wait 100\n" + ClickV(950, 950));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ExpectNewButtonAt(p.Slot(6), AtX(950), AtY(950));
  EXPECT_GT(p.Slot(6).X2, 1000);
}

TEST(NewButton, OnceItFollowsThePointerItStaysWithin10To980) {
  struct Case {
    int px, py, x1, y1;
  } cases[] = {{639, 479, 980 - kWidth, 930}, {0, 0, 10, 10}};
  for (const Case& c : cases) {
    Program p(fixtures::StandardButtons());
    // The first move sets it following, with the pointer on its corner; the second leads it.
    auto r = p.Run(ClickV(100, 175) + "wait 100\n" + MoveTo(Sx(300), Sy(400)) + MoveTo(c.px, c.py) +
                   "click " + std::to_string(c.px) + " " + std::to_string(c.py) + "\nwait 60\n");
    EXPECT_EQ(r.exitCode, 98) << r.err;
    ExpectNewButtonAt(p.Slot(6), c.x1, c.y1);
  }
}

TEST(NewButton, AFullScreenIsToldAfterTheDropAndKeepsItsButtons) {
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  for (int k = 6; k <= 50; ++k)
    slots.push_back(Button("noaction", 700, 700, 800, 750, "B" + std::to_string(k)));
  Program p(slots);
  const std::string before = p.File("startup.dat");
  std::string told = p.Snap("told.png"), after = p.Snap("after.png");
  auto r = p.Run(ClickV(100, 175) + "wait 100\n" + MoveTo(Sx(300), Sy(500)) +
                 MoveTo(Sx(350), Sy(550)) + ClickV(350, 550) + "wait 200\n" +
                 editing_test::Snap(told) + ClickV(500, 300) + editing_test::Snap(after));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(p.File("startup.dat"), before);
  harness::Image t = harness::LoadPng(told), a = harness::LoadPng(after);
  ASSERT_GT(t.width, 0);
  ASSERT_GT(a.width, 0);
  EXPECT_TRUE(editing_test::ShowsPromptBar(t, "You can not put any more buttons on this screen"));
  EXPECT_EQ(t.at(Sx(430), Sy(592)), harness::Colour(7)) << "the dropped button is still shown";
  // The redraw after the acknowledging click covers both the bar and the dropped button.
  EXPECT_FALSE(editing_test::ShowsPromptBar(a, "You can not put any more buttons on this screen"));
  EXPECT_NE(a.at(Sx(430), Sy(592)), harness::Colour(7));
}

TEST(NewButton, InsideAWindowItGoesIntoTheWindowsScreen) {
  ButtonRecord window = Button("window", 300, 300, 700, 700, "", 3, 0, "inner.dat");
  Program p(WithStandard({window}));
  harness::WriteFile(
      p.dir / "inner.dat",
      fixtures::ScreenFile({Button("newbutton", 20, 20, 120, 70, "New", 1, 14, "newbutton")}));
  const std::string mainBefore = p.File("startup.dat");
  auto r = p.Run(ClickV(370, 345) + "wait 100\n" + ClickV(370, 345));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  // In the window's coordinates: the pointer less the interior's corner, (301, 302).
  ExpectNewButtonAt(p.Slot(2, "inner.dat"), AtX(370) - AtX(301), AtY(345) - AtY(302));
  EXPECT_EQ(p.File("startup.dat"), mainBefore);
}

TEST(NewButton, TheDroppingClickDoesNotAlsoPressTheButtonBelow) {
  Program p(fixtures::StandardButtons());
  // Dropped with its corner on "Quit", which comes before it in slot order.
  auto r = p.Run(ClickV(100, 175) + "wait 100\n" + MoveTo(Sx(300), Sy(400)) +
                 MoveTo(Sx(850), Sy(175)) + ClickV(850, 175) + "wait 200\n");
  EXPECT_EQ(r.exitCode, 98) << "Quit did not run";
  EXPECT_FALSE(harness::Exists(p.dir / "go.bat"));
  ExpectNewButtonAt(p.Slot(6), AtX(850), AtY(175));
}
