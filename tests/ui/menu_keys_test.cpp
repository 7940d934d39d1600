// The menu and the style pickers answer the keys that mark and choose, and a game
// controller's presses, which arrive as the same keys; driven in this process by a script.

#include <gtest/gtest.h>

#include <string>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "platform/input.h"
#include "support/harness.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/menus.h"
#include "ui/panels.h"

namespace {

constexpr int kText = 0;
constexpr int kFace = 14;

// The tail ends a picker that is still waiting with a click far off every choice, so that a
// faulty one fails its test instead of ending the test program when the script runs out.
void Start(const std::string& script) {
  harness::StartHeadlessGraphics(script + "wait 100\nclick 0 479\nwait 100\nclick 0 479\n");
  ClearScreen(1, 1);
}

void FillMenuLines(int n) {
  MessageLines[0] = "Title";
  for (int i = 1; i <= n; ++i) MessageLines[i] = "Item " + std::to_string(i);
}

class MenuKeysTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseGraph(); }
};

}  // namespace

TEST_F(MenuKeysTest, TheMenuMarksAndChoosesByKeyAndPad) {
  struct Case {
    const char* keys;
    int item;
  } cases[] = {
      {"ext 80\ncode 13\n", 1},                    // Down marks the first item
      {"ext 72\ncode 13\n", 8},                    // Up the last
      {"ext 80\next 80\next 72\ncode 13\n", 1},    // and they step back and forth
      {"ext 72\next 80\ncode 13\n", 1},            // round past the end
      {"ext 79\nkey  \n", 8},                      // End, then Space chooses
      {"ext 79\next 71\ncode 13\n", 1},            // Home
      {"ext 81\ncode 13\n", 5},                    // PageDown goes five down
      {"ext 79\next 73\ncode 13\n", 3},            // PageUp five up
      {"ext 80\ncode 27\n", 0},                    // Esc is a click beside the menu
      {"code 13\nwait 50\next 80\ncode 13\n", 1},  // Enter with nothing marked waits on
      {"pad down\npad down\npad a\n", 2},          // the pad's d-pad and A
      {"pad up\npad b\n", 0},                      // B is Esc
      {"key x\next 80\ncode 13\n", 1},             // a letter is of no use to the menu
  };
  for (const Case& c : cases) {
    Start(c.keys);
    FillMenuLines(8);
    EXPECT_EQ(ShowMenu(-1, -1, 8, kText, kFace), c.item) << c.keys;
    CloseGraph();
  }
}

TEST_F(MenuKeysTest, AMarkedItemLooksAsAClickHoldsIt) {
  harness::TempDir dir;
  // Down marks item 1, and the snapshot is taken while the menu waits for more.
  Start("ext 80\nwait 50\nsnap " + (dir / "marked.png") + "\ncode 27\n");
  FillMenuLines(8);
  EXPECT_EQ(ShowMenu(-1, -1, 8, kText, kFace), 0);
  const harness::Image snap = harness::LoadPng(dir / "marked.png");
  ASSERT_EQ(snap.width, kScreenWidthPx);
  // Item 1 owns y 380..420 and item 2 420..460 in the centred menu of eight, whose face
  // starts left of x 480; at x 490, past the short item texts, only the band's fill shows.
  const int x = harness::Sx(490);
  EXPECT_EQ(harness::ColourIndex(snap.at(x, harness::Sy(400))), kText);
  EXPECT_EQ(harness::ColourIndex(snap.at(x, harness::Sy(440))), kFace);
}

TEST_F(MenuKeysTest, TheStylePickersChooseByKey) {
  struct Case {
    const char* what;
    const char* keys;
    int (*pick)();
    int result;
  } cases[] = {
      {"colour: Down twice, Enter", "ext 80\next 80\ncode 13\n",
       [] { return PickColor(-1, -1, kText, kFace, "Colour"); }, 1},
      {"colour: Esc", "ext 80\ncode 27\n", [] { return PickColor(-1, -1, kText, kFace, "C"); }, -1},
      {"fill: End, Enter", "ext 79\ncode 13\n",
       [] { return PickFillStyle("Fill", kText, kFace, 4); }, 11},
      {"font: Up, Enter", "ext 72\ncode 13\n", [] { return PickFont("Font", kText, kFace); }, 4},
      {"font: pad down, a", "pad down\npad a\n", [] { return PickFont("Font", kText, kFace); }, 0},
      {"orientation: Down, Down, Enter", "ext 80\next 80\ncode 13\n",
       [] { return PickOrientation("O", kText, kFace); }, 1},
      {"size: Up twice, Down once, Enter", "ext 72\next 72\next 80\ncode 13\n",
       [] { return PickTextSize("Size", 2, kText, kFace, 4); }, 5},
      {"size: Right and + step up", "ext 77\nkey +\ncode 13\n",
       [] { return PickTextSize("Size", 2, kText, kFace, 4); }, 6},
      {"size: stops at 10", "ext 72\next 72\next 72\ncode 13\n",
       [] { return PickTextSize("Size", 2, kText, kFace, 9); }, 10},
      {"size: Esc keeps the size given", "ext 72\ncode 27\n",
       [] { return PickTextSize("Size", 2, kText, kFace, 4); }, 4},
  };
  for (const Case& c : cases) {
    Start(c.keys);
    EXPECT_EQ(c.pick(), c.result) << c.what;
    CloseGraph();
  }
}
