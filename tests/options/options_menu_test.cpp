// The options menu on the real program: the pickers set their settings (a miss keeps them),
// the stars toggle, "Cleanup buttons" lays the buttons out in rows, and "Done" writes the
// program settings file and saves the screen.

#include "options/options_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/editing_support.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/menu_snapshots.h"

using editing_test::ClickV;
using editing_test::ColourBar;
using editing_test::Program;
using editing_test::ShowsMessageBox;
using editing_test::WithStandard;
using fixtures::Button;
using menu_snapshots::ShowsMenu;

namespace {

// The Options button of the standard buttons, away from its change box.
const std::string kOptions = ClickV(240, 175);
// An item of the centred menu of eight items, whose face starts at y 300.
std::string Item(OptionsItem i) { return ClickV(500, 300 + 40 * static_cast<int>(i) + 60); }
const std::string kDone = Item(OptionsItem::Done);
// Sample i of the fill style picker.
std::string FillSample(int i) { return ClickV(500, 250 + 50 * i); }

std::vector<std::string> MenuLines(bool starsOn) {
  return {"Options...",
          "Menu text color",
          "Menu background color",
          "Mainscreen background color",
          "Mainscreen background fillstyle",
          starsOn ? "Stars: ON" : "Stars: OFF",
          "Cleanup buttons",
          "Help...",
          "Done"};
}

// A screen that a window button shows.
void WriteOtherScreen(Program& p) {
  harness::WriteFile(p.dir / "other.dat",
                     fixtures::ScreenFile({Button("noaction", 10, 10, 200, 100, "Inside", 12)}));
  harness::WriteFile(p.dir / "other.da2", fixtures::Settings(4, 1, false));
}

ButtonRecord WindowButton() {
  return Button("window", 600, 600, 900, 900, "Window", 7, 0, "other.dat");
}

// Pixels of colour c, and all pixels, in the virtual box.
int CountInBox(const harness::Image& img, int x1, int y1, int x2, int y2, int c,
               int* all = nullptr) {
  int n = 0, total = 0;
  for (int y = harness::Sy(y1); y <= harness::Sy(y2); ++y)
    for (int x = harness::Sx(x1); x <= harness::Sx(x2); ++x) {
      ++total;
      if (img.at(x, y) == harness::Colour(c)) ++n;
    }
  if (all != nullptr) *all = total;
  return n;
}
// The band below the centred menus, which holds no button.
int CountInBand(const harness::Image& img, int c) { return CountInBox(img, 0, 850, 1000, 1000, c); }

}  // namespace

TEST(OptionsMenu, EachPickerSetsItsSettingAndAMissKeepsIt) {
  // The screen holds a window button: drawing it must not bring back the settings on disk.
  struct Case {
    const char* what;
    std::string script;
    std::string cnf, settings;
  } cases[] = {
      {"menu text color", Item(OptionsItem::MenuTextColor) + ColourBar(4), "4\r\n5\r\n",
       "6\r\n2\r\nt\r\n"},
      {"menu text color, a miss", Item(OptionsItem::MenuTextColor) + ClickV(100, 500), "3\r\n5\r\n",
       "6\r\n2\r\nt\r\n"},
      {"menu background color", Item(OptionsItem::MenuBackgroundColor) + ColourBar(9), "3\r\n9\r\n",
       "6\r\n2\r\nt\r\n"},
      {"menu background color, a miss", Item(OptionsItem::MenuBackgroundColor) + ClickV(100, 500),
       "3\r\n5\r\n", "6\r\n2\r\nt\r\n"},
      {"background color", Item(OptionsItem::BackgroundColor) + ColourBar(0), "3\r\n5\r\n",
       "0\r\n2\r\nt\r\n"},
      {"background color, a miss", Item(OptionsItem::BackgroundColor) + ClickV(100, 500),
       "3\r\n5\r\n", "6\r\n2\r\nt\r\n"},
      {"background fill style", Item(OptionsItem::BackgroundFillStyle) + FillSample(11),
       "3\r\n5\r\n", "6\r\n11\r\nt\r\n"},
      {"background fill style, a miss", Item(OptionsItem::BackgroundFillStyle) + ClickV(500, 200),
       "3\r\n5\r\n", "6\r\n2\r\nt\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p(WithStandard({WindowButton()}));
    WriteOtherScreen(p);
    harness::WriteFile(p.dir / "zorplex1.cnf", "3\r\n5\r\n");
    harness::WriteFile(p.dir / "startup.da2", "6\r\n2\r\nt\r\n");
    auto r = p.Run(kOptions + c.script + kDone);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    EXPECT_EQ(p.File("zorplex1.cnf"), c.cnf);
    EXPECT_EQ(p.File("startup.da2"), c.settings);
  }
}

TEST(OptionsMenu, TheNewBackgroundIsDrawnAroundAWindowButton) {
  Program p(WithStandard({WindowButton()}));
  WriteOtherScreen(p);
  // Colour 2, then the solid fill: the background must come out plain green.
  auto r = p.Run(kOptions + Item(OptionsItem::BackgroundColor) + ColourBar(2) +
                 Item(OptionsItem::BackgroundFillStyle) + FillSample(1) + Item(OptionsItem::Stars) +
                 "snap " + p.Snap("after.png") + "\n" + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  harness::Image after = harness::LoadPng(p.Snap("after.png"));
  ASSERT_EQ(after.width, 640);
  // Below the menu, left of the window button: nothing but the background.
  int all = 0;
  EXPECT_EQ(CountInBox(after, 0, 860, 550, 1000, 2, &all), all);
  // The window still shows its own screen's red background.
  EXPECT_EQ(after.at(harness::Sx(850), harness::Sy(850)), harness::Colour(4));
  EXPECT_EQ(p.File("startup.da2"), "2\r\n1\r\nf\r\n");
}

TEST(OptionsMenu, TheStarsLabelFollowsEachToggle) {
  // No settings file: the stars are on.
  Program p(WithStandard({}));
  auto r = p.Run(kOptions + "snap " + p.Snap("on.png") + "\n" + Item(OptionsItem::Stars) + "snap " +
                 p.Snap("off.png") + "\n" + Item(OptionsItem::Stars) + "snap " +
                 p.Snap("again.png") + "\n" + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  harness::Image on = harness::LoadPng(p.Snap("on.png"));
  harness::Image off = harness::LoadPng(p.Snap("off.png"));
  harness::Image again = harness::LoadPng(p.Snap("again.png"));
  EXPECT_TRUE(ShowsMenu(on, MenuLines(true)));
  EXPECT_TRUE(ShowsMenu(off, MenuLines(false)));
  EXPECT_TRUE(ShowsMenu(again, MenuLines(true)));
  // Seven of ten stars are white; the band below the menu holds no button.
  EXPECT_GT(CountInBand(on, 15), 20);
  EXPECT_EQ(CountInBand(off, 15), 0);
  EXPECT_GT(CountInBand(again, 15), 20);
  EXPECT_EQ(p.File("startup.da2"), "13\r\n10\r\nt\r\n");
}

TEST(OptionsMenu, CleanupLaysTheButtonsOutInRows) {
  struct Placed {
    int slot, x1, y1;
  };
  auto sized = [](const char* key, int x1, int y1, int w, int h, int dx, int dy) {
    ButtonRecord b = Button(key, x1, y1, x1 + w, y1 + h, key);
    b.TextX = static_cast<int16_t>(x1 + dx);
    b.TextY = static_cast<int16_t>(y1 + dy);
    return b;
  };
  std::vector<ButtonRecord> standardAndMore =
      WithStandard({sized("noaction", 30, 900, 100, 50, 7, 3)});
  // Slots 2 and 5 to 8 free, a window button among the others.
  std::vector<ButtonRecord> gaps(9);
  gaps[0] = sized("optionsbutton", 700, 800, 200, 60, 5, 5);
  gaps[2] = sized("noaction", 10, 10, 500, 40, 0, 0);
  gaps[3] = WindowButton();
  gaps[8] = sized("noaction", 400, 400, 980, 30, 20, 2);
  struct Case {
    const char* what;
    std::vector<ButtonRecord> slots;
    std::vector<Placed> placed;
  } cases[] = {
      {"three 300 wide, the third on a new row, and a fourth beside it",
       {sized("optionsbutton", 600, 700, 300, 50, 5, 15),
        sized("noaction", 100, 400, 300, 50, 40, 10), sized("noaction", 500, 500, 300, 50, 0, 0),
        sized("noaction", 20, 20, 300, 50, 280, 45)},
       {{1, 50, 150}, {2, 400, 150}, {3, 50, 250}, {4, 400, 250}}},
      {"the five standard buttons in one row and the next at x 800",
       standardAndMore,
       {{1, 50, 150}, {2, 200, 150}, {3, 350, 150}, {4, 500, 150}, {5, 650, 150}, {6, 800, 150}}},
      {"free slots are passed over and a window button is arranged too",
       gaps,
       {{1, 50, 150}, {3, 300, 150}, {4, 50, 260}, {9, 50, 610}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p(c.slots);
    WriteOtherScreen(p);
    ButtonRecord options;
    for (const ButtonRecord& b : c.slots)
      if (b.TypeKey == "optionsbutton") options = b;
    auto r = p.Run(ClickV(options.X1 + 30, options.Y1 + 25) + Item(OptionsItem::Cleanup) + "snap " +
                   p.Snap("arranged.png") + "\n" + kDone);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    for (const Placed& want : c.placed) {
      const ButtonRecord& before = c.slots[want.slot - 1];
      ButtonRecord b = p.Slot(want.slot);
      SCOPED_TRACE("slot " + std::to_string(want.slot));
      EXPECT_EQ(b.TypeKey, before.TypeKey);
      EXPECT_EQ(b.X1, want.x1);
      EXPECT_EQ(b.Y1, want.y1);
      EXPECT_EQ(b.X2 - b.X1, before.X2 - before.X1);
      EXPECT_EQ(b.Y2 - b.Y1, before.Y2 - before.Y1);
      EXPECT_EQ(b.TextX - b.X1, before.TextX - before.X1);
      EXPECT_EQ(b.TextY - b.Y1, before.TextY - before.Y1);
    }
    for (size_t k = 1; k <= c.slots.size(); ++k)
      if (c.slots[k - 1].TypeKey.empty()) {
        EXPECT_EQ(p.Slot(static_cast<int>(k)).TypeKey, "") << k;
      }
  }
}

TEST(OptionsMenu, DoneRewritesTheSettingsFilesUnchangedAndLeadsBackToTheScreen) {
  Program p(WithStandard({Button("noaction", 300, 400, 500, 500, "Title")}));
  const std::string screen = p.File("startup.dat");
  // Read as numbers, written back in the program's own form.
  harness::WriteFile(p.dir / "zorplex1.cnf", "  3\r\n5");
  auto r = p.Run(kOptions + kDone + ClickV(900, 175));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.File("go.bat"), "") << "the click after Done reaches the Quit button";
  EXPECT_EQ(p.File("zorplex1.cnf"), "3\r\n5\r\n");
  EXPECT_EQ(p.File("startup.dat"), screen);
  EXPECT_EQ(p.File("startup.da2"), "13\r\n10\r\nt\r\n");
}

TEST(OptionsMenu, HelpShowsItsBoxAndTheMenuComesBack) {
  Program p(WithStandard({}));
  auto r = p.Run(kOptions + Item(OptionsItem::Help) + "snap " + p.Snap("help.png") + "\n" +
                 ClickV(30, 970) + "snap " + p.Snap("menu.png") + "\n" + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(ShowsMessageBox(
      harness::LoadPng(p.Snap("help.png")),
      {"Options menu - Help", "Menu text color - changes the color of menu text",
       "Menu background color - changes the background color of menus",
       "Mainscreen background color - changes the mainscreen background color",
       "Mainscreen background fillstyle - changes the mainscreen background fillstyle",
       "Stars: ON/OFF - turns stars on/off",
       "Cleanup buttons - arranges all buttons neatly on the screen",
       "Help... - shows this help box", "Done - exits the options menu", "Press a button..."}));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(p.Snap("menu.png")), MenuLines(true)));
}
