/*
 * Checks the arithmetic that ties a viewer window's rectangle and text size to its scroll limits,
 * thumb offsets, drag results and mouse areas. No file is opened and no graphics are started: a
 * ViewerWindow is filled by hand and handed to the functions under test. Tables of inputs and
 * expected numbers, run in loops, cover most of it. The numbers are literals worked out from the
 * layout's distances, so changing a margin or the thumb size means working them out again.
 */
#include <gtest/gtest.h>

#include "viewer/viewer_window.h"

namespace {

// The line count comes before the longest line, and both are int32_t, so swapping them still
// compiles. The view's position is not set here; a test that needs a scrolled window sets it on
// the result.
ViewerWindow Window(int x1, int y1, int x2, int y2, int32_t lines, int32_t longest,
                    bool editable = false) {
  ViewerWindow w;
  w.x1 = x1;
  w.y1 = y1;
  w.x2 = x2;
  w.y2 = y2;
  w.lineCount = lines;
  w.longestLine = longest;
  w.editable = editable;
  return w;
}

// A track's length is the distance the thumb can travel, not the height of the area that takes
// clicks. In the small window that area runs from y 245 to 715, which is 470, but the pointer
// positions that move the thumb run from 245 to 685, which is 440. The large window keeps the same
// margins: 145 to 785 gives 640.
TEST(ViewerGeometry, RowsAndTracksOfBothWindowSizes) {
  const ViewerWindow small = Window(200, 200, 800, 800, 1, 1);
  const ViewerWindow large = Window(100, 100, 900, 900, 1, 1);
  EXPECT_EQ(VisibleRows(small), 10);
  EXPECT_EQ(TrackLengthV(small), 440);
  EXPECT_EQ(TrackLengthH(small), 440);
  EXPECT_EQ(VisibleRows(large), 14);
  EXPECT_EQ(TrackLengthV(large), 640);
  EXPECT_EQ(TrackLengthH(large), 640);
}

TEST(ViewerGeometry, DerivedValues) {
  struct Case {
    int x1, y1, x2, y2;
    int32_t lines, longest, top, pan;
    int charWidth;
    // The limits are the text's size less what the window shows, but at least 1. With 10 rows, 100
    // lines give 90, while 10 and 11 lines both give 1. At character width 10 the small window
    // shows 54 columns, so a longest line of 255 gives 201.
    int32_t maxTop, maxPan;
    // An offset is position * track length / limit, rounded down and held at the track length. Top
    // 45 of 90 gives 45 * 440 / 90 = 220, and pan 100 of 201 gives 218.9, so 218. Top 300 would
    // come to 1466 and is held at 440.
    int thumbV, thumbH;
  } cases[] = {
      // A text that fits still scrolls by one line and one column.
      {200, 200, 800, 800, 1, 1, 0, 0, 10, 1, 1, 0, 0},
      {200, 200, 800, 800, 10, 54, 0, 0, 10, 1, 1, 0, 0},
      {200, 200, 800, 800, 11, 55, 1, 1, 10, 1, 1, 440, 440},
      {200, 200, 800, 800, 100, 255, 45, 100, 10, 90, 201, 220, 218},
      // Edit mode may leave the view beyond the end: the thumbs stay at the track's end.
      {200, 200, 800, 800, 100, 255, 300, 250, 10, 90, 201, 440, 440},
      {100, 100, 900, 900, 100, 255, 43, 0, 10, 86, 181, 320, 0},
      {100, 100, 900, 900, 14, 1, 0, 0, 7, 1, 1, 0, 0},
      {100, 100, 900, 900, 100, 255, 86, 143, 7, 86, 149, 640, 614},
      // Lines counted beyond 16 bits keep the thumb arithmetic in range.
      {200, 200, 800, 800, 1000000, 80, 999990, 0, 10, 999990, 26, 440, 0},
      {200, 200, 800, 800, 1000000, 80, 499995, 0, 10, 999990, 26, 220, 0},
  };
  for (const Case& c : cases) {
    ViewerWindow w = Window(c.x1, c.y1, c.x2, c.y2, c.lines, c.longest);
    w.topLine = c.top;
    w.panColumn = c.pan;
    SCOPED_TRACE(testing::Message() << "window " << c.x1 << ".." << c.x2 << " lines " << c.lines
                                    << " top " << c.top << " pan " << c.pan);
    EXPECT_EQ(MaxTop(w), c.maxTop);
    EXPECT_EQ(MaxPan(w, c.charWidth), c.maxPan);
    EXPECT_EQ(ThumbOffsetV(w), c.thumbV);
    EXPECT_EQ(ThumbOffsetH(w, c.charWidth), c.thumbH);
  }
}

TEST(ViewerGeometry, DragPositionsClampAtTheTrackEnds) {
  struct Case {
    int x1, y1, x2, y2;
    int32_t lines;
    int pointer;
    // The reverse of the thumb offset: the pointer's distance from the track's start, times the
    // limit, over the track length, rounded down. Pointer 684 with 100 lines gives 439 * 90 / 440
    // = 89.8, so 89; the last line position needs the full 440.
    int32_t dragTop;
  } cases[] = {
      {200, 200, 800, 800, 100, 465, 45},  // the middle of the track
      {200, 200, 800, 800, 100, 245, 0},   // the track's top end
      {200, 200, 800, 800, 100, 244, 0},
      {200, 200, 800, 800, 100, 0, 0},
      {200, 200, 800, 800, 100, 685, 90},  // the track's bottom end
      {200, 200, 800, 800, 100, 686, 90},
      {200, 200, 800, 800, 100, 1000, 90},
      {200, 200, 800, 800, 100, 684, 89},
      {200, 200, 800, 800, 3, 685, 1},
      {200, 200, 800, 800, 3, 300, 0},
      {100, 100, 900, 900, 100, 145, 0},
      {100, 100, 900, 900, 100, 100, 0},
      {100, 100, 900, 900, 100, 465, 43},
      {100, 100, 900, 900, 100, 785, 86},
      {100, 100, 900, 900, 100, 950, 86},
      {200, 200, 800, 800, 1000000, 685, 999990},
      {200, 200, 800, 800, 1000000, 684, 997717},
  };
  for (const Case& c : cases) {
    const ViewerWindow w = Window(c.x1, c.y1, c.x2, c.y2, c.lines, 1);
    EXPECT_EQ(DragTop(w, c.pointer), c.dragTop)
        << "window " << c.x1 << " lines " << c.lines << " pointer " << c.pointer;
  }

  struct PanCase {
    int x1, x2;
    int32_t longest;
    int charWidth, pointer;
    // Rounded down like the vertical drag: pointer 465 in the small window gives 220 * 201 / 440 =
    // 100.5, so 100. A longest line of 1 still has a limit of 1, which the track's end reaches.
    int32_t dragPan;
  } panCases[] = {
      {200, 800, 255, 10, 245, 0},   {200, 800, 255, 10, 100, 0},   {200, 800, 255, 10, 685, 201},
      {200, 800, 255, 10, 999, 201}, {200, 800, 255, 10, 465, 100}, {200, 800, 1, 10, 685, 1},
      {100, 900, 255, 10, 145, 0},   {100, 900, 255, 10, 785, 181}, {100, 900, 255, 10, 465, 90},
  };
  for (const PanCase& c : panCases) {
    // The vertical extent stays 200..800 even for the wide window, so the expected pans hold only
    // if DragPan works from the horizontal edges.
    const ViewerWindow w = Window(c.x1, 200, c.x2, 800, 1, c.longest);
    EXPECT_EQ(DragPan(w, c.pointer, c.charWidth), c.dragPan)
        << "window " << c.x1 << " longest " << c.longest << " pointer " << c.pointer;
  }
}

TEST(ViewerGeometry, HitAreasInTheirOrder) {
  using C = ViewerControl;
  struct Case {
    int x, y;
    // The two expectations differ just where a point lies in the text area. Points on the areas'
    // edges count as hits, so neighbouring areas can share a point, and the rows for such points
    // pin the order in which HitControl tries them.
    C viewOnly, editable;
  } small[] = {
      // Up arrow (760,200)-(800,240), down (760,720)-(800,760).
      {760, 200, C::Up, C::Up},
      {800, 240, C::Up, C::Up},
      {759, 220, C::None, C::None},
      {780, 241, C::None, C::None},  // between the up arrow and the track
      {780, 720, C::Down, C::Down},
      {800, 760, C::Down, C::Down},
      {780, 715, C::TrackV, C::TrackV},  // the track reaches y2 - 85
      {780, 717, C::None, C::None},      // between the track and the down arrow
      // Left (200,760)-(240,800), right (720,760)-(760,800), PAN (760,760)-(800,800).
      {200, 760, C::Left, C::Left},
      {240, 800, C::Left, C::Left},
      {720, 760, C::Right, C::Right},
      {760, 760, C::Down, C::Down},    // a corner four areas share: the down arrow is first
      {760, 790, C::Right, C::Right},  // shared with PAN: the right arrow is first
      {761, 790, C::Pan, C::Pan},
      {800, 800, C::Pan, C::Pan},
      // Close box (200,200)-(240,240).
      {200, 200, C::Close, C::Close},
      {240, 240, C::Close, C::Close},
      // Tracks: vertical (765,245)-(795,715), horizontal (245,765)-(715,795).
      {765, 245, C::TrackV, C::TrackV},
      {795, 715, C::TrackV, C::TrackV},
      {764, 500, C::None, C::None},
      {796, 500, C::None, C::None},
      {245, 765, C::TrackH, C::TrackH},
      {715, 795, C::TrackH, C::TrackH},
      {500, 764, C::None, C::None},
      // Text (200,250)-(750,750) only in an editable window.
      {200, 250, C::None, C::Text},
      {750, 750, C::None, C::Text},
      {500, 500, C::None, C::Text},
      {241, 220, C::None, C::None},  // the frame above the first row
      {751, 500, C::None, C::None},
      {500, 755, C::None, C::None},
      {199, 500, C::None, C::None},
      {900, 900, C::None, C::None},
  };
  for (const Case& c : small) {
    EXPECT_EQ(HitControl(Window(200, 200, 800, 800, 1, 1, false), c.x, c.y), c.viewOnly)
        << c.x << "," << c.y;
    EXPECT_EQ(HitControl(Window(200, 200, 800, 800, 1, 1, true), c.x, c.y), c.editable)
        << c.x << "," << c.y;
  }
  // The same distances measured from the large window's corners: the up arrow starts at x2 - 40 =
  // 860, and the text runs from y1 + 50 = 150 to x2 - 50 = 850, so y 149 already misses it.
  Case large[] = {
      {860, 100, C::Up, C::Up},         {900, 140, C::Up, C::Up},
      {880, 820, C::Down, C::Down},     {100, 900, C::Left, C::Left},
      {820, 860, C::Right, C::Right},   {880, 880, C::Pan, C::Pan},
      {120, 120, C::Close, C::Close},   {880, 500, C::TrackV, C::TrackV},
      {865, 815, C::TrackV, C::TrackV}, {500, 880, C::TrackH, C::TrackH},
      {815, 895, C::TrackH, C::TrackH}, {850, 850, C::None, C::Text},
      {100, 150, C::None, C::Text},     {100, 149, C::None, C::None},
  };
  for (const Case& c : large) {
    EXPECT_EQ(HitControl(Window(100, 100, 900, 900, 1, 1, false), c.x, c.y), c.viewOnly)
        << c.x << "," << c.y;
    EXPECT_EQ(HitControl(Window(100, 100, 900, 900, 1, 1, true), c.x, c.y), c.editable)
        << c.x << "," << c.y;
  }
}

}  // namespace
