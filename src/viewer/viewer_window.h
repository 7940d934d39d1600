#pragma once
// The open text window: its record, the values derived from its rectangle and state, its
// controls, and the drawing of its text rows from the file. Internal to the viewer; the
// editor and the benchmarks use it too.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"

// Where lines start in the file, so a redraw can begin near its first line instead of at
// the top of the file. One offset is kept every `stride` lines; when the table grows past
// its limit every other entry is dropped and the stride doubles, so memory stays small
// for files of any length.
struct LineIndex {
  std::vector<uint64_t> offsets;  // offsets[k]: start of line k * stride (lines count from 0)
  int64_t stride = 1;
  int64_t lines = 0;       // lines the file holds as the index saw it
  uint64_t endOffset = 0;  // where the text ends (Ctrl+Z or the end of the file)
};

struct ViewerWindow {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int foreColor = 0, backColor = 0, cursorColor = 0;
  std::string fileName;
  bool editable = false;
  DosFile file;
  bool fileOpen = false;
  // Counted in 32 bits so that files of any practical length can be scrolled to their end.
  int32_t lineCount = 0;
  int32_t longestLine = 0;
  int32_t topLine = 0;
  int32_t panColumn = 0;
  LineIndex index;
};

// Derived values, worked out afresh wherever they are used.
int VisibleRows(const ViewerWindow& w);
int TrackLengthV(const ViewerWindow& w);
int TrackLengthH(const ViewerWindow& w);
int32_t MaxTop(const ViewerWindow& w);
// The width of "H" in the text font, in virtual units (needs graphics).
int CharWidth();
int32_t MaxPan(const ViewerWindow& w, int charWidth);
int ThumbOffsetV(const ViewerWindow& w);
int ThumbOffsetH(const ViewerWindow& w, int charWidth);
// The line or column a pointer at virtual height my / position mx would drag a thumb to.
int32_t DragTop(const ViewerWindow& w, int my);
int32_t DragPan(const ViewerWindow& w, int mx, int charWidth);

enum class ViewerControl { None, Up, Down, Left, Right, Close, TrackV, TrackH, Pan, Text };
// The first hit area containing the point, in the order the window tests them; Text only
// for an editable window.
ViewerControl HitControl(const ViewerWindow& w, int x, int y);

// Opens the file and counts its lines, building the line index; false (nothing opened)
// when no such file exists.
bool OpenViewerWindow(ViewerWindow& w, int x1, int y1, int x2, int y2, int foreColor, int backColor,
                      int cursorColor, const std::string& fileName, bool editable);
void CloseViewerFile(ViewerWindow& w);
// Opens the file again after the editor closed it; rescan rebuilds the line index when the
// file was rewritten.
void ReopenViewerFile(ViewerWindow& w, bool rescan);
// Scans the open file from its start: the line index, and the count and longest line as
// read (lines up to 255 characters).
void ScanFile(ViewerWindow& w, int32_t& lineCount, int32_t& longestLine);
// Positions the open file at the start of the given line (0-based), or at the end of the
// text when it has fewer lines.
void SeekLine(ViewerWindow& w, int64_t line);

void DrawWindowFrame(const ViewerWindow& w);
void DrawControl(const ViewerWindow& w, ViewerControl c, bool pressed);
void DrawScrollBarV(const ViewerWindow& w, bool pressed);
void DrawScrollBarH(const ViewerWindow& w, bool pressed);
// Redraws every text row from the file.
void DrawContents(ViewerWindow& w);
// The window, all controls released, and the text.
void DrawWholeWindow(ViewerWindow& w);

// The text font: Small, size 4, left and top justified, user scale 1:1.
constexpr int kTextFont = 2;
constexpr int kTextSize = 4;
constexpr size_t kViewLineLength = 255;
