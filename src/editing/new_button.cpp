#include "editing/new_button.h"

#include <algorithm>

#include "core/button_kinds.h"
#include "core/screen_files.h"
#include "editing/button_moves.h"
#include "editing/change_menu.h"
#include "platform/input.h"
#include "ui/draw.h"

void NewButton() {
  int buttons = 0, mx = 0, my = 0;
  ReadMouse(buttons, mx, my);
  const int px = MouseVirtualX(mx), py = MouseVirtualY(my);

  // ParamMode and Params stay as a cleared record has them: nothing reads them before the
  // button type dialog sets them.
  ButtonRecord r;
  r.Text = "Newbutton";
  // Wide enough for the label to end 5 units before the change box (the 20 units at the
  // right of the top edge), not under it; at least 100 units.
  const int label = VirtualTextWidth(r.Text, 2, 4, 0, kLeftText, kTopText, 1, 1, 1, 1);
  r.X1 = static_cast<int16_t>(px);
  r.Y1 = static_cast<int16_t>(py);
  r.X2 = static_cast<int16_t>(px + std::max(100, 10 + label + 5 + 20));
  r.Y2 = static_cast<int16_t>(py + 50);
  r.TextX = static_cast<int16_t>(px + 10);
  r.TextY = static_cast<int16_t>(py + 10);
  r.ButtonColor = 7;
  r.TextColor = 0;
  r.Font = 2;
  r.TextSize = 4;
  r.Orientation = 0;
  r.TypeKey = TypeKeyOf(ButtonKind::NoAction);

  DragButton(r, DragMode::Place);

  // The slot is looked for only now, so a full screen is reported after the drop.
  const int slot = FirstFreeSlot();
  if (slot != 0) {
    ScreenTable[slot] = r;
    SaveScreen(CurrentScreen);
    // The press that dropped the button is still held; it must not reach the event loop
    // as a press on whatever lies under the pointer.
    WaitRelease();
    return;
  }
  ShowPromptBar("You can not put any more buttons on this screen");
  WaitRelease();
  while (MouseButtons() == 0) {
  }
  WaitRelease();
}
