/*
 * Converts between virtual units and pixels around the graphics library and the mouse. The drawing
 * functions set the colour and style they need on each call, so callers need not restore any, but
 * those settings stay changed afterwards. The mouse functions also shift by the viewport's corner,
 * so that a pointer position can be compared with button coordinates inside a window.
 */
#include "ui/draw.h"

#include <cstdio>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "platform/input.h"

void StartGraphics() {
  int driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  // Kept in a variable because GraphResult resets the error code once it is read.
  int code = GraphResult();
  if (code != grOk) {
    std::printf("%s\n", GraphErrorMsg(code).c_str());
    std::fflush(stdout);
  }
}

void StopGraphics() { CloseGraph(); }

// Edges count as inside. The corners must come in order: with x1 greater than x2 no point matches.
bool InBox(int px, int py, int x1, int y1, int x2, int y2) {
  return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}

void DrawLine(int x1, int y1, int x2, int y2, int colour, int lineStyle, int thickness) {
  SetLineStyle(lineStyle, 0, thickness);
  SetColor(colour);
  Line(ToScreenX(x1), ToScreenY(y1), ToScreenX(x2), ToScreenY(y2));
}

void FillBox(int x1, int y1, int x2, int y2, int colour, int fillPattern) {
  int sx1 = ToScreenX(x1), sy1 = ToScreenY(y1), sx2 = ToScreenX(x2), sy2 = ToScreenY(y2);
  SetColor(colour);
  SetFillStyle(fillPattern, colour);
  Bar(sx1, sy1, sx2, sy2);
}

void DrawText(int x, int y, int colour, int font, int size, int direction, int hJust, int vJust,
              int multX, int divX, int multY, int divY, const std::string& text) {
  SetTextStyle(font, direction, size);
  SetColor(colour);
  int sx = ToScreenX(x), sy = ToScreenY(y);
  SetTextJustify(hJust, vJust);
  // Font 0 is the bitmap font, which has no stretch factors; with all factors at 1 the plain size
  // stays in force.
  if (font > 0 && (multX != 1 || divX != 1 || multY != 1 || divY != 1))
    SetUserCharSize(multX, divX, multY, divY);
  // Longer text is cut: of 300 characters the first 255 are drawn.
  OutTextXY(sx, sy, text.size() > 255 ? text.substr(0, 255) : text);
}

void ClearScreen(int colour, int fillPattern) { FillBox(0, 0, 1000, 1000, colour, fillPattern); }

// The style is set first because TextWidth measures with the current one. The result is on the
// horizontal scale.
int VirtualTextWidth(const std::string& text, int font, int size, int direction, int hJust,
                     int vJust, int multX, int divX, int multY, int divY) {
  SetTextStyle(font, direction, size);
  SetTextJustify(hJust, vJust);
  if (font > 0) SetUserCharSize(multX, divX, multY, divY);
  return ToVirtualX(TextWidth(text));
}

bool ViewportIsWholeScreen() {
  ViewPortType vp;
  GetViewSettings(vp);
  return vp.x1 == 0 && vp.y1 == 0 && vp.x2 == GetMaxX() && vp.y2 == GetMaxY();
}

// On a screen 640 pixels wide, pixel 320 is about 500; in a viewport starting at pixel 160, about
// 250 is taken off, which leaves about 250.
int MouseVirtualX(int px) {
  int v = ToVirtualX(px);
  if (!ViewportIsWholeScreen()) {
    ViewPortType vp;
    GetViewSettings(vp);
    v -= ToVirtualX(vp.x1);
  }
  return v;
}

int MouseVirtualY(int py) {
  int v = ToVirtualY(py);
  if (!ViewportIsWholeScreen()) {
    ViewPortType vp;
    GetViewSettings(vp);
    v -= ToVirtualY(vp.y1);
  }
  return v;
}

// Returns at the press, not the release, and at once if a button is already down. HandleMousePress
// relies on this to pick up the press that ended the event loop's wait. The point is in
// whole-screen units.
VirtualPoint WaitClick() {
  ShowCursor();
  int buttons = 0, px = 0, py = 0;
  do {
    ReadMouse(buttons, px, py);
  } while (buttons == 0);
  HideCursor();
  return {ToVirtualX(px), ToVirtualY(py)};
}

VirtualPoint WaitClickInView() {
  VirtualPoint p = WaitClick();
  if (!ViewportIsWholeScreen()) {
    ViewPortType vp;
    GetViewSettings(vp);
    p.x -= ToVirtualX(vp.x1);
    p.y -= ToVirtualY(vp.y1);
  }
  return p;
}

// Takes pixels counted from the viewport's corner, not virtual units: 10 in a viewport starting at
// 160 puts the pointer at 170.
void PlaceMouse(int px, int py) {
  if (!ViewportIsWholeScreen()) {
    ViewPortType vp;
    GetViewSettings(vp);
    px += vp.x1;
    py += vp.y1;
  }
  SetMousePos(px, py);
}

SavedViewport EnterWholeScreen() {
  ViewPortType vp;
  GetViewSettings(vp);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  return {vp.x1, vp.y1, vp.x2, vp.y2, vp.clip, vp.clipX1, vp.clipY1, vp.clipX2, vp.clipY2};
}

// Puts back the clip rectangle along with the corners, which SetViewPort has no parameters for.
void RestoreViewport(const SavedViewport& vp) {
  SetViewSettings(
      {vp.x1, vp.y1, vp.x2, vp.y2, vp.clip, vp.clipX1, vp.clipY1, vp.clipX2, vp.clipY2});
}
