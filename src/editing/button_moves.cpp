/*
 * Moves, resizes and deletes the buttons of ScreenTable by polling the mouse until its button
 * changes state. PressFeedback hands a press to DragButton, which treats it as a click until the
 * pointer has left the grabbed point by more than 5 units. While a button follows the pointer,
 * each step puts back the pixels it covered, changes the record, keeps the pixels at the new place
 * and draws the button there. The screen is saved once the movement ends, not at each step.
 */
#include "editing/button_moves.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/button_kinds.h"
#include "core/icon_files.h"
#include "core/screen_files.h"
#include "core/virtual_units.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/rendering.h"

namespace {

// The record's index in ScreenTable, found from its address; 0 stands for a record outside slots 1
// to kSlotCount.
int SlotOf(const ButtonRecord& r) {
  if (&r >= &ScreenTable[1] && &r <= &ScreenTable[kSlotCount])
    return static_cast<int>(&r - &ScreenTable[0]);
  return 0;
}

// The screen area under a button's footprint, kept while the button moves. Only the part
// that can be drawn on is kept: the rectangle is cut to the clip rectangle, and it is put back
// where it was taken.
struct SaveUnder {
  ImageBlock block;
  int x = 0, y = 0;
  bool held = false;
};

// The clip rectangle is absolute while drawing is relative to the viewport, so its origin is
// subtracted: with vp.x1 = 100 and clipX1 = 120, nothing left of x = 20 is kept. A footprint
// wholly outside leaves held false, and putting it back then draws nothing.
void KeepSaveUnder(SaveUnder& s, const ButtonRecord& r) {
  ViewPortType vp;
  GetViewSettings(vp);
  int x1 = std::max(ToScreenX(r.X1 - 10), vp.clipX1 - vp.x1);
  int y1 = std::max(ToScreenY(r.Y1 - 10), vp.clipY1 - vp.y1);
  int x2 = std::min(ToScreenX(r.X2 + 20), vp.clipX2 - vp.x1);
  int y2 = std::min(ToScreenY(r.Y2 + 20), vp.clipY2 - vp.y1);
  s.held = x1 <= x2 && y1 <= y2;
  if (!s.held) return;
  try {
    GetImage(x1, y1, x2, y2, s.block);
  } catch (const std::bad_alloc&) {
    RunError(kErrOutOfMemory);
  }
  s.x = x1;
  s.y = y1;
}

void PutBackSaveUnder(SaveUnder& s) {
  if (s.held) PutImage(s.x, s.y, s.block, 0);
  s.held = false;
  // Swapping with an empty temporary gives up the block's pixels at once.
  ImageBlock().swap(s.block);
}

void EraseFootprint(const ButtonRecord& r) {
  FillBox(r.X1 - 10, r.Y1 - 10, r.X2 + 20, r.Y2 + 20, ScreenSettings.BackgroundColor,
          ScreenSettings.BackgroundFillStyle);
}

// The shift is worked out before X1 and Y1 are overwritten, so the far corner and the text keep
// their distance from them.
void MoveTo(ButtonRecord& r, int nx, int ny) {
  int dx = nx - r.X1, dy = ny - r.Y1;
  r.X1 = static_cast<int16_t>(nx);
  r.Y1 = static_cast<int16_t>(ny);
  r.X2 = static_cast<int16_t>(r.X2 + dx);
  r.Y2 = static_cast<int16_t>(r.Y2 + dy);
  r.TextX = static_cast<int16_t>(r.TextX + dx);
  r.TextY = static_cast<int16_t>(r.TextY + dy);
}

}  // namespace

bool OnButtonBody(const ButtonRecord& r, int x, int y) {
  return r.X1 <= x && x <= r.X2 && r.Y1 <= y && y <= r.Y2;
}

VirtualPoint PointerInView() { return {MouseVirtualX(MouseX()), MouseVirtualY(MouseY())}; }

VirtualPoint PressFeedback(int slot) {
  ButtonRecord& r = ScreenTable[slot];
  DrawButtonPressed(r, slot);
  Beep(5000, 10);
  Beep(5050, 10);
  int x1 = r.X1, y1 = r.Y1;
  VirtualPoint released = DragButton(r, DragMode::Held);
  // A button that moved was already drawn at its new place by DragButton.
  if (r.X1 == x1 && r.Y1 == y1) DrawButton(r, slot);
  Beep(4950, 10);
  return released;
}

VirtualPoint DragButton(ButtonRecord& r, DragMode mode) {
  const int slot = SlotOf(r);
  VirtualPoint start = PointerInView();
  // Where in the button it was grabbed. With X1 = 100 and the pointer at 130, gx is 30, and a drag
  // begins at 136 but not at 135.
  const int gx = start.x - r.X1, gy = start.y - r.Y1;
  auto movedAway = [&](int x, int y) {
    return std::abs(MouseVirtualX(x) - (r.X1 + gx)) > 5 ||
           std::abs(MouseVirtualY(y) - (r.Y1 + gy)) > 5;
  };
  int buttons = 0, x = 0, y = 0;
  SaveUnder under;
  if (mode == DragMode::Held) {
    ShowCursor();
    for (;;) {
      ReadMouse(buttons, x, y);
      if (buttons == 0) {
        HideCursor();
        return {MouseVirtualX(x), MouseVirtualY(y)};
      }
      if (movedAway(x, y)) break;
    }
    HideCursor();
    // The button is already on the screen here, so it is erased first; otherwise its own image
    // would be kept as background and left behind.
    EraseFootprint(r);
  } else {
    KeepSaveUnder(under, r);
    DrawButton(r, slot);
    ShowCursor();
    for (;;) {
      ReadMouse(buttons, x, y);
      if (buttons != 0) {
        HideCursor();
        PutBackSaveUnder(under);
        DrawButton(r, slot);
        return {MouseVirtualX(x), MouseVirtualY(y)};
      }
      if (movedAway(x, y)) break;
    }
    HideCursor();
    PutBackSaveUnder(under);
  }

  KeepSaveUnder(under, r);
  DrawButtonPlain(r, slot);
  // From here the pointer stands for the top left corner, so the button does not jump by gx and gy
  // on the first step.
  PlaceMouse(ToScreenX(r.X1), ToScreenY(r.Y1));
  ShowCursor();
  for (;;) {
    ReadMouse(buttons, x, y);
    if (mode == DragMode::Held ? buttons == 0 : buttons != 0) break;
    int width = r.X2 - r.X1, height = r.Y2 - r.Y1;
    // Keeps the whole body within 10 to 980: a button 200 wide stops at X1 = 780.
    int nx = std::min(std::max(MouseVirtualX(x), 10), 980 - width);
    int ny = std::min(std::max(MouseVirtualY(y), 10), 980 - height);
    if (nx == r.X1 && ny == r.Y1) continue;
    HideCursor();
    PutBackSaveUnder(under);
    ShowCursor();
    MoveTo(r, nx, ny);
    HideCursor();
    KeepSaveUnder(under, r);
    DrawButtonPlain(r, slot);
    ShowCursor();
  }
  HideCursor();
  PutBackSaveUnder(under);
  SaveScreen(CurrentScreen);
  DrawButton(r, slot);
  PlaceMouse(ToScreenX(r.X1 + gx), ToScreenY(r.Y1 + gy));
  // x and y still hold the last reading, taken before the pointer was moved back to the grabbed
  // point.
  return {MouseVirtualX(x), MouseVirtualY(y)};
}

void ResizeButton(int slot) {
  ButtonRecord& r = ScreenTable[slot];
  VirtualPoint start = PointerInView();
  const int gx = start.x - r.X1, gy = start.y - r.Y1;
  while (MouseButtons() != 0) {
    VirtualPoint p = PointerInView();
    // A press without movement changes and saves nothing; unlike a drag, a single unit is enough
    // to begin.
    if (p.x - r.X1 == gx && p.y - r.Y1 == gy) continue;

    SaveUnder under;
    EraseFootprint(r);
    KeepSaveUnder(under, r);
    DrawButtonPlain(r, slot);
    // The pointer now stands for the bottom right corner, which the inner loop keeps at least 10
    // units from the top left one and at most at 980.
    PlaceMouse(ToScreenX(r.X2), ToScreenY(r.Y2));
    while (MouseButtons() != 0) {
      VirtualPoint q = PointerInView();
      int nx = std::min(std::max(q.x, r.X1 + 10), 980);
      int ny = std::min(std::max(q.y, r.Y1 + 10), 980);
      if (nx == r.X2 && ny == r.Y2) continue;
      PutBackSaveUnder(under);
      r.X2 = static_cast<int16_t>(nx);
      r.Y2 = static_cast<int16_t>(ny);
      KeepSaveUnder(under, r);
      if (!r.IconName.empty()) {
        DrawButtonFace(r);
        CaptureIcon(r);
      }
      DrawButtonPlain(r, slot);
    }
    PutBackSaveUnder(under);
    SaveScreen(CurrentScreen);
    if (!r.IconName.empty()) SaveIcon(r);
    DrawButton(r, slot);
    if (!r.IconName.empty()) RedrawScreen();
    return;
  }
}

bool OverDeleteButton(int k, VirtualPoint p) {
  for (int i = 1; i <= kSlotCount; ++i) {
    // Slot k is passed over so that a delete button being dropped does not count as lying on
    // itself.
    if (i == k) continue;
    const ButtonRecord& r = ScreenTable[i];
    if (IsKind(r, ButtonKind::DeleteButton) && OnButtonBody(r, p.x, p.y)) return true;
  }
  return false;
}

void DeleteButton(int slot) {
  ButtonRecord& r = ScreenTable[slot];
  // The icon is freed while the record still names it, before the record is cleared.
  if (!r.IconName.empty()) FreeIcon(r);
  ClearRecord(r);
  SaveScreen(CurrentScreen);
}
