/*
 * Sorts a mouse press into a click, a drag or a resize and carries it out on the global
 * ScreenTable. HandleMousePress finds the slot under the pointer and PressOnSlot decides what the
 * press means. For a window button, ClickInWindow swaps the window's own screen into the table,
 * runs PressOnSlot on it in window coordinates and then swaps the outer screen back. Inside a
 * window, changed carries the wish for a redraw out to the caller, which paints once the outer
 * table is back.
 */
#include "shell/press_dispatch.h"

#include <cstdlib>

#include "core/button_kinds.h"
#include "core/screen_files.h"
#include "editing/button_moves.h"
#include "editing/change_menu.h"
#include "platform/graph.h"
#include "shell/run_action.h"
#include "ui/draw.h"
#include "ui/rendering.h"

namespace {

bool OnChangeBox(const ButtonRecord& r, int x, int y) {
  return r.X2 - 20 <= x && x <= r.X2 && r.Y1 <= y && y <= r.Y1 + 20;
}

bool OnResizeHandle(const ButtonRecord& r, int x, int y) {
  return r.X2 < x && x <= r.X2 + 20 && r.Y2 < y && y < r.Y2 + 20;
}

// Both axes must stay under 5 units: 4 across and 4 down is still a click, 5 on either axis is a
// drag.
bool IsClick(VirtualPoint now, int px, int py) {
  return std::abs(now.x - px) < 5 && std::abs(now.y - py) < 5;
}

// Slot k's action after its pressed look, as a click on its body runs it.
void RunSlotAction(int k, bool inWindow, bool& changed) {
  // Read before the action runs, because an action such as SwitchScreen refills the table and slot
  // k may then hold another button.
  const bool noAction = IsKind(ScreenTable[k], ButtonKind::NoAction);
  // RunAction takes a reference, so it gets a copy that outlives the clearing of the table.
  ButtonRecord copy = ScreenTable[k];
  RunAction(copy);
  if (inWindow) {
    if (!IsKind(ScreenTable[k], ButtonKind::NoAction)) changed = true;
  } else if (!noAction) {
    RedrawScreen();
  }
}

// A press on the body of slot k at (px, py), on the main screen or inside a window. Inside
// a window the caller redraws afterwards when changed is set.
void PressOnSlot(int k, int px, int py, bool inWindow, bool& changed) {
  VirtualPoint released = PointerInView();
  // A window gets no pressed look yet, since the press may belong to a button inside it;
  // ClickInWindow gives it when nothing inside was hit.
  if (!IsKind(ScreenTable[k], ButtonKind::Window)) released = PressFeedback(k);
  if (IsClick(PointerInView(), px, py)) {
    if (OnChangeBox(ScreenTable[k], px, py)) {
      ChangeMenu(ScreenTable[k]);
      if (inWindow)
        changed = true;
      else
        RedrawScreen();
    } else if (IsKind(ScreenTable[k], ButtonKind::Window)) {
      VirtualPoint dropped = ClickInWindow(k, px, py);
      if (OverDeleteButton(k, dropped)) {
        DeleteButton(k);
        RedrawScreen();
      }
    } else {
      RunSlotAction(k, inWindow, changed);
    }
  } else if (OverDeleteButton(k, released)) {
    DeleteButton(k);
    if (!inWindow) RedrawScreen();
  }
}

}  // namespace

void HandleMousePress() {
  VirtualPoint p = WaitClickInView();
  // The first match wins, so where buttons overlap the lower slot number takes the press.
  for (int k = 1; k <= kSlotCount; ++k) {
    const ButtonRecord& r = ScreenTable[k];
    if (r.TypeKey.empty()) continue;
    if (OnButtonBody(r, p.x, p.y)) {
      bool changed = false;
      PressOnSlot(k, p.x, p.y, false, changed);
      return;
    }
    if (OnResizeHandle(r, p.x, p.y)) {
      ResizeButton(k);
      return;
    }
  }
}

void PressSlotByKey(int k, bool inWindow, bool& changed) {
  PressFeedback(k);
  RunSlotAction(k, inWindow, changed);
}

void ChangeMenuOfSlot(int k, bool inWindow, bool& changed) {
  ChangeMenu(ScreenTable[k]);
  if (inWindow)
    changed = true;
  else
    RedrawScreen();
}

VirtualPoint ClickInWindow(int w, int px, int py) {
  // A copy, because the table is set aside and refilled while the window's file name is still
  // needed.
  const ButtonRecord window = ScreenTable[w];
  bool hit = false, changed = false;
  // A screen already open in a window is not entered again, which keeps a window that shows itself
  // from nesting without end; the press then counts as one on the window.
  if (!ScreenIsOpenInWindow(window.FileName)) {
    // With X1 at 200, a press at 350 becomes 150 on the window's screen.
    int qx = px - window.X1, qy = py - window.Y1;
    ViewPortType saved;
    GetViewSettings(saved);
    if (SetWindowViewport(window)) {
      SetAsideScreen aside = SetScreenAside();
      PushWindowScreen(aside.name);
      CurrentScreen = window.FileName;
      LoadScreen(CurrentScreen);
      for (int k = 1; k <= kSlotCount; ++k) {
        const ButtonRecord& r = ScreenTable[k];
        if (r.TypeKey.empty()) continue;
        if (OnButtonBody(r, qx, qy)) {
          hit = true;
          PressOnSlot(k, qx, qy, true, changed);
          break;
        }
        if (OnResizeHandle(r, qx, qy)) {
          hit = true;
          ResizeButton(k);
          break;
        }
      }
      // The outer viewport and table must be back before the next steps, which use slot w and the
      // pointer in the outer view.
      SetViewSettings(saved);
      PopWindowScreen();
      BringScreenBack(aside);
    }
  }
  VirtualPoint dropped = hit ? PointerInView() : PressFeedback(w);
  if (changed) RedrawScreen();
  return dropped;
}
