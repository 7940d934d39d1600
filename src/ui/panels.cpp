/*
 * Draws bevelled panels and the message boxes built on them, and holds the message lines that
 * menus and boxes share. A box is sized from the lines its caller has filled, drawn as a panel and
 * then written on. The failure notices fill the lines themselves, show the box centred and wait
 * for the user. Drawing a panel narrows the clipping to the panel's extent and puts it back, but
 * leaves the colour, line style and fill style changed.
 */
#include "ui/panels.h"

#include <algorithm>

#include "core/button_record.h"
#include "core/strings.h"
#include "core/virtual_units.h"
#include "platform/cp850.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/input.h"
#include "ui/draw.h"

std::array<std::string, kMessageLineCount> MessageLines;
const unsigned char kCheckerboard[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

namespace {

// The fill of the bevel's shaded sides: the darker form of the face.
void SetShadedFill(int faceColour) {
  // Light grey goes to dark grey and a bright colour to its dark twin, 12 to 4 for example; the
  // remaining colours have no darker form and get the checkerboard.
  if (faceColour == 7) {
    SetFillStyle(1, 8);
  } else if (faceColour >= 8 && faceColour <= 15) {
    SetFillStyle(1, faceColour - 8);
  } else {
    SetFillPattern(kCheckerboard, faceColour);
  }
}

}  // namespace

void DrawPanel(int x1, int y1, int x2, int y2, int outlineColour, int faceColour, int depth,
               bool shadow, bool sunken) {
  const int d = depth;
  // The outline is thicker than one pixel and would reach past the outer corners; the panel
  // is kept to its extent, up to x2 + 2d, y2 + 2d with the shadow, so that the area a dragged
  // button keeps and puts back holds every pixel of it.
  ViewPortType outer;
  GetViewSettings(outer);
  {
    const int far = shadow ? 2 * d : d;
    const int ax = ToScreenX(x1 - d), bx = ToScreenX(x2 + far);
    const int ay = ToScreenY(y1 - d), by = ToScreenY(y2 + far);
    // The clip fields are 16 bits wide; without the clamp, a panel far off the screen could wrap
    // round and seem to lie on it.
    auto cut = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    ViewPortType within = outer;
    within.clipX1 = std::max(outer.clipX1, cut(outer.x1 + std::min(ax, bx)));
    within.clipY1 = std::max(outer.clipY1, cut(outer.y1 + std::min(ay, by)));
    within.clipX2 = std::min(outer.clipX2, cut(outer.x1 + std::max(ax, bx)));
    within.clipY2 = std::min(outer.clipY2, cut(outer.y1 + std::max(ay, by)));
    if (within.clipX1 > within.clipX2 || within.clipY1 > within.clipY2) {
      // Nothing of it can show (the buttons of a window's screen mostly lie beyond the window):
      // only the drawing state that drawing it leaves is set.
      SetColor(outlineColour);
      SetLineStyle(0, 0, 2);
      SetShadedFill(faceColour);
      return;
    }
    // Only the clipping differs from outer; the origin is the same, so the screen coordinates used
    // below still hold.
    SetViewSettings(within);
  }
  if (shadow) {
    SetFillPattern(kCheckerboard, 8);
    SetColor(8);
    Bar(ToScreenX(x2 + d), ToScreenY(y1), ToScreenX(x2 + 2 * d), ToScreenY(y2 + 2 * d));
    Bar(ToScreenX(x1), ToScreenY(y2 + d), ToScreenX(x2 + d), ToScreenY(y2 + 2 * d));
  }
  FillBox(x1, y1, x2, y2, faceColour, 1);
  SetColor(outlineColour);
  SetFillStyle(1, faceColour);
  SetLineStyle(0, 0, 2);

  const PointType otl{ToScreenX(x1 - d), ToScreenY(y1 - d)};
  const PointType otr{ToScreenX(x2 + d), ToScreenY(y1 - d)};
  const PointType obr{ToScreenX(x2 + d), ToScreenY(y2 + d)};
  const PointType obl{ToScreenX(x1 - d), ToScreenY(y2 + d)};
  const PointType itl{ToScreenX(x1), ToScreenY(y1)};
  const PointType itr{ToScreenX(x2), ToScreenY(y1)};
  const PointType ibr{ToScreenX(x2), ToScreenY(y2)};
  const PointType ibl{ToScreenX(x1), ToScreenY(y2)};
  const PointType left[5] = {otl, itl, ibl, obl, otl};
  const PointType top[5] = {otl, otr, itr, itl, otl};
  const PointType right[5] = {itr, otr, obr, ibr, itr};
  const PointType bottom[5] = {ibl, ibr, obr, obl, ibl};

  // Light falls from the upper left: a raised panel has its left and top sides in the face's own
  // colour, a sunken one its right and bottom sides.
  const PointType* lit1 = sunken ? right : left;
  const PointType* lit2 = sunken ? bottom : top;
  const PointType* shaded1 = sunken ? left : right;
  const PointType* shaded2 = sunken ? top : bottom;
  FillPoly(5, lit1);
  FillPoly(5, lit2);

  SetShadedFill(faceColour);
  FillPoly(5, shaded1);
  FillPoly(5, shaded2);

  DrawPoly(5, left);
  DrawPoly(5, right);
  Line(otl.x, otl.y, otr.x, otr.y);
  Line(itl.x, itl.y, itr.x, itr.y);
  Line(ibl.x, ibl.y, ibr.x, ibr.y);
  Line(obl.x, obl.y, obr.x, obr.y);
  SetViewSettings(outer);
}

void MessageBox(int x, int y, int n, int textColour, int faceColour) {
  int w = 0;
  for (int i = 0; i <= n; ++i)
    w = std::max(w, VirtualTextWidth(MessageLines[i], 2, 4, 0, kLeftText, kTopText, 1, 1, 1, 1) +
                        kBoxTextMargins);
  if (x == -1) x = 500 - w / 2;
  if (y == -1) y = 500 - (40 * n + 80) / 2;
  DrawPanel(x, y, x + w, y + 40 * n + 80, 0, faceColour, 10, true, false);
  for (int i = 0; i <= n; ++i)
    DrawText(x + 5, y + 40 * i + 43, textColour, 2, 4, 0, kLeftText, kTopText, 1, 1, 1, 1,
             MessageLines[i]);
}

void ShowSaveFailure(int dosError, int textColour, int faceColour) {
  MessageLines[0] = "The file could not be saved (DOS error " + std::to_string(dosError) + ": " +
                    DosErrorText(dosError) + ").";
  MessageLines[1] = "Press a button...";
  MessageBox(-1, -1, 1, textColour, faceColour);
  // A button still held from before would otherwise dismiss the box at once.
  WaitRelease();
  WaitClickOrKey();
}

void ShowFailure(const std::string& what, const std::string& reason) {
  SavedViewport vp = EnterWholeScreen();
  // Code page 850 has one byte for each character, so cutting after the conversion cannot split
  // one.
  MessageLines[0] = Truncated(HostNameToCp850(what), 255);
  MessageLines[1] = Truncated(HostNameToCp850(reason), 255);
  MessageLines[2] = "";
  MessageLines[3] = "Press a button...";
  MessageBox(-1, -1, 3, ProgramSettings.MenuTextColor, ProgramSettings.MenuBackgroundColor);
  WaitRelease();
  WaitClickOrKey();
  RestoreViewport(vp);
}

std::string ShortName(const std::string& name) {
  const std::string shown = HostNameToCp850(name);
  if (shown.size() <= 60) return shown;
  // 28 + 2 + 30 makes exactly the 60 characters allowed, and as the name is longer than that, the
  // two pieces never overlap.
  return shown.substr(0, 28) + ".." + shown.substr(shown.size() - 30);
}
