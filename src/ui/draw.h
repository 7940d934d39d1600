#pragma once
// The virtual-coordinate drawing layer: 0..1000 on each axis of the whole screen, scaled
// independently to pixels (core/virtual_units.h). Drawing keeps the whole-screen scale inside a
// viewport; only the mouse operations take the viewport into account.

#include <cstdint>
#include <string>

void StartGraphics();
void StopGraphics();

bool InBox(int px, int py, int x1, int y1, int x2, int y2);

void DrawLine(int x1, int y1, int x2, int y2, int colour, int lineStyle, int thickness);
void FillBox(int x1, int y1, int x2, int y2, int colour, int fillPattern);
void DrawText(int x, int y, int colour, int font, int size, int direction, int hJust, int vJust,
              int multX, int divX, int multY, int divY, const std::string& text);
void ClearScreen(int colour, int fillPattern);
int VirtualTextWidth(const std::string& text, int font, int size, int direction, int hJust,
                     int vJust, int multX, int divX, int multY, int divY);

// Justification codes.
constexpr int kLeftText = 0;
constexpr int kCenterText = 1;
constexpr int kRightText = 2;
constexpr int kBottomText = 0;
constexpr int kTopText = 2;

bool ViewportIsWholeScreen();
int MouseVirtualX(int px);
int MouseVirtualY(int py);
struct VirtualPoint {
  int x, y;
};
VirtualPoint WaitClick();
VirtualPoint WaitClickInView();
void PlaceMouse(int px, int py);

// Remembers the viewport and sets the whole screen with clipping on; Restore sets the
// remembered one again. Pop-ups drawn from inside a window button use it.
struct SavedViewport {
  int16_t x1, y1, x2, y2;
  bool clip;
  int16_t clipX1, clipY1, clipX2, clipY2;  // the clip rectangle in screen pixels
};
SavedViewport EnterWholeScreen();
void RestoreViewport(const SavedViewport& vp);
