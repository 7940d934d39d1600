// The screen answers the keyboard and a game controller: a focus that Tab, Shift+Tab, the
// arrows and the pad move, that Enter, Space and A press as a click does, that the Menu keys
// and Start open the change menu of; inside window buttons too. Driven through the real
// program with scripts, and looked at in its snapshots.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/graph_types.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/shots.h"

using fixtures::Button;
using harness::Sx;
using harness::Sy;

namespace {

// Four buttons in two rows and a Quit button below them, on a plain background without stars.
std::vector<ButtonRecord> Grid() {
  return {Button("noaction", 100, 300, 300, 400, "A", 7),
          Button("noaction", 600, 300, 800, 400, "B", 7),
          Button("noaction", 100, 600, 300, 700, "C", 7),
          Button("noaction", 600, 600, 800, 700, "D", 7),
          Button("quitbutton", 400, 850, 500, 900, "Q", 4, 15)};
}

struct Program {
  harness::TempDir dir;
  explicit Program(const std::vector<ButtonRecord>& slots,
                   const std::string& screen = "startup.dat") {
    fixtures::WriteLoopBatchFiles(dir.path());
    harness::WriteFile(dir / screen, fixtures::ScreenFile(slots));
    harness::WriteFile(dir / "startup.da2", fixtures::Settings(1, 1, false));
  }
  harness::RunResult Run(const std::string& script) {
    return harness::RunZorplex(dir.path(), script);
  }
  std::string Beeps() { return harness::ReadFile(dir / "input.script.beeps"); }
};

// Whether the snapshot shows the focus frame around the button: its thick white line, left of
// the button and above it, where the background is otherwise plain.
bool FramedLeftOf(const harness::Image& snap, const ButtonRecord& r) {
  if (snap.width != kScreenWidthPx) return false;
  auto white = [&](int x, int y) { return harness::ColourIndex(snap.at(x, y)) == 15; };
  int left = 0, above = 0;
  for (int x = Sx(r.X1 - 14); x < Sx(r.X1 - 4); ++x) left += white(x, Sy((r.Y1 + r.Y2) / 2));
  for (int y = Sy(r.Y1 - 18); y < Sy(r.Y1 - 6); ++y) above += white(Sx((r.X1 + r.X2) / 2), y);
  return left >= 2 && above >= 2;
}

// The slots of the screen that the snapshot shows framed.
std::vector<int> Framed(const harness::Image& snap, const std::vector<ButtonRecord>& slots) {
  std::vector<int> framed;
  for (size_t k = 0; k < slots.size(); ++k)
    if (FramedLeftOf(snap, slots[k])) framed.push_back(static_cast<int>(k) + 1);
  return framed;
}

const std::string kClickBeeps = "beep 5000 10\nbeep 5050 10\nbeep 4950 10\n";

}  // namespace

TEST(KeyFocus, KeysAndThePadMoveAFocusThatShowsOnlyOnceOneIsPressed) {
  struct Case {
    const char* keys;
    std::vector<int> framed;
  } cases[] = {
      {"", {}},                   // a mouse user's screen is as ever
      {"code 9\n", {1}},          // the first Tab shows the focus on slot 1
      {"code 9\ncode 9\n", {2}},  // Tab goes on in slot order
      {"code 9\next 15\n", {5}},  // Shift+Tab goes back, round to the last
      {"code 9\next 77\n", {2}},  // Right: the nearest button to the right
      {"code 9\next 80\n", {3}},  // Down: the one below
      {"code 9\next 80\next 77\n", {4}},
      {"code 9\next 80\next 80\n", {5}},         // Quit lies below C, off to its side
      {"code 9\next 72\n", {1}},                 // nothing above: the focus stays
      {"ext 80\n", {1}},                         // an arrow shows it too
      {"pad down\npad down\npad right\n", {4}},  // the pad's d-pad moves it as the arrows do
      {"pad left\npad right\n", {2}},
  };
  for (const Case& c : cases) {
    Program p(Grid());
    const std::string shot = p.dir / "focus.png";
    std::string script;
    for (std::string keys = c.keys; !keys.empty();) {
      const size_t nl = keys.find('\n');
      script += keys.substr(0, nl + 1) + "wait 50\n";
      keys.erase(0, nl + 1);
    }
    auto r = p.Run(script + "wait 50\nsnap " + shot + "\n");
    EXPECT_EQ(r.exitCode, 98) << c.keys << r.err;
    EXPECT_EQ(Framed(harness::LoadPng(shot), Grid()), c.framed) << c.keys;
  }
}

TEST(KeyFocus, EnterSpaceAndPadAPressTheFocusedButtonAsAClickDoes) {
  struct Case {
    const char* press;
  } cases[] = {{"code 13"}, {"key  "}, {"pad a"}};
  for (const Case& c : cases) {
    Program p(Grid());
    // Shift+Tab from slot 1 goes round to Quit.
    auto r = p.Run("code 9\nwait 50\next 15\nwait 50\n" + std::string(c.press) + "\nwait 50\n");
    EXPECT_EQ(r.exitCode, 0) << c.press << r.err;
    EXPECT_EQ(harness::ReadFile(p.dir / "go.bat"), "") << c.press << ": Quit ran";
    EXPECT_EQ(p.Beeps(), kClickBeeps) << c.press << ": the pressed look's tones";
  }
}

TEST(KeyFocus, WithoutTheFocusShownEnterAndLettersStillOpenThePrompt) {
  Program p(Grid());
  // Enter is the prompt's first character, "x" its second, and Enter runs the command.
  auto r = p.Run("code 13\nwait 50\nkey x\ncode 13\nwait 50\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(harness::ReadFile(p.dir / "go.bat"), "tmp.bat\r\n");
  EXPECT_NE(harness::ReadFile(p.dir / "tmp.bat").find("typed \"^0Dx\""), std::string::npos);
}

TEST(KeyFocus, TheMenuKeysAndPadStartOpenTheFocusedButtonsChangeMenu) {
  struct Case {
    const char* open;
  } cases[] = {{"ext 60"}, {"ext 93"}, {"pad start"}};
  for (const Case& c : cases) {
    Program p(Grid());
    // On B: its change menu; its first item, the button colour; the colour picker's third bar
    // (colour 2); then Done, the menu's last item.
    auto r = p.Run("code 9\nwait 50\ncode 9\nwait 50\n" + std::string(c.open) +
                   "\nwait 50\next 80\ncode 13\nwait 50\next 80\next 80\next 80\ncode 13\nwait 50\n"
                   "ext 79\ncode 13\nwait 50\n");
    EXPECT_EQ(r.exitCode, 98) << c.open << r.err;
    ButtonRecord b = fixtures::Slot(harness::ReadFile(p.dir / "startup.dat"), 2);
    EXPECT_EQ(b.ButtonColor, 2) << c.open;
    EXPECT_EQ(fixtures::Slot(harness::ReadFile(p.dir / "startup.dat"), 1).ButtonColor, 7);
  }
}

TEST(KeyFocus, EnterOnAWindowTakesTheFocusInsideAndEscBringsItOut) {
  std::vector<ButtonRecord> outer = {Button("noaction", 100, 100, 300, 200, "A", 7)};
  ButtonRecord window = Button("window", 400, 300, 900, 900, "", 7);
  window.FileName = "inner.dat";
  outer.push_back(window);
  Program p(outer);
  harness::WriteFile(p.dir / "inner.dat",
                     fixtures::ScreenFile({Button("noaction", 50, 50, 200, 150, "I", 7),
                                           Button("quitbutton", 50, 250, 200, 350, "Q", 4, 15)}));
  harness::WriteFile(p.dir / "inner.da2", fixtures::Settings(1, 1, false));
  // Tab to the window, Enter goes in, Down to the inner Quit, Enter quits.
  auto r = p.Run("code 9\nwait 50\ncode 9\nwait 50\ncode 13\nwait 50\nsnap " + (p.dir / "in.png") +
                 "\next 80\nwait 50\ncode 13\nwait 50\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(harness::ReadFile(p.dir / "go.bat"), "");
  EXPECT_EQ(p.Beeps(), kClickBeeps);
  // The focus stands on the first button inside, drawn in the window as its buttons are.
  const harness::Image in = harness::LoadPng(p.dir / "in.png");
  harness::KeepShot("focus-inside-a-window.png", in);
  // The window's screen counts from the interior's corner, a unit and two inside the window.
  ButtonRecord inner = Button("noaction", 50 + window.X1 + 1, 50 + window.Y1 + 2,
                              200 + window.X1 + 1, 150 + window.Y1 + 2);
  EXPECT_TRUE(FramedLeftOf(in, inner));
  EXPECT_FALSE(FramedLeftOf(in, outer[1])) << "the window itself is not framed";
  // Esc from inside comes back to the window, and Enter on A presses A, not the Quit inside.
  Program q(outer);
  harness::WriteFile(q.dir / "inner.dat",
                     fixtures::ScreenFile({Button("quitbutton", 50, 50, 200, 150, "Q", 4, 15)}));
  r = q.Run("code 9\nwait 50\ncode 9\nwait 50\ncode 13\nwait 50\ncode 27\nwait 50\nsnap " +
            (q.dir / "out.png") + "\ncode 9\nwait 50\ncode 13\nwait 50\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(Framed(harness::LoadPng(q.dir / "out.png"), outer), std::vector<int>{2});
  EXPECT_EQ(q.Beeps(), kClickBeeps) << "A was pressed";
}

TEST(KeyFocus, AltLeftAndPadBackTakeTheScreensWayBack) {
  struct Case {
    const char* back;
  } cases[] = {{"ext 155"}, {"pad back"}};
  for (const Case& c : cases) {
    // On another screen, its button to the first screen; the first screen has Quit in slot 1.
    ButtonRecord first = Button("screen", 100, 100, 300, 200, "1st", 7);
    first.FileName = "startup.dat";
    Program p({Button("noaction", 500, 500, 700, 600, "X", 7), first}, "other.dat");
    harness::WriteFile(
        p.dir / "startup.dat",
        fixtures::ScreenFile({Button("quitbutton", 100, 100, 300, 200, "Q", 4, 15)}));
    harness::WriteFile(p.dir / "lastscrn.tmp", "other.dat\r\n");
    auto r = p.Run(std::string(c.back) + "\nwait 50\ncode 9\nwait 50\ncode 13\nwait 50\n");
    EXPECT_EQ(r.exitCode, 0) << c.back << r.err << ": back on the first screen, Quit ran";
    EXPECT_EQ(harness::ReadFile(p.dir / "go.bat"), "") << c.back;
  }
}

TEST(KeyFocus, EachFolderPageOpenedByKeyStartsItsFocusOnItsFirstButton) {
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  Program p({});
  std::filesystem::create_directories(p.dir / "folder/sub/deeper");
  ButtonRecord folder = Button("directorybutton", 400, 400, 600, 500, "Folder", 7);
  folder.FileName = harness::DosPathOf(p.dir / "folder");
  slots.push_back(folder);
  harness::WriteFile(p.dir / "startup.dat", fixtures::ScreenFile(slots));
  const std::string first = p.dir / "first.png", second = p.dir / "second.png";
  // Shift+Tab goes round to the folder's button, the last; Enter opens its page. There Down
  // and Right reach "sub" (slot 8, after the first screen's button and ".."), and Enter opens
  // the page of sub, which has "deeper" in slot 8.
  auto r = p.Run("code 9\nwait 50\next 15\nwait 50\ncode 13\nwait 100\nsnap " + first +
                 "\next 80\nwait 50\next 77\nwait 50\ncode 13\nwait 100\nsnap " + second + "\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  // Both pages are "tmp.dat": each is new all the same.
  for (const std::string& shot : {first, second}) {
    const harness::Image page = harness::LoadPng(shot);
    harness::KeepShot("focus-on-a-new-page-" + std::string(shot == first ? "1" : "2") + ".png",
                      page);
    EXPECT_TRUE(FramedLeftOf(page, slots[0])) << shot << ": New, the page's first button";
    EXPECT_FALSE(FramedLeftOf(page, Button("screen", 650, 150, 750, 200))) << shot;
    EXPECT_FALSE(FramedLeftOf(page, Button("directorybutton", 180, 300, 300, 350))) << shot;
  }
}
