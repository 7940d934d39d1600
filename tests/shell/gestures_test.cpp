// Mouse gestures on the real program: clicks, drags, drops on delete buttons, resizing and
// presses inside window buttons.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/fixtures.h"
#include "support/harness.h"

using fixtures::Button;
using harness::Sx;
using harness::Sy;
using harness::Vx;
using harness::Vy;

namespace {

std::string Move(int px, int py) {
  return "move " + std::to_string(px) + " " + std::to_string(py) + "\n";
}

// Press at a pixel, move through the given pixels, release; waits let the program settle.
std::string Drag(int fromX, int fromY, std::vector<std::pair<int, int>> path) {
  std::string s = Move(fromX, fromY) + "press\nwait 50\n";
  for (auto [x, y] : path) s += Move(x, y) + "wait 50\n";
  return s + "release\nwait 50\n";
}

struct Program {
  harness::TempDir dir;
  Program(const std::vector<ButtonRecord>& slots) {
    fixtures::WriteLoopBatchFiles(dir.path());
    harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(slots));
  }
  harness::RunResult Run(const std::string& script) {
    return harness::RunZorplex(dir.path(), script);
  }
  ButtonRecord Slot(int k, const std::string& screen = "startup.dat") {
    return fixtures::Slot(harness::ReadFile(dir / screen), k);
  }
  std::string Beeps() { return harness::ReadFile(dir / "input.script.beeps"); }
};

std::vector<ButtonRecord> WithStandard(std::vector<ButtonRecord> more) {
  std::vector<ButtonRecord> v = fixtures::StandardButtons();
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

// A pixel to the right of px whose virtual x is exactly units more (there is always one
// within a few pixels).
int PixelUnitsRight(int px, int units) {
  for (int p = px; p < px + 20; ++p)
    if (Vx(p) - Vx(px) == units) return p;
  return -1;
}

}  // namespace

TEST(Gestures, AClickRunsTheActionAfterThePressedLookAndTones) {
  Program p(fixtures::StandardButtons());
  auto r = p.Run(harness::ClickAt(900, 175));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(harness::ReadFile(p.dir / "go.bat"), "");
  EXPECT_EQ(p.Beeps(), "beep 5000 10\nbeep 5050 10\nbeep 4950 10\n");
}

TEST(Gestures, AMoveOfSixUnitsDragsAndSaves) {
  Program p(WithStandard({Button("quitbutton", 400, 400, 500, 450, "Q", 4, 15)}));
  int x0 = Sx(450), y0 = Sy(425);
  auto r = p.Run(Drag(x0, y0, {{x0 + 4, y0}, {Sx(600), Sy(700)}}));
  EXPECT_EQ(r.exitCode, 98) << "a drag is no click: quit did not run";
  ButtonRecord b = p.Slot(6);
  EXPECT_EQ(b.X1, Vx(Sx(600)));
  EXPECT_EQ(b.Y1, Vy(Sy(700)));
  EXPECT_EQ(b.X2 - b.X1, 100);
  EXPECT_EQ(b.Y2 - b.Y1, 50);
  EXPECT_EQ(b.TextX - b.X1, 5) << "the text moves with the button";
  EXPECT_FALSE(harness::Exists(p.dir / "go.bat"));
}

TEST(Gestures, AReleaseExactlyFiveUnitsAwayNeitherClicksNorMoves) {
  Program p(WithStandard({Button("quitbutton", 400, 400, 500, 450, "Q", 4, 15)}));
  int x0 = Sx(430), y0 = Sy(425);
  int x5 = PixelUnitsRight(x0, 5);
  ASSERT_GT(x5, 0);
  auto r = p.Run(Drag(x0, y0, {{x5, y0}}));
  EXPECT_EQ(r.exitCode, 98) << "no quit";
  EXPECT_EQ(p.Slot(6).X1, 400);
  EXPECT_FALSE(harness::Exists(p.dir / "go.bat"));
}

TEST(Gestures, DroppingOnADeleteButtonDeletesAndSaves) {
  Program p(WithStandard({Button("noaction", 400, 400, 500, 450, "X")}));
  int x0 = Sx(410), y0 = Sy(410);
  // Dragging puts the pointer on the button's upper left corner; the drop point is on Delete.
  auto r = p.Run(Drag(x0, y0, {{x0 + 10, y0}, {Sx(400), Sy(170)}}));
  EXPECT_EQ(r.exitCode, 98);
  EXPECT_TRUE(p.Slot(6).TypeKey.empty());
  EXPECT_EQ(p.Slot(3).TypeKey, "deletebutton");
}

TEST(Gestures, TheLastDeleteButtonCannotDeleteItself) {
  Program p(WithStandard({Button("deletebutton", 400, 400, 500, 450, "D2", 14)}));
  // The second delete button dropped on the first is deleted.
  auto r = p.Run(Drag(Sx(410), Sy(410), {{Sx(410) + 10, Sy(410)}, {Sx(400), Sy(170)}}));
  EXPECT_EQ(r.exitCode, 98);
  EXPECT_TRUE(p.Slot(6).TypeKey.empty());
  // The one left, dropped where it stands, only moves.
  r = p.Run(Drag(Sx(360), Sy(160), {{Sx(360) + 10, Sy(160)}, {Sx(370), Sy(170)}}));
  EXPECT_EQ(p.Slot(3).TypeKey, "deletebutton");
}

TEST(Gestures, DragsStayWithinTheirLimits) {
  Program p(WithStandard({Button("noaction", 400, 400, 500, 450, "X")}));
  auto r = p.Run(Drag(Sx(410), Sy(410), {{Sx(410) + 10, Sy(410)}, {0, 0}}));
  EXPECT_EQ(p.Slot(6).X1, 10);
  EXPECT_EQ(p.Slot(6).Y1, 10);
  r = p.Run(Drag(Sx(20), Sy(20), {{Sx(20) + 10, Sy(20)}, {639, 479}}));
  EXPECT_EQ(p.Slot(6).X2, 980);
  EXPECT_EQ(p.Slot(6).Y2, 980);
}

TEST(Gestures, ResizingKeepsTenUnitsAndStopsAt980) {
  Program p(WithStandard({Button("noaction", 400, 400, 500, 450, "X")}));
  // The handle lies just beyond the lower right corner.
  auto r = p.Run(Drag(Sx(510), Sy(460), {{Sx(510) + 5, Sy(460) + 5}, {0, 0}}));
  EXPECT_EQ(r.exitCode, 98);
  ButtonRecord b = p.Slot(6);
  EXPECT_EQ(b.X2, 410);
  EXPECT_EQ(b.Y2, 410);
  EXPECT_EQ(b.X1, 400);
  EXPECT_EQ(b.TextX, 405) << "the text does not move";
  r = p.Run(Drag(Sx(415), Sy(415), {{Sx(415) + 5, Sy(415) + 5}, {639, 479}}));
  b = p.Slot(6);
  EXPECT_EQ(b.X2, 980);
  EXPECT_EQ(b.Y2, 980);
}

TEST(Gestures, OverlappingButtonsGiveThePressToTheLowerSlot) {
  Program p(WithStandard({Button("screen", 400, 400, 600, 600, "", 2, 0, "other.dat"),
                          Button("quitbutton", 500, 500, 700, 700, "", 4)}));
  auto r = p.Run(harness::ClickAt(550, 550));
  EXPECT_EQ(r.exitCode, 98) << "the screen switch ran, not quit";
  EXPECT_EQ(harness::ReadFile(p.dir / "lastscrn.tmp"), "startup.dat\r\n");
}

TEST(Gestures, TheFirstSlotWinsAPressOnItsResizeHandle) {
  Program p(WithStandard({Button("noaction", 400, 400, 500, 450, "A"),
                          Button("quitbutton", 505, 455, 700, 700, "B", 4)}));
  auto r = p.Run(Drag(Sx(510), Sy(460), {{Sx(510) + 8, Sy(460) + 8}, {Sx(600), Sy(600)}}));
  EXPECT_EQ(r.exitCode, 98) << "the quit button was not pressed";
  EXPECT_NE(p.Slot(6).X2, 500);
  EXPECT_EQ(p.Slot(7).X1, 505);
  EXPECT_EQ(p.Slot(7).X2, 700);
}

TEST(Gestures, AScreenButtonInsideAWindowLeavesTheMainScreenShown) {
  Program p(WithStandard({Button("window", 100, 300, 600, 800, "", 7, 0, "win.dat")}));
  harness::WriteFile(
      p.dir / "win.dat",
      fixtures::ScreenFile({Button("screen", 50, 50, 200, 150, "", 2, 0, "far.dat")}));
  std::string before = harness::ReadFile(p.dir / "startup.dat");
  // (50..200, 50..150) of the window's screen lies at (150..300, 350..450) of the main one.
  auto r = p.Run(harness::ClickAt(220, 420) + "wait 50\nsnap s.png\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(harness::ReadFile(p.dir / "lastscrn.tmp"), "win.dat\r\n");
  EXPECT_EQ(harness::ReadFile(p.dir / "startup.dat"), before);
  harness::Image img = harness::LoadPng(p.dir / "s.png");
  EXPECT_EQ(img.at(Sx(100), Sy(190)), harness::Colour(1)) << "the main screen's New button";
}

TEST(Gestures, APressOnAnEmptyPlaceOfAWindowDragsTheWindow) {
  Program p(WithStandard({Button("window", 100, 300, 600, 800, "", 7, 0, "win.dat")}));
  harness::WriteFile(p.dir / "win.dat", fixtures::ScreenFile({}));
  auto r = p.Run(Drag(Sx(400), Sy(600), {{Sx(400) + 10, Sy(600)}, {Sx(200), Sy(350)}}));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(p.Slot(6).X1, Vx(Sx(200)));
  EXPECT_EQ(p.Slot(6).FileName, "win.dat");
}

TEST(Gestures, AButtonInsideAWindowIsMovedInItsOwnScreenFile) {
  Program p(WithStandard({Button("window", 100, 300, 600, 800, "", 7, 0, "win.dat")}));
  harness::WriteFile(p.dir / "win.dat",
                     fixtures::ScreenFile({Button("noaction", 50, 50, 150, 100, "", 2)}));
  std::string before = harness::ReadFile(p.dir / "startup.dat");
  auto r = p.Run(Drag(Sx(160), Sy(360), {{Sx(160) + 10, Sy(360)}, {Sx(300), Sy(500)}}));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ButtonRecord moved = fixtures::Slot(harness::ReadFile(p.dir / "win.dat"), 1);
  EXPECT_NE(moved.X1, 50);
  EXPECT_EQ(harness::ReadFile(p.dir / "startup.dat"), before);
}

TEST(Gestures, AWindowKeepsShowingItsScreenAfterAPressOnAnEmptyPlace) {
  Program p(WithStandard({Button("window", 100, 300, 600, 800, "", 7, 0, "win.dat")}));
  harness::WriteFile(p.dir / "win.dat",
                     fixtures::ScreenFile({Button("noaction", 50, 50, 200, 150, "", 2, 0)}));
  // The press on the empty place presses the window button itself, which then comes up
  // again: drawn from the window's record, its content is the window's screen.
  auto r = p.Run(harness::ClickAt(400, 600) + "wait 50\nsnap s.png\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  harness::Image img = harness::LoadPng(p.dir / "s.png");
  EXPECT_EQ(img.at(Sx(220), Sy(420)), harness::Colour(2)) << "the window screen's button";
}

namespace {

// The window button's screen: a green button at (50..200, 50..150) on red.
void WriteGreenOnRedScreen(const std::string& dir, const std::string& name) {
  harness::WriteFile(dir + "/" + name,
                     fixtures::ScreenFile({Button("noaction", 50, 50, 200, 150, "", 2)}));
  harness::WriteFile(dir + "/" + name.substr(0, name.size() - 1) + "2",
                     fixtures::Settings(4, 1, false));
}

// The pixel of virtual point (x, y) of the screen shown in window w.
int ContentPx(const ButtonRecord& w, int x) { return Sx(w.X1 + 1) + Sx(x); }
int ContentPy(const ButtonRecord& w, int y) { return Sy(w.Y1 + 2) + Sy(y); }

}  // namespace

TEST(Gestures, AWindowShowsItsScreenAfterAClickADragAndAResize) {
  struct Case {
    const char* what;
    std::string script;
    bool changesWindow;
  } cases[] = {
      // The window screen's button lies at (150..300, 350..450) of the main screen.
      {"click inside", harness::ClickAt(225, 400) + "wait 50\n", false},
      // A press on an empty place of the window drags the window itself.
      {"drag", Drag(Sx(400), Sy(600), {{Sx(400) + 10, Sy(600)}, {Sx(250), Sy(350)}}), true},
      {"resize", Drag(Sx(510), Sy(710), {{Sx(510) + 5, Sy(710) + 5}, {Sx(700), Sy(900)}}), true},
  };
  for (const Case& c : cases) {
    Program p(WithStandard({Button("window", 100, 300, 500, 700, "", 7, 0, "win.dat")}));
    harness::WriteFile(p.dir / "startup.da2", fixtures::Settings(1, 1, false));
    WriteGreenOnRedScreen(p.dir.path(), "win.dat");
    auto r = p.Run(c.script + "snap s.png\n");
    ASSERT_EQ(r.exitCode, 98) << c.what << r.err;
    ButtonRecord w = p.Slot(6);
    ASSERT_EQ(!(w.X1 == 100 && w.X2 == 500), c.changesWindow) << c.what;
    harness::Image img = harness::LoadPng(p.dir / "s.png");
    EXPECT_EQ(img.at(ContentPx(w, 125), ContentPy(w, 100)), harness::Colour(2))
        << c.what << ": the window screen's button";
    EXPECT_EQ(img.at(ContentPx(w, 300), ContentPy(w, 300)), harness::Colour(4))
        << c.what << ": the window screen's background";
  }
}

// Every pixel outside the footprints of the buttons left on the screen shows the background.
TEST(Gestures, DraggingAndResizingInTwelveStepsLeaveAPlainBackgroundUntouched) {
  std::vector<std::pair<int, int>> dragPath = {{Sx(450) + 10, Sy(425)}};
  std::vector<std::pair<int, int>> resizePath = {{Sx(510) + 5, Sy(460) + 5}};
  for (int i = 1; i <= 12; ++i) {
    dragPath.push_back({Sx(400 + 30 * i), Sy(400 + 25 * i)});
    resizePath.push_back({Sx(500 + 25 * i), Sy(450 + 30 * i)});
  }
  struct Case {
    const char* what;
    std::string script;
  } cases[] = {
      {"drag", Drag(Sx(450), Sy(425), dragPath)},
      {"resize", Drag(Sx(510), Sy(460), resizePath)},
  };
  for (const Case& c : cases) {
    Program p(WithStandard({Button("noaction", 400, 400, 500, 450, "X")}));
    harness::WriteFile(p.dir / "startup.da2", fixtures::Settings(3, 1, false));
    auto r = p.Run(c.script + "snap s.png\n");
    ASSERT_EQ(r.exitCode, 98) << c.what << r.err;
    ButtonRecord moved = p.Slot(6);
    ASSERT_TRUE(moved.X1 > 700 || moved.X2 > 700) << c.what << ": the gesture did not happen";
    std::vector<ButtonRecord> left;
    for (int k = 1; k <= 50; ++k)
      if (!p.Slot(k).TypeKey.empty()) left.push_back(p.Slot(k));
    harness::Image img = harness::LoadPng(p.dir / "s.png");
    int stray = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        bool covered = false;
        for (const ButtonRecord& b : left)
          covered |=
              Sx(b.X1 - 10) <= x && x <= Sx(b.X2 + 20) && Sy(b.Y1 - 10) <= y && y <= Sy(b.Y2 + 20);
        if (covered || img.at(x, y) == harness::Colour(3)) continue;
        if (stray++ == 0) firstX = x, firstY = y;
      }
    EXPECT_EQ(stray, 0) << c.what << ": first stray pixel at " << firstX << ", " << firstY;
  }
}

TEST(Gestures, AWindowOffTheLeftOrTopEdgeDrawsAndHitsItsContentInPlace) {
  struct Case {
    const char* what;
    int x1, y1;
  } cases[] = {{"left", -200, 300}, {"top", 300, -200}, {"both", -150, -120}};
  for (const Case& c : cases) {
    ButtonRecord w = Button("window", c.x1, c.y1, c.x1 + 600, c.y1 + 500, "", 7, 0, "win.dat");
    Program p(WithStandard({w}));
    harness::WriteFile(p.dir / "startup.da2", fixtures::Settings(1, 1, false));
    harness::WriteFile(p.dir / "win.dat",
                       fixtures::ScreenFile({Button("quitbutton", 250, 250, 400, 350, "", 4)}));
    harness::WriteFile(p.dir / "win.da2", fixtures::Settings(2, 1, false));
    // The window screen's point (325, 300) lies on its quit button.
    auto r = p.Run("snap s.png\n" + harness::ClickAt(c.x1 + 325, c.y1 + 300));
    harness::Image img = harness::LoadPng(p.dir / "s.png");
    EXPECT_EQ(img.at(ContentPx(w, 325), ContentPy(w, 300)), harness::Colour(4))
        << c.what << ": the quit button where the window shows it";
    EXPECT_EQ(img.at(ContentPx(w, 325), ContentPy(w, 200)), harness::Colour(2))
        << c.what << ": the window screen's background above it";
    EXPECT_EQ(img.at(ContentPx(w, 200), ContentPy(w, 300)), harness::Colour(2))
        << c.what << ": the window screen's background left of it";
    EXPECT_EQ(r.exitCode, 0) << c.what << ": the click quits\n" << r.err;
    EXPECT_EQ(harness::ReadFile(p.dir / "go.bat"), "") << c.what;
  }
}

// The drop is judged where the pointer was when the mouse button went up, not where the
// pointer is put back afterwards (the grabbed point of the moved button).
TEST(Gestures, ADropIsJudgedWhereTheMouseButtonWasReleased) {
  struct Case {
    const char* what;
    ButtonRecord button;
    int grabX, grabY;  // virtual
    int dropX, dropY;  // virtual; the Delete button lies at (350..450, 150..200)
    bool deleted;
  } cases[] = {
      {"grabbed far from its corner, released on Delete",
       Button("noaction", 400, 400, 800, 700, "Big"), 750, 650, 400, 175, true},
      {"released on New, the grabbed point ends on Delete",
       Button("noaction", 400, 400, 800, 700, "Big"), 750, 420, 60, 170, false},
      {"a window pressed on an empty place, released on Delete",
       Button("window", 100, 300, 600, 800, "", 7, 0, "win.dat"), 500, 700, 400, 175, true},
  };
  for (const Case& c : cases) {
    Program p(WithStandard({c.button}));
    harness::WriteFile(p.dir / "win.dat", fixtures::ScreenFile({}));
    int gx = Sx(c.grabX), gy = Sy(c.grabY);
    auto r = p.Run(Drag(gx, gy, {{gx + 10, gy}, {Sx(c.dropX), Sy(c.dropY)}}));
    EXPECT_EQ(r.exitCode, 98) << c.what << r.err;
    ButtonRecord b = p.Slot(6);
    EXPECT_EQ(b.TypeKey.empty(), c.deleted) << c.what;
    if (!c.deleted) {
      EXPECT_EQ(b.X1, Vx(Sx(c.dropX))) << c.what << ": it moved";
    }
    EXPECT_EQ(p.Slot(3).TypeKey, "deletebutton") << c.what;
  }
}

// The corners of a button are rounded to pixels one by one, so the same size in units spans a
// pixel more or less depending on where the button stands. An icon saved at one place must
// still load after the button is dragged to another: every later start depends on it.
TEST(Gestures, AButtonWithAnIconDraggedToWhereItsInteriorIsAPixelLargerOrSmallerStillLoads) {
  const int width = 151, height = 41;
  auto columns = [&](int x) { return Sx(x + width) - Sx(x) - 1; };
  auto rows = [&](int y) { return Sy(y + height) - Sy(y) - 1; };
  struct Case {
    const char* what;
    int dColumns, dRows;  // how much larger the interior is after the drag
  } cases[] = {
      {"a row taller", 0, 1},
      {"a column wider", 1, 0},
      {"a row shorter", 0, -1},
  };
  for (const Case& c : cases) {
    // A place to start from, in units, and a pointer pixel to drag the button's corner to,
    // where the interior has the size the case wants.
    int x1 = 200, y1 = 300, toX = -1, toY = -1;
    for (int x = 200; x < 230 && toX < 0; ++x)
      for (int px = Sx(300); px < Sx(400) && toX < 0; ++px)
        if (columns(Vx(px)) == columns(x) + c.dColumns) x1 = x, toX = px;
    for (int y = 300; y < 330 && toY < 0; ++y)
      for (int py = Sy(500); py < Sy(600) && toY < 0; ++py)
        if (rows(Vy(py)) == rows(y) + c.dRows) y1 = y, toY = py;
    ASSERT_GE(toX, 0) << c.what;
    ASSERT_GE(toY, 0) << c.what;
    ButtonRecord b = Button("noaction", x1, y1, x1 + width, y1 + height, "", 7, 0);
    b.IconName = "pic.icn";
    Program p(WithStandard({b}));
    // The icon as saved where the button stands: each row in a colour of its own.
    const int w = columns(x1), h = rows(y1);
    std::string icon = {static_cast<char>((w - 1) & 255), static_cast<char>((w - 1) >> 8),
                        static_cast<char>(h - 1), 0};
    for (int y = 0; y < h; ++y) icon += std::string(static_cast<size_t>(w), char(1 + y % 14));
    harness::WriteFile(p.dir / "pic.icn", icon);
    const int gx = Sx(x1 + 75), gy = Sy(y1 + 30);
    ASSERT_EQ(p.Run(Drag(gx, gy, {{gx + 10, gy}, {toX, toY}})).exitCode, 98) << c.what;
    const ButtonRecord moved = p.Slot(6);
    ASSERT_EQ(columns(moved.X1), w + c.dColumns) << c.what;
    ASSERT_EQ(rows(moved.Y1), h + c.dRows) << c.what;
    EXPECT_EQ(harness::ReadFile(p.dir / "pic.icn"), icon) << c.what << ": moving leaves the file";

    auto r = p.Run("snap s.png\n");
    ASSERT_EQ(r.exitCode, 98) << c.what << ": the next start loads\n" << r.out << r.err;
    // The picture at the new place, its last row and column repeated where the interior grew;
    // the change box is drawn over its upper right corner.
    const harness::Image img = harness::LoadPng(p.dir / "s.png");
    const int left = Sx(moved.X1) + 1, top = Sy(moved.Y1) + 1;
    int wrong = 0;
    for (int y = 0; y < h + c.dRows; ++y)
      for (int x = 0; x < w + c.dColumns; ++x)
        if (left + x < Sx(moved.X2 - 20) || top + y > Sy(moved.Y1 + 20))
          wrong += img.at(left + x, top + y) != harness::Colour(1 + std::min(y, h - 1) % 14);
    EXPECT_EQ(wrong, 0) << c.what;
  }
}
