/*
 * Runs the text window as a modal loop: each click is matched to a control, whose handler finishes
 * before the next click is read. The scroll and drag handlers change topLine and panColumn, then
 * redraw the text and the matching scroll bar, which take their positions from those two fields.
 * The loop is left through the Close control, and the file stays open for redraws until then.
 */
#include "viewer/viewer.h"

#include <algorithm>

#include "core/virtual_units.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/hold_repeat.h"
#include "viewer/text_editor.h"
#include "viewer/viewer_window.h"

namespace {

// Steps of the arrows while a button is held.
constexpr int kScrollStep = 2;
constexpr int kPanStep = 4;

// The limit is tested before the button is drawn pressed, so at the top a click shows nothing.
// Steps are cut off at 0: from topLine 3 a held button gives 1, then 0, and the loop ends.
void ScrollUp(ViewerWindow& w) {
  if (w.topLine <= 0) return;
  DrawControl(w, ViewerControl::Up, true);
  HoldRepeat pace;
  while (w.topLine > 0 && RepeatWhileHeld(pace)) {
    w.topLine = std::max(w.topLine - kScrollStep, 0);
    DrawContents(w);
    DrawScrollBarV(w, false);
  }
  DrawControl(w, ViewerControl::Up, false);
}

// MaxTop is at least 1, so even a text that fits the window can move up by one line.
void ScrollDown(ViewerWindow& w) {
  if (w.topLine >= MaxTop(w)) return;
  DrawControl(w, ViewerControl::Down, true);
  HoldRepeat pace;
  while (w.topLine < MaxTop(w) && RepeatWhileHeld(pace)) {
    w.topLine = std::min(w.topLine + kScrollStep, MaxTop(w));
    DrawContents(w);
    DrawScrollBarV(w, false);
  }
  DrawControl(w, ViewerControl::Down, false);
}

void PanLeft(ViewerWindow& w) {
  if (w.panColumn <= 0) return;
  DrawControl(w, ViewerControl::Left, true);
  HoldRepeat pace;
  while (w.panColumn > 0 && RepeatWhileHeld(pace)) {
    w.panColumn = std::max(w.panColumn - kPanStep, 0);
    DrawContents(w);
    DrawScrollBarH(w, false);
  }
  DrawControl(w, ViewerControl::Left, false);
}

void PanRight(ViewerWindow& w) {
  if (w.panColumn >= MaxPan(w, CharWidth())) return;
  DrawControl(w, ViewerControl::Right, true);
  HoldRepeat pace;
  while (w.panColumn < MaxPan(w, CharWidth()) && RepeatWhileHeld(pace)) {
    w.panColumn = std::min(w.panColumn + kPanStep, MaxPan(w, CharWidth()));
    DrawContents(w);
    DrawScrollBarH(w, false);
  }
  DrawControl(w, ViewerControl::Right, false);
}

// Polls the pointer until the button is released and redraws only when the line under it changes;
// a pointer at rest would otherwise repaint the text continuously.
void DragTrackV(ViewerWindow& w) {
  DrawScrollBarV(w, true);
  while (MouseButtons() != 0) {
    const int32_t top = DragTop(w, ToVirtualY(MouseY()));
    if (top != w.topLine) {
      w.topLine = top;
      DrawContents(w);
      DrawScrollBarV(w, true);
    }
  }
  DrawScrollBarV(w, false);
}

void DragTrackH(ViewerWindow& w) {
  DrawScrollBarH(w, true);
  while (MouseButtons() != 0) {
    const int32_t pan = DragPan(w, ToVirtualX(MouseX()), CharWidth());
    if (pan != w.panColumn) {
      w.panColumn = pan;
      DrawContents(w);
      DrawScrollBarH(w, true);
    }
  }
  DrawScrollBarH(w, false);
}

// The pointer drags both thumbs at once: it is put where the thumbs are, and its moves
// while the button is held scroll and pan together.
void DragPanBox(ViewerWindow& w) {
  DrawScrollBarV(w, true);
  DrawScrollBarH(w, true);
  DrawControl(w, ViewerControl::Pan, true);
  // DragTop and DragPan read the pointer's absolute position. Left on the Pan box, the pointer
  // would lie past both track ends and the text would jump to its last line and column, so it is
  // moved to the thumbs before the first reading.
  SetMousePos(ToScreenX(w.x1 + ThumbOffsetH(w, CharWidth()) + 50),
              ToScreenY(w.y1 + ThumbOffsetV(w) + 50));
  while (MouseButtons() != 0) {
    const int32_t top = DragTop(w, ToVirtualY(MouseY()));
    const int32_t pan = DragPan(w, ToVirtualX(MouseX()), CharWidth());
    if (top != w.topLine || pan != w.panColumn) {
      w.topLine = top;
      w.panColumn = pan;
      DrawContents(w);
      DrawScrollBarV(w, true);
      DrawScrollBarH(w, true);
    }
  }
  DrawScrollBarV(w, false);
  DrawScrollBarH(w, false);
  DrawControl(w, ViewerControl::Pan, false);
  // Puts the pointer back on the middle of the Pan box, where the drag began.
  SetMousePos(ToScreenX(w.x2 - 20), ToScreenY(w.y2 - 20));
}

}  // namespace

void ViewFile(int x1, int y1, int x2, int y2, int foreColor, int backColor, int cursorColor,
              const std::string& fileName, bool editable) {
  ViewerWindow w;
  if (!OpenViewerWindow(w, x1, y1, x2, y2, foreColor, backColor, cursorColor, fileName, editable))
    return;
  DrawWholeWindow(w);
  for (;;) {
    const VirtualPoint p = WaitClick();
    switch (HitControl(w, p.x, p.y)) {
      case ViewerControl::Up:
        ScrollUp(w);
        break;
      case ViewerControl::Down:
        ScrollDown(w);
        break;
      case ViewerControl::Left:
        PanLeft(w);
        break;
      case ViewerControl::Right:
        PanRight(w);
        break;
      case ViewerControl::Close:
        DrawControl(w, ViewerControl::Close, true);
        // Nothing may redraw the text after this, since DrawContents reads from the open file. The
        // button stays drawn pressed until the release.
        CloseViewerFile(w);
        WaitRelease();
        DrawControl(w, ViewerControl::Close, false);
        return;
      case ViewerControl::TrackV:
        DragTrackV(w);
        break;
      case ViewerControl::TrackH:
        DragTrackH(w);
        break;
      case ViewerControl::Pan:
        DragPanBox(w);
        break;
      case ViewerControl::Text:
        // Reached only for an editable window, because HitControl does not report Text otherwise.
        EditText(w, p.x, p.y);
        break;
      case ViewerControl::None:
        break;
    }
  }
}
