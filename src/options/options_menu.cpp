#include "options/options_menu.h"

#include <algorithm>

#include "core/screen_files.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/rendering.h"

namespace {

int MenuText() { return ProgramSettings.MenuTextColor; }
int MenuFace() { return ProgramSettings.MenuBackgroundColor; }

void FillMenuLines() {
  MessageLines[0] = "Options...";
  MessageLines[1] = "Menu text color";
  MessageLines[2] = "Menu background color";
  MessageLines[3] = "Mainscreen background color";
  MessageLines[4] = "Mainscreen background fillstyle";
  MessageLines[5] = ScreenSettings.StarsOn ? "Stars: ON" : "Stars: OFF";
  MessageLines[6] = "Cleanup buttons";
  MessageLines[7] = "Help...";
  MessageLines[8] = "Done";
}

// A picker gives -1 for a click beside every choice; the setting then stays as it was.
void TakePicked(int16_t& setting, int picked) {
  if (picked >= 0) setting = static_cast<int16_t>(picked);
}

}  // namespace

void OptionsMenu(const ButtonRecord&) {
  SavedViewport entry = EnterWholeScreen();
  for (;;) {
    // A press that ended a picker beside its choices is still held: it must not choose an
    // item of the menu drawn next.
    WaitRelease();
    FillMenuLines();
    switch (static_cast<OptionsItem>(
        ShowMenu(-1, -1, static_cast<int>(OptionsItem::Done), MenuText(), MenuFace()))) {
      case OptionsItem::MenuTextColor:
        TakePicked(ProgramSettings.MenuTextColor,
                   PickColor(-1, -1, MenuText(), MenuFace(), "Select the color for menu text..."));
        break;
      case OptionsItem::MenuBackgroundColor:
        TakePicked(
            ProgramSettings.MenuBackgroundColor,
            PickColor(-1, -1, MenuText(), MenuFace(), "Select the background color for menus..."));
        break;
      case OptionsItem::BackgroundColor:
        TakePicked(ScreenSettings.BackgroundColor,
                   PickColor(-1, -1, MenuText(), MenuFace(),
                             "Select a new color for the screen background..."));
        RedrawScreen();
        break;
      case OptionsItem::BackgroundFillStyle:
        TakePicked(ScreenSettings.BackgroundFillStyle,
                   PickFillStyle("Select a new fillstyle for the background...", MenuText(),
                                 MenuFace(), ScreenSettings.BackgroundColor));
        RedrawScreen();
        break;
      case OptionsItem::Stars:
        RestoreViewport(entry);
        ScreenSettings.StarsOn = !ScreenSettings.StarsOn;
        RedrawScreen();
        entry = EnterWholeScreen();
        break;
      case OptionsItem::Cleanup:
        RestoreViewport(entry);
        CleanupButtons();
        entry = EnterWholeScreen();
        break;
      case OptionsItem::Help:
        OptionsHelp();
        break;
      case OptionsItem::Done:
        SaveProgramSettings();
        // The screen's settings and an arrangement would otherwise be lost with the next
        // switch of screens or the end of the run.
        SaveScreen(CurrentScreen);
        RestoreViewport(entry);
        return;
      default:
        break;
    }
  }
}

void OptionsHelp() {
  MessageLines[0] = "Options menu - Help";
  MessageLines[1] = "Menu text color - changes the color of menu text";
  MessageLines[2] = "Menu background color - changes the background color of menus";
  MessageLines[3] = "Mainscreen background color - changes the mainscreen background color";
  MessageLines[4] = "Mainscreen background fillstyle - changes the mainscreen background fillstyle";
  MessageLines[5] = "Stars: ON/OFF - turns stars on/off";
  MessageLines[6] = "Cleanup buttons - arranges all buttons neatly on the screen";
  MessageLines[7] = "Help... - shows this help box";
  MessageLines[8] = "Done - exits the options menu";
  MessageLines[9] = "Press a button...";
  MessageBox(-1, -1, 9, MenuText(), MenuFace());
  WaitRelease();
  WaitClickOrKey();
}

void CleanupButtons() {
  int x = 50, y = 150, nextRow = 150;
  for (int k = 1; k <= kSlotCount; ++k) {
    ButtonRecord& r = ScreenTable[k];
    if (r.TypeKey.empty()) continue;
    const int w = r.X2 - r.X1, h = r.Y2 - r.Y1;
    const int dx = r.TextX - r.X1, dy = r.TextY - r.Y1;
    // A new row only when the button would pass the right edge; a button wider than the
    // screen still starts a row of its own at x 50.
    if (x + w > 1000) {
      y = nextRow;
      x = 50;
    }
    r.X1 = static_cast<int16_t>(x);
    r.Y1 = static_cast<int16_t>(y);
    r.X2 = static_cast<int16_t>(x + w);
    r.Y2 = static_cast<int16_t>(y + h);
    r.TextX = static_cast<int16_t>(x + dx);
    r.TextY = static_cast<int16_t>(y + dy);
    nextRow = std::max(nextRow, r.Y2 + 50);
    x = r.X2 + 50;
  }
  RedrawScreen();
}
