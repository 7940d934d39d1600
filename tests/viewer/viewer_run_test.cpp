// The window as a person meets it: the real program showing a screen with a show file and
// an edit file button, driven by scripted mouse and keys, seen through its snapshots and
// the files it writes.

#include <gtest/gtest.h>

#include "platform/graph.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "ui/draw.h"
#include "viewer/viewer_support.h"

namespace {

using harness::ClickAt;
using harness::LoadPng;
using harness::ReadFile;
using harness::Sx;
using harness::Sy;
using harness::WriteFile;
using viewer_test::FindPanColumn;
using viewer_test::FindTopLine;
using viewer_test::SnapshotShows;
using viewer_test::WindowView;

// Buttons outside the (200,200)-(800,800) window, so the press that opens it is not taken
// by the window as well.
const std::string kShowButton = ClickAt(100, 920);
const std::string kEditButton = ClickAt(880, 920);
const std::string kQuit = ClickAt(900, 175);
const std::string kClose = ClickAt(220, 220);
// A press on the first character of the text: editing starts with the cursor there.
const std::string kOnTheText = ClickAt(205, 275);

// Holds the mouse button on the virtual point for ms of virtual time.
std::string HoldAt(int x, int y, int ms) {
  return "move " + std::to_string(Sx(x)) + " " + std::to_string(Sy(y)) + "\npress\nwait " +
         std::to_string(ms) + "\nrelease\n";
}
const int kDownX = 780, kDownY = 740, kUpX = 780, kUpY = 220;
const int kLeftX = 220, kLeftY = 780, kRightX = 740, kRightY = 780;

std::string Numbered(int n, const std::string& prefix = "line ") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += prefix + std::to_string(i) + "\r\n";
  return s;
}

class ViewerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::WriteLoopBatchFiles(dir_.path());
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(fixtures::Button("showfile", 50, 850, 190, 950, "Show", 7, 0, "note.txt"));
    slots.push_back(fixtures::Button("editfile", 810, 850, 950, 950, "Edit", 7, 0, "edit.txt"));
    WriteFile(dir_ / "startup.dat", fixtures::ScreenFile(slots));
    // No stars, so that every redraw of the screen looks the same.
    WriteFile(dir_ / "startup.da2", fixtures::Settings(1, 1, false));
    viewer_test::StartHeadless();
  }
  void TearDown() override { CloseGraph(); }

  // Runs the program once with the script; it must end through the quit button.
  void RunScript(const std::string& script) {
    const harness::RunResult r = harness::RunZorplex(dir_.path(), script + kQuit);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }
  harness::Image Snap(const std::string& name) { return LoadPng(dir_ / name); }
  WindowView View(const std::string& name) {
    WindowView v;
    v.path = dir_ / name;
    return v;
  }

  harness::TempDir dir_;
};

TEST_F(ViewerRun, AMissingFileOpensNoWindowAndGivesControlBack) {
  // The quit click right after the button must reach the screen, not a window.
  RunScript("snap before.png\n" + kShowButton + "snap after.png\n");
  const harness::Image before = Snap("before.png"), after = Snap("after.png");
  ASSERT_GT(after.width, 0);
  EXPECT_EQ(before.rgb, after.rgb);
}

TEST_F(ViewerRun, AnEmptyFileScrollsByOneLineAndStops) {
  WriteFile(dir_ / "note.txt", "");
  // An arrow at its limit is not even drawn pressed while it is held.
  auto heldAt = [](int x, int y, const std::string& snap) {
    return "move " + std::to_string(Sx(x)) + " " + std::to_string(Sy(y)) + "\npress\nsnap " + snap +
           "\nwait 5\nrelease\n";
  };
  RunScript(kShowButton + "snap open.png\n" + heldAt(kUpX, kUpY, "upheld.png") +
            heldAt(kLeftX, kLeftY, "leftheld.png") + HoldAt(kDownX, kDownY, 60) +
            "snap down.png\n" + heldAt(kDownX, kDownY, "downheld.png") +
            HoldAt(kRightX, kRightY, 60) + heldAt(kRightX, kRightY, "rightheld.png") +
            HoldAt(kUpX, kUpY, 60) + HoldAt(kLeftX, kLeftY, 60) + "snap up.png\n" + kClose);
  WindowView v = View("note.txt");
  EXPECT_TRUE(SnapshotShows(Snap("open.png"), v));
  EXPECT_TRUE(SnapshotShows(Snap("upheld.png"), v));
  EXPECT_TRUE(SnapshotShows(Snap("leftheld.png"), v));
  v.topLine = 1;
  EXPECT_TRUE(SnapshotShows(Snap("down.png"), v)) << "thumb at the end, rows blank";
  EXPECT_TRUE(SnapshotShows(Snap("downheld.png"), v));
  v.panColumn = 1;
  EXPECT_TRUE(SnapshotShows(Snap("rightheld.png"), v));
  v.topLine = 0;
  v.panColumn = 0;
  EXPECT_TRUE(SnapshotShows(Snap("up.png"), v));
}

TEST_F(ViewerRun, TheDownArrowStopsExactlyAtAnOddEnd) {
  WriteFile(dir_ / "note.txt", Numbered(13));  // 10 rows: the end is top line 3
  RunScript(kShowButton + HoldAt(kDownX, kDownY, 600) + "snap end.png\n" +
            HoldAt(kDownX, kDownY, 40) + "snap again.png\n" + HoldAt(kUpX, kUpY, 600) +
            "snap top.png\n" + kClose);
  EXPECT_EQ(FindTopLine(Snap("end.png"), View("note.txt"), 0, 13), 3);
  EXPECT_EQ(FindTopLine(Snap("again.png"), View("note.txt"), 0, 13), 3);
  EXPECT_EQ(FindTopLine(Snap("top.png"), View("note.txt"), 0, 13), 0);
}

TEST_F(ViewerRun, ArrowsStepTwoLinesAndFourColumns) {
  WriteFile(dir_ / "note.txt", std::string(255, 'w') + "\r\n" + Numbered(999));
  // Holds one step apart in length: every one must still move by whole steps.
  std::string script = kShowButton;
  for (int i = 0; i < 3; ++i)
    script += HoldAt(kDownX, kDownY, 11 + i) + "snap down" + std::to_string(i) + ".png\n";
  for (int i = 0; i < 3; ++i)
    script += HoldAt(kRightX, kRightY, 5 + i) + "snap right" + std::to_string(i) + ".png\n";
  RunScript(script + kClose);
  WindowView v = View("note.txt");
  int32_t previous = 0;
  for (int i = 0; i < 3; ++i) {
    v.topLine = FindTopLine(Snap("down" + std::to_string(i) + ".png"), v, previous + 1, 200);
    EXPECT_GT(v.topLine, previous);
    EXPECT_EQ(v.topLine % 2, 0) << v.topLine;
    previous = v.topLine;
  }
  previous = 0;
  for (int i = 0; i < 3; ++i) {
    v.panColumn = FindPanColumn(Snap("right" + std::to_string(i) + ".png"), v, previous + 1, 206);
    EXPECT_GT(v.panColumn, previous);
    EXPECT_EQ(v.panColumn % 4, 0) << v.panColumn;
    previous = v.panColumn;
  }
}

TEST_F(ViewerRun, AClickStepsOnceAndAHoldRepeatsAtAPaceToFollow) {
  WriteFile(dir_ / "note.txt", std::string(255, 'w') + "\r\n" + Numbered(999));
  // A click holds the button for a moment; a press held just short of the repeat delay
  // still steps once; held on, the arrow steps about twenty times a second.
  RunScript(kShowButton + "click " + std::to_string(Sx(kDownX)) + " " + std::to_string(Sy(kDownY)) +
            "\nsnap click.png\n" + HoldAt(kDownX, kDownY, 350) + "snap short.png\n" +
            HoldAt(kDownX, kDownY, 1420) + "snap long.png\n" + "click " +
            std::to_string(Sx(kRightX)) + " " + std::to_string(Sy(kRightY)) + "\nsnap right.png\n" +
            kClose);
  WindowView v = View("note.txt");
  EXPECT_EQ(FindTopLine(Snap("click.png"), v, 0, 200), 2);
  EXPECT_EQ(FindTopLine(Snap("short.png"), v, 0, 200), 4);
  // At 0 ms, 400 ms and every 50 ms after: 22 steps of 2 lines, give or take one.
  const int32_t top = FindTopLine(Snap("long.png"), v, 0, 990);
  EXPECT_GE(top, 4 + 42) << top;
  EXPECT_LE(top, 4 + 46) << top;
  v.topLine = top;
  EXPECT_EQ(FindPanColumn(Snap("right.png"), v, 0, 206), 4);
}

TEST_F(ViewerRun, PanningStopsExactlyAtBothEnds) {
  WriteFile(dir_ / "note.txt", "short\r\n" + std::string(120, 'a') + std::string(135, 'b') +
                                   std::string(45, 'c') + "\r\n");
  RunScript(kShowButton + HoldAt(kRightX, kRightY, 4000) + "snap right.png\n" +
            HoldAt(kLeftX, kLeftY, 4000) + "snap left.png\n" + kClose);
  ViewerWindow w;
  w.x1 = 200, w.y1 = 200, w.x2 = 800, w.y2 = 800, w.lineCount = 2, w.longestLine = 255;
  const int32_t end = MaxPan(w, CharWidth());
  ASSERT_NE(end % 4, 0) << "the end must not be a multiple of the step";
  EXPECT_EQ(FindPanColumn(Snap("right.png"), View("note.txt"), end - 8, end + 4), end);
  EXPECT_EQ(FindPanColumn(Snap("left.png"), View("note.txt"), 0, 4), 0);
}

TEST_F(ViewerRun, TheTrackAndThePanBoxMoveTheView) {
  WriteFile(dir_ / "note.txt", std::string(255, 'p') + "\r\n" + Numbered(99));  // maxTop 90
  // Press the vertical track at y 465 (line 45), then the horizontal one near its end.
  RunScript(kShowButton + HoldAt(780, 465, 5) + "snap track.png\n" + HoldAt(700, 780, 5) +
            "snap htrack.png\n" + "move " + std::to_string(Sx(780)) + " " +
            std::to_string(Sy(780)) + "\npress\nwait 5\nmove " + std::to_string(Sx(300)) + " " +
            std::to_string(Sy(300)) + "\nwait 5\nrelease\nsnap pan.png\n" + kClose);
  ViewerWindow w;
  w.x1 = 200, w.y1 = 200, w.x2 = 800, w.y2 = 800, w.lineCount = 100, w.longestLine = 255;
  const int32_t top = DragTop(w, harness::Vy(Sy(465)));
  EXPECT_EQ(top, 45);
  EXPECT_EQ(FindTopLine(Snap("track.png"), View("note.txt"), 40, 50), top);
  const int32_t pan = DragPan(w, harness::Vx(Sx(700)), CharWidth());
  EXPECT_GT(pan, 150);
  WindowView v = View("note.txt");
  v.topLine = top;
  EXPECT_EQ(FindPanColumn(Snap("htrack.png"), v, 0, MaxPan(w, CharWidth())), pan);
  // The pointer dragged both thumbs to (300, 300).
  v.topLine = DragTop(w, harness::Vy(Sy(300)));
  v.panColumn = DragPan(w, harness::Vx(Sx(300)), CharWidth());
  EXPECT_GT(v.topLine, 0);
  EXPECT_GT(v.panColumn, 0);
  EXPECT_TRUE(SnapshotShows(Snap("pan.png"), v)) << v.topLine << " " << v.panColumn;
}

TEST_F(ViewerRun, AFileOfMoreThan32767LinesScrollsToItsEnd) {
  WriteFile(dir_ / "note.txt", Numbered(40000));
  RunScript(kShowButton + HoldAt(780, 700, 5) + "snap end.png\n" + HoldAt(kUpX, kUpY, 3) +
            "snap up.png\n" + kClose);
  WindowView v = View("note.txt");
  v.topLine = 39990;
  EXPECT_TRUE(SnapshotShows(Snap("end.png"), v)) << "the last ten lines";
  const int32_t up = FindTopLine(Snap("up.png"), View("note.txt"), 39950, 39989);
  EXPECT_GT(up, 0);
  EXPECT_EQ((39990 - up) % 2, 0);
}

TEST_F(ViewerRun, ReleasingOutsideTheCloseBoxStillCloses) {
  WriteFile(dir_ / "note.txt", "hello\r\n");
  // Press on the close box, slide into the text, release: the quit click then reaches the
  // screen.
  RunScript(kShowButton + "move " + std::to_string(Sx(220)) + " " + std::to_string(Sy(220)) +
            "\npress\nwait 5\nmove " + std::to_string(Sx(500)) + " " + std::to_string(Sy(500)) +
            "\nwait 5\nrelease\n");
}

TEST_F(ViewerRun, KeysTypedWhileViewingReachTheNextReader) {
  WriteFile(dir_ / "note.txt", Numbered(30));
  // The keys wait while the window scrolls; once it is closed the screen takes them as a
  // command for the DOS prompt.
  const harness::RunResult r =
      harness::RunZorplex(dir_.path(), kShowButton + "key echo hi\n" + HoldAt(kDownX, kDownY, 10) +
                                           kClose + "code 13\nwait 1000\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(ReadFile(dir_ / "tmp.bat").find("\r\ntyped \"echo hi\"\r\n"), std::string::npos)
      << ReadFile(dir_ / "tmp.bat");
}

TEST_F(ViewerRun, AShowFileWindowDoesNotEdit) {
  WriteFile(dir_ / "note.txt", "hello\r\n");
  // The keys stay queued for the screen's DOS prompt, which Esc then leaves.
  RunScript(kShowButton + kOnTheText + "key zz\n" + "code 27\n" + kClose);
  EXPECT_EQ(ReadFile(dir_ / "note.txt"), "hello\r\n");
}

TEST_F(ViewerRun, EditingAndSavingWritesTheFile) {
  WriteFile(dir_ / "edit.txt", "hello\r\nworld\r\n");
  // Yes is the first item of the menu at (275, 275): its band is 355..395.
  RunScript(kEditButton + kOnTheText + "key X\next 80\next 79\nkey !  \ncode 27\n" +
            "snap menu.png\n" + ClickAt(290, 375) + "snap saved.png\n" + kClose);
  EXPECT_EQ(ReadFile(dir_ / "edit.txt"), "Xhello\r\nworld!\r\n");
  WindowView v = View("edit.txt");
  EXPECT_TRUE(SnapshotShows(Snap("saved.png"), v)) << "the text is drawn again from the file";
}

// A press on the text starts editing with the cursor on the character pressed, in the view
// as it stands; a press while editing moves the cursor the same way. Where a press lands is
// measured as the text is drawn (font 2, size 4, from x1 + 5), so wide and narrow letters
// and tabs count as wide as they show.
TEST_F(ViewerRun, APressOnTheTextPutsTheCursorOnTheCharacterUnderIt) {
  auto width = [](const std::string& s) {
    return VirtualTextWidth(s, 2, 4, 0, kLeftText, kTopText, 1, 1, 1, 1);
  };
  // The virtual point just after the characters before of row r of the (200,200) window.
  auto at = [&](const std::string& before, int row) {
    return ClickAt(205 + width(before) + 1, 200 + 50 * row + 25);
  };
  const std::string kYes = ClickAt(290, 375);
  std::string tall = "ABCDEF\r\n\tTABBED\r\nWW\r\n";
  for (int i = 4; i <= 20; ++i) tall += "LINE " + std::to_string(i) + "\r\n";
  const std::string wide = std::string(60, 'M') + "\r\nSECOND\r\n";
  struct Case {
    const char* what;
    std::string file, clicks, result;
    int32_t top = 0, pan = 0;  // the view once saved
  } cases[] = {
      {"the first character", "ABCDEF\r\nGHIJ\r\n", at("", 1), "#ABCDEF\r\nGHIJ\r\n"},
      {"inside a line", "ABCDEF\r\nGHIJ\r\n", at("ABC", 1), "ABC#DEF\r\nGHIJ\r\n"},
      {"the second line", "ABCDEF\r\nGHIJ\r\n", at("GH", 2), "ABCDEF\r\nGH#IJ\r\n"},
      {"past the line's end", "ABCDEF\r\nGHIJ\r\n", ClickAt(700, 200 + 50 * 2 + 25),
       "ABCDEF\r\nGHIJ#\r\n"},
      {"below the text: the last line", "ABCDEF\r\nGHIJ\r\n", at("G", 6), "ABCDEF\r\nG#HIJ\r\n"},
      {"after a tab", tall, at("\t", 2), "ABCDEF\r\n\t#TABBED\r\n" + tall.substr(17)},
      {"a view scrolled down two lines", tall, ClickAt(kDownX, kDownY) + at("L", 2),
       "ABCDEF\r\n\tTABBED\r\nWW\r\nL#INE 4\r\n" + tall.substr(29), 2},
      {"a view panned four columns", wide, ClickAt(kRightX, kRightY) + at("MM", 1),
       std::string(6, 'M') + "#" + std::string(54, 'M') + "\r\nSECOND\r\n", 0, 4},
      {"a press while editing", "ABCDEF\r\nGHIJ\r\n", at("A", 1) + "key 1\n" + at("GHI", 2),
       "A1BCDEF\r\nGHI#J\r\n"},
      // As with the keys alone: the cursor is on line 1, below the text, which is not saved.
      {"a press once every line is deleted", "ABC\r\nDEF\r\n",
       at("", 1) + "ext 32\next 32\n" + at("", 3), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir_ / "edit.txt", c.file);
    RunScript(kEditButton + c.clicks + "key #\nsnap typed.png\ncode 27\n" + kYes +
              "snap saved.png\n" + kClose);
    EXPECT_EQ(ReadFile(dir_ / "edit.txt"), c.result);
    // Saved, the text is drawn from the file in the view that editing left. (The bar along
    // the bottom stays as it was drawn for the line before the # made it longer.)
    WindowView v = View("edit.txt");
    v.topLine = c.top;
    v.panColumn = c.pan;
    v.skipX1 = 245;
    v.skipY1 = 765;
    v.skipX2 = 715;
    v.skipY2 = 795;
    EXPECT_TRUE(SnapshotShows(Snap("saved.png"), v));
  }
}

// Closing the window while the editor holds changes asks "Save ?" first; the answer
// decides, and then the run ends as the close asked: go.bat empty, no last screen.
TEST_F(ViewerRun, ClosingTheWindowWithUnsavedEditsAsksSaveFirst) {
  struct Case {
    const char* what;
    std::string script, file;
  } cases[] = {
      {"Yes saves", "close\nsnap asked.png\n" + ClickAt(290, 375), "Xhello\r\nworld\r\n"},
      {"No leaves the file", "close\nsnap asked.png\n" + ClickAt(290, 415), "hello\r\nworld\r\n"},
      {"a second close waits for the answer too",
       "close\nwait 20\nclose\nsnap asked.png\n" + ClickAt(290, 375), "Xhello\r\nworld\r\n"},
      {"a close while Esc's own question is shown",
       "code 27\nwait 20\nclose\nsnap asked.png\n" + ClickAt(290, 375), "Xhello\r\nworld\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir_ / "edit.txt", "hello\r\nworld\r\n");
    WriteFile(dir_ / "lastscrn.tmp", "startup.dat\r\n");
    const harness::RunResult r = harness::RunZorplex(
        dir_.path(), kEditButton + kOnTheText + "key X\nsnap edited.png\n" + c.script);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(dir_ / "edit.txt"), c.file);
    EXPECT_EQ(ReadFile(dir_ / "go.bat"), "");
    EXPECT_FALSE(harness::Exists(dir_ / "lastscrn.tmp"));
    // The question is the editor's own menu at (275, 275), drawn over the window as Esc
    // draws it: its title "Save ?" stands right of the text rows.
    const harness::Image asked = Snap("asked.png"), edited = Snap("edited.png");
    ASSERT_GT(asked.width, 0);
    auto inked = [](const harness::Image& img) {
      for (int y = Sy(280); y <= Sy(310); ++y)
        for (int x = Sx(285); x <= Sx(330); ++x)
          if (img.at(x, y) == harness::Colour(0)) return true;
      return false;
    };
    EXPECT_TRUE(inked(asked)) << "the menu's title";
    EXPECT_FALSE(inked(edited));
  }
}

TEST_F(ViewerRun, ClosingTheWindowWithoutPendingEditsQuitsAtOnce) {
  struct Case {
    const char* what;
    std::string script;
  } cases[] = {
      {"viewing", kShowButton + "close\n"},
      {"editing, nothing typed", kEditButton + kOnTheText + "ext 80\nclose\n"},
      {"editing, a letter typed and taken back",
       kEditButton + kOnTheText + "key X\ncode 8\nclose\n"},
      {"editing, after a save",
       kEditButton + kOnTheText + "key X\ncode 27\n" + ClickAt(290, 375) + "close\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir_ / "note.txt", "hello\r\n");
    WriteFile(dir_ / "edit.txt", "hello\r\n");
    // The script ends with the close: a question shown instead would wait for input in vain.
    const harness::RunResult r = harness::RunZorplex(dir_.path(), c.script);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(dir_ / "go.bat"), "");
  }
  EXPECT_EQ(ReadFile(dir_ / "edit.txt"), "Xhello\r\n");
}

// The PAN label stands inside its box's face: a ring of face colour keeps it from the
// outline, which is the colour of the text.
TEST_F(ViewerRun, ThePanLabelStandsInsideItsBox) {
  WriteFile(dir_ / "note.txt", "hello\r\n");
  RunScript(kShowButton + "snap open.png\n" + kClose);
  const harness::Image snap = Snap("open.png");
  ASSERT_GT(snap.width, 0);
  const int left = Sx(765) + 2, right = Sx(795) - 2, top = Sy(765) + 2, bottom = Sy(795) - 2;
  int ink = 0, ringBroken = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const bool ring = x == left || x == right || y == top || y == bottom;
      const uint32_t c = snap.at(x, y);
      if (ring && c != harness::Colour(14)) ++ringBroken;
      if (!ring && c == harness::Colour(0)) ++ink;
    }
  EXPECT_EQ(ringBroken, 0) << "the label reaches the outline";
  EXPECT_GE(ink, 12) << "the label is drawn";
}

// The edit cursor is drawn in the text colour: white would vanish on the yellow face.
TEST_F(ViewerRun, TheEditCursorStandsOutOnTheMenuFace) {
  WriteFile(dir_ / "edit.txt", "   hello\r\n");
  RunScript(kEditButton + kOnTheText + "snap editing.png\ncode 27\n" + ClickAt(290, 415) + kClose);
  const harness::Image snap = Snap("editing.png");
  ASSERT_GT(snap.width, 0);
  // Line 1, column 1: over the first blank at x 205, from y 250 to 290.
  int cursor = 0, white = 0;
  for (int y = Sy(250); y <= Sy(290); ++y) {
    cursor += snap.at(Sx(205), y) == harness::Colour(0);
    for (int x = Sx(205); x <= Sx(780); ++x) white += snap.at(x, y) == harness::Colour(15);
  }
  EXPECT_GE(cursor, Sy(290) - Sy(250)) << "a line in the text colour";
  EXPECT_EQ(white, 0);
}

TEST_F(ViewerRun, AnsweringNoOrMissingTheMenuLeavesTheFile) {
  const std::string text = Numbered(5);
  WriteFile(dir_ / "edit.txt", text);
  RunScript(kEditButton + kOnTheText + "code 13\ncode 13\nkey new\ncode 27\n" + ClickAt(290, 415) +
            "snap no.png\n" + kOnTheText + "ext 32\ncode 27\n" + ClickAt(900, 500) + kClose);
  EXPECT_EQ(ReadFile(dir_ / "edit.txt"), text);
  EXPECT_TRUE(SnapshotShows(Snap("no.png"), View("edit.txt")));
}

TEST_F(ViewerRun, ATextOfMoreThan500LinesIsOnlyViewed) {
  WriteFile(dir_ / "edit.txt", Numbered(501));
  RunScript(kEditButton + kOnTheText + "key abc\ncode 27\n" + kClose);
  EXPECT_EQ(ReadFile(dir_ / "edit.txt"), Numbered(501));
}

TEST_F(ViewerRun, ThePressThatMissesTheSaveMenuOnlyAnswersIt) {
  WriteFile(dir_ / "edit.txt", "hello\r\n");
  // The press lands on the text beside the menu; the same press must not open a new edit
  // session once the menu has been answered.
  RunScript(kEditButton + kOnTheText + "key abc\ncode 27\n" + ClickAt(600, 650) +
            "snap after.png\n" + kClose);
  EXPECT_EQ(ReadFile(dir_ / "edit.txt"), "hello\r\n");
  EXPECT_TRUE(SnapshotShows(Snap("after.png"), View("edit.txt"))) << "viewing, no edit cursor";
}

TEST_F(ViewerRun, AFileNameWithWildcardsNamesNoFile) {
  WriteFile(dir_ / "a.txt", "one\r\n");
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(fixtures::Button("showfile", 50, 850, 190, 950, "Show", 7, 0, "?.txt"));
  slots.push_back(fixtures::Button("editfile", 810, 850, 950, 950, "Edit", 7, 0, "*.txt"));
  WriteFile(dir_ / "startup.dat", fixtures::ScreenFile(slots));
  RunScript("snap before.png\n" + kEditButton + "snap edit.png\n" + kShowButton +
            "snap show.png\n");
  EXPECT_EQ(Snap("before.png").rgb, Snap("edit.png").rgb) << "no window opened";
  EXPECT_EQ(Snap("before.png").rgb, Snap("show.png").rgb) << "no window opened";
}

TEST_F(ViewerRun, AFailedSaveTellsTheErrorAndKeepsTheEditorOpen) {
  WriteFile(dir_ / "edit.txt", "hello\r\n");
  const std::string kYes = ClickAt(290, 375);
  const harness::RunResult r = harness::RunZorplex(
      dir_.path(),
      kEditButton + kOnTheText + "key new \n" + "snap typed.png\n" + "code 27\n" + kYes +
          "snap box.png\nwait 50\n" + ClickAt(500, 950) + "wait 50\nsnap kept.png\n" + "code 27\n" +
          kYes + "snap saved.png\n" + kClose + kQuit,
      {}, {"ZORPLEX_FAIL=write:1"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Runtime error"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("injected fault: write 1"), std::string::npos) << r.err;
  EXPECT_NE(Snap("box.png").rgb, Snap("typed.png").rgb) << "a message box tells of the failure";
  EXPECT_EQ(Snap("kept.png").rgb, Snap("typed.png").rgb) << "the editor is back as it was";
  EXPECT_EQ(ReadFile(dir_ / "edit.txt"), "new hello\r\n") << "the second Yes saved the text";
  EXPECT_TRUE(SnapshotShows(Snap("saved.png"), View("edit.txt")));
}

TEST_F(ViewerRun, KeysLeftUnreadWhenTheScriptEndsDoNotHangTheRun) {
  WriteFile(dir_ / "note.txt", Numbered(3));
  const std::string script = dir_ / "input.script";
  // The window waits for the mouse and never reads the keys; the script has nothing more.
  WriteFile(script, kShowButton + "key abc\n");
  const harness::RunResult r =
      harness::Run(ZORPLEX1_PATH, {}, dir_.path(), {"ZORPLEX_SCRIPT=" + script}, "", 20);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_NE(r.err.find("input script ended"), std::string::npos) << r.err;
}

}  // namespace
