/*
 * Keeps the state of the open text window and draws it. Opening scans the file once and builds a
 * sparse index of line starts; each redraw of the text seeks through that index to topLine and
 * reads just the rows that fit. Control boxes, track lengths and thumb offsets are computed from
 * the rectangle, the counts and the scroll position at each use, so changing a field is enough
 * before redrawing. The text can be drawn only while the file is open, and drawing it moves the
 * file position.
 */
#include "viewer/viewer_window.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "ui/draw.h"
#include "ui/panels.h"

namespace {

// 16384 offsets of 8 bytes: 128 KiB at most, whatever the file's length.
constexpr size_t kMaxIndexEntries = 16384;

struct Box {
  int x1, y1, x2, y2;
};

// The lower bound wins when hi is below lo, so a negative track length gives 0.
int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return std::max(lo, std::min(v, hi)); }

// The visible faces: squares of 30 units, set 5 units inside the 40-unit squares that HitBox
// accepts. The tracks have no face here; the DrawScrollBar functions paint them.
Box DrawnBox(const ViewerWindow& w, ViewerControl c) {
  switch (c) {
    case ViewerControl::Up:
      return {w.x2 - 35, w.y1 + 5, w.x2 - 5, w.y1 + 35};
    case ViewerControl::Down:
      return {w.x2 - 35, w.y2 - 75, w.x2 - 5, w.y2 - 45};
    case ViewerControl::Left:
      return {w.x1 + 5, w.y2 - 35, w.x1 + 35, w.y2 - 5};
    case ViewerControl::Right:
      return {w.x2 - 75, w.y2 - 35, w.x2 - 45, w.y2 - 5};
    case ViewerControl::Close:
      return {w.x1 + 5, w.y1 + 5, w.x1 + 35, w.y1 + 35};
    case ViewerControl::Pan:
      return {w.x2 - 35, w.y2 - 35, w.x2 - 5, w.y2 - 5};
    default:
      return {0, 0, -1, -1};
  }
}

// The areas that react to a press. The two track areas match the backgrounds that DrawScrollBarV
// and DrawScrollBarH fill, so the box to change here must be changed there too.
Box HitBox(const ViewerWindow& w, ViewerControl c) {
  switch (c) {
    case ViewerControl::Up:
      return {w.x2 - 40, w.y1, w.x2, w.y1 + 40};
    case ViewerControl::Down:
      return {w.x2 - 40, w.y2 - 80, w.x2, w.y2 - 40};
    case ViewerControl::Left:
      return {w.x1, w.y2 - 40, w.x1 + 40, w.y2};
    case ViewerControl::Right:
      return {w.x2 - 80, w.y2 - 40, w.x2 - 40, w.y2};
    case ViewerControl::Close:
      return {w.x1, w.y1, w.x1 + 40, w.y1 + 40};
    case ViewerControl::TrackV:
      return {w.x2 - 35, w.y1 + 45, w.x2 - 5, w.y2 - 85};
    case ViewerControl::TrackH:
      return {w.x1 + 45, w.y2 - 35, w.x2 - 85, w.y2 - 5};
    case ViewerControl::Pan:
      return {w.x2 - 40, w.y2 - 40, w.x2, w.y2};
    case ViewerControl::Text:
      return {w.x1, w.y1 + 50, w.x2 - 50, w.y2 - 50};
    default:
      return {0, 0, -1, -1};
  }
}

// The width the PAN label may take inside the 30 units of its box's face.
constexpr int kPanLabelRoom = 20;

// The arrows are the characters 18h to 1Bh, which the DOS character set shows as up, down, right
// and left arrows.
void DrawLabel(const ViewerWindow& w, ViewerControl c, int colour) {
  switch (c) {
    case ViewerControl::Up:
      DrawText(w.x2 - 20, w.y1 + 20, colour, 0, 1, 0, kCenterText, kCenterText, 1, 1, 1, 1,
               std::string(1, '\x18'));
      break;
    case ViewerControl::Down:
      DrawText(w.x2 - 20, w.y2 - 60, colour, 0, 1, 0, kCenterText, kCenterText, 1, 1, 1, 1,
               std::string(1, '\x19'));
      break;
    case ViewerControl::Left:
      DrawText(w.x1 + 20, w.y2 - 20, colour, 0, 1, 0, kCenterText, kCenterText, 1, 1, 1, 1,
               std::string(1, '\x1b'));
      break;
    case ViewerControl::Right:
      DrawText(w.x2 - 60, w.y2 - 20, colour, 0, 1, 0, kCenterText, kCenterText, 1, 1, 1, 1,
               std::string(1, '\x1a'));
      break;
    case ViewerControl::Close:
      DrawText(w.x1 + 20, w.y1 + 20, colour, kTextFont, kTextSize, 0, kCenterText, kCenterText, 1,
               1, 1, 1, "X");
      break;
    case ViewerControl::Pan: {
      // The word is wider than the box and would hang over its outline, where the outline's
      // colour swallows it: it stands in the middle of the face, narrowed to fit.
      const int width =
          VirtualTextWidth("PAN", kTextFont, kTextSize, 0, kCenterText, kCenterText, 1, 1, 1, 1);
      const int room = kPanLabelRoom;
      // The horizontal scale is the fraction room / width: a word measuring 25 units is drawn at
      // 20/25 and comes out 20 wide. One that already fits keeps 1/1.
      DrawText(w.x2 - 20, w.y2 - 20, colour, kTextFont, kTextSize, 0, kCenterText, kCenterText,
               width > room ? room : 1, width > room ? width : 1, 3, 4, "PAN");
      break;
    }
    default:
      break;
  }
}

void DrawThumb(const ViewerWindow& w, const Box& b, bool pressed) {
  DrawPanel(b.x1, b.y1, b.x2, b.y2, 0, w.backColor, 5, false, pressed);
  // The fill comes after the panel, or the panel would cover the pressed colour.
  if (pressed) FillBox(b.x1, b.y1, b.x2, b.y2, w.foreColor, 1);
}

// The stride must go back to 1 together with the offsets; a stride doubled by an earlier scan
// would make SeekLine pick wrong entries.
void ResetIndex(LineIndex& index) {
  index.offsets.clear();
  index.stride = 1;
  index.lines = 0;
  index.endOffset = 0;
}

}  // namespace

// 50 units are kept free above and below the rows, and each row takes 50. A window 480 high has
// (480 - 100) / 50 = 7 rows.
int VisibleRows(const ViewerWindow& w) { return (w.y2 - w.y1 - 100) / 50; }
// How far the thumb can travel, not the length of the painted track: that is 130 units shorter
// than the window, and the 20-unit thumb with a 5-unit gap at either end takes 30 more.
int TrackLengthV(const ViewerWindow& w) { return w.y2 - w.y1 - 160; }
int TrackLengthH(const ViewerWindow& w) { return w.x2 - w.x1 - 160; }

// The highest topLine: 100 lines with 7 rows give 93. The floor of 1 keeps the division in
// ThumbOffsetV valid when the text fits the window.
int32_t MaxTop(const ViewerWindow& w) { return std::max<int32_t>(1, w.lineCount - VisibleRows(w)); }

int CharWidth() {
  return VirtualTextWidth("H", kTextFont, kTextSize, 0, kLeftText, kTopText, 1, 1, 1, 1);
}

int32_t MaxPan(const ViewerWindow& w, int charWidth) {
  // A font that measures nothing would divide by zero; count it as one unit wide.
  const int cw = std::max(charWidth, 1);
  // The text viewport is 55 units narrower than the window. With 600 units of text width and
  // characters 10 wide, 60 columns show, so a longest line of 200 can pan by 140.
  return std::max<int32_t>(1, w.longestLine - (w.x2 - w.x1 - 55) / cw);
}

int ThumbOffsetV(const ViewerWindow& w) {
  const int track = TrackLengthV(w);
  return static_cast<int>(Clamp64(int64_t{w.topLine} * track / MaxTop(w), 0, track));
}

int ThumbOffsetH(const ViewerWindow& w, int charWidth) {
  const int track = TrackLengthH(w);
  return static_cast<int>(Clamp64(int64_t{w.panColumn} * track / MaxPan(w, charWidth), 0, track));
}

// The reverse of ThumbOffsetV. The pointer is first held between y1 + 45 and y2 - 115, a span
// equal to the track length, so a pointer beyond either end gives 0 or MaxTop. The window must be
// taller than 160 units for the divisor to be positive.
int32_t DragTop(const ViewerWindow& w, int my) {
  my = std::max(w.y1 + 45, std::min(my, w.y2 - 115));
  const int32_t maxTop = MaxTop(w);
  return static_cast<int32_t>(
      Clamp64(int64_t{my - w.y1 - 45} * maxTop / TrackLengthV(w), 0, maxTop));
}

// Works as DragTop does, across the width, which must likewise exceed 160 units.
int32_t DragPan(const ViewerWindow& w, int mx, int charWidth) {
  mx = std::max(w.x1 + 45, std::min(mx, w.x2 - 115));
  const int32_t maxPan = MaxPan(w, charWidth);
  return static_cast<int32_t>(
      Clamp64(int64_t{mx - w.x1 - 45} * maxPan / TrackLengthH(w), 0, maxPan));
}

ViewerControl HitControl(const ViewerWindow& w, int x, int y) {
  static constexpr ViewerControl kOrder[] = {
      ViewerControl::Up,     ViewerControl::Down,  ViewerControl::Left,
      ViewerControl::Right,  ViewerControl::Close, ViewerControl::TrackV,
      ViewerControl::TrackH, ViewerControl::Pan,   ViewerControl::Text};
  for (ViewerControl c : kOrder) {
    // Text is last in kOrder, so leaving the loop here skips no other control.
    if (c == ViewerControl::Text && !w.editable) break;
    const Box b = HitBox(w, c);
    if (InBox(x, y, b.x1, b.y1, b.x2, b.y2)) return c;
  }
  return ViewerControl::None;
}

// Reads the file in batches of up to 1024 lines and leaves it positioned at the end of the text,
// so callers must seek before reading. The results are capped at the 32-bit maximum and at 255
// characters, while index.lines keeps the full count.
void ScanFile(ViewerWindow& w, int32_t& lineCount, int32_t& longestLine) {
  LineIndex& index = w.index;
  ResetIndex(index);
  SeekFile(w.file, 0);
  int64_t count = 0;
  uint64_t longest = 0;
  // Lines until the next one the index keeps.
  int64_t untilKept = 0;
  TextLine lines[1024];
  while (size_t n = ScanLines(w.file, lines, std::size(lines))) {
    for (size_t k = 0; k < n; ++k) {
      longest = std::max(longest, lines[k].length);
      // Counts down the lines to pass over. The first line finds 0 and is kept; the counter is set
      // anew after each kept line.
      if (untilKept-- != 0) continue;
      index.offsets.push_back(lines[k].start);
      // The 16385th entry triggers the thinning: entries 0, 2, ... 16384 stay, 8193 in all, and
      // the stride doubles. The entry just added has an even position, so it survives.
      if (index.offsets.size() > kMaxIndexEntries) {
        // Keep the entries of every second stride: lines 0, 2s, 4s, ...
        size_t kept = 0;
        for (size_t j = 0; j < index.offsets.size(); j += 2)
          index.offsets[kept++] = index.offsets[j];
        index.offsets.resize(kept);
        index.stride *= 2;
      }
      // The next kept line is the next multiple of the stride after this one.
      const int64_t line = count + static_cast<int64_t>(k);
      untilKept = (line / index.stride + 1) * index.stride - line - 1;
    }
    count += static_cast<int64_t>(n);
  }
  index.lines = count;
  index.endOffset = FilePos(w.file);
  lineCount = static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
  longestLine = static_cast<int32_t>(std::min<uint64_t>(longest, kViewLineLength));
}

void SeekLine(ViewerWindow& w, int64_t line) {
  const LineIndex& index = w.index;
  if (line >= index.lines || index.offsets.empty()) {
    SeekFile(w.file, index.endOffset);
    return;
  }
  const size_t entry = static_cast<size_t>(line / index.stride);
  SeekFile(w.file, index.offsets[entry]);
  for (int64_t skip = line - static_cast<int64_t>(entry) * index.stride;
       skip > 0 && !TextEof(w.file); --skip)
    ReadLn(w.file, 0);
}

bool OpenViewerWindow(ViewerWindow& w, int x1, int y1, int x2, int y2, int foreColor, int backColor,
                      int cursorColor, const std::string& fileName, bool editable) {
  if (!FileExists(fileName)) return false;
  w.x1 = x1;
  w.y1 = y1;
  w.x2 = x2;
  w.y2 = y2;
  w.foreColor = foreColor;
  w.backColor = backColor;
  w.cursorColor = cursorColor;
  w.fileName = fileName;
  w.editable = editable;
  OpenRead(w.file, fileName);
  w.fileOpen = true;
  ScanFile(w, w.lineCount, w.longestLine);
  // An empty file counts as one line, one character wide.
  w.lineCount = std::max<int32_t>(w.lineCount, 1);
  w.longestLine = std::max<int32_t>(w.longestLine, 1);
  w.panColumn = 0;
  w.topLine = 0;
  return true;
}

void CloseViewerFile(ViewerWindow& w) {
  if (!w.fileOpen) return;
  CloseFile(w.file);
  w.fileOpen = false;
}

// Without rescan the old offsets stay in use, which is right only if the file's bytes have not
// changed since the last scan.
void ReopenViewerFile(ViewerWindow& w, bool rescan) {
  OpenRead(w.file, w.fileName);
  w.fileOpen = true;
  if (rescan) {
    // The index follows the new file; the window's own counts stay as the editor left them.
    int32_t lines = 0, longest = 0;
    ScanFile(w, lines, longest);
  }
}

void DrawWindowFrame(const ViewerWindow& w) {
  DrawPanel(w.x1, w.y1, w.x2, w.y2, 0, w.backColor, 10, true, false);
}

// Pressed swaps the colours: the face is filled with foreColor and the label drawn in backColor.
// The label comes last so that the fill does not hide it.
void DrawControl(const ViewerWindow& w, ViewerControl c, bool pressed) {
  const Box b = DrawnBox(w, c);
  DrawPanel(b.x1, b.y1, b.x2, b.y2, 0, w.backColor, 5, false, pressed);
  if (pressed) FillBox(b.x1, b.y1, b.x2, b.y2, w.foreColor, 1);
  DrawLabel(w, c, pressed ? w.backColor : w.foreColor);
}

void DrawScrollBarV(const ViewerWindow& w, bool pressed) {
  // Repainting the whole track removes the thumb from its former place.
  FillBox(w.x2 - 35, w.y1 + 45, w.x2 - 5, w.y2 - 85, w.backColor, 9);
  const int t = ThumbOffsetV(w);
  DrawThumb(w, {w.x2 - 30, w.y1 + 50 + t, w.x2 - 10, w.y1 + 70 + t}, pressed);
}

void DrawScrollBarH(const ViewerWindow& w, bool pressed) {
  FillBox(w.x1 + 45, w.y2 - 35, w.x2 - 85, w.y2 - 5, w.backColor, 9);
  const int t = ThumbOffsetH(w, CharWidth());
  DrawThumb(w, {w.x1 + 50 + t, w.y2 - 30, w.x1 + 70 + t, w.y2 - 10}, pressed);
}

// The viewport starts at the screen's top but at the window's left, so y values below include y1
// while x values start from 0.
void DrawContents(ViewerWindow& w) {
  SeekLine(w, w.topLine);
  // Text rows are clipped to the text columns; coordinates count from the viewport's left.
  SetViewPort(ToScreenX(w.x1 + 5), 0, ToScreenX(w.x2 - 50), GetMaxY(), true);
  const int rows = VisibleRows(w);
  for (int i = 1; i <= rows; ++i) {
    const int y = w.y1 + 50 * i;
    // Each row is cleared before the end-of-text test, so rows past the last line lose what was
    // drawn there earlier.
    FillBox(0, y, w.x2 - w.x1, y + 50, w.backColor, 1);
    if (TextEof(w.file)) continue;
    const std::string line = ReadLn(w.file, kViewLineLength);
    // A line that ends at or before panColumn leaves its row blank; the test also keeps substr
    // from throwing on a start beyond the line's end.
    if (line.size() > static_cast<size_t>(w.panColumn))
      DrawText(0, y, w.foreColor, kTextFont, kTextSize, 0, kLeftText, kTopText, 1, 1, 1, 1,
               line.substr(static_cast<size_t>(w.panColumn)));
  }
  // Without this, later drawing would be shifted and clipped to the text columns.
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
}

void DrawWholeWindow(ViewerWindow& w) {
  // The frame's panel covers the whole window, so it has to come before the controls and the text.
  DrawWindowFrame(w);
  for (ViewerControl c : {ViewerControl::Up, ViewerControl::Down, ViewerControl::Left,
                          ViewerControl::Right, ViewerControl::Close})
    DrawControl(w, c, false);
  DrawScrollBarV(w, false);
  DrawScrollBarH(w, false);
  DrawControl(w, ViewerControl::Pan, false);
  DrawContents(w);
}
