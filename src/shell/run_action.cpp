#include "shell/run_action.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "actions/app_launch.h"
#include "actions/hand_off.h"
#include "actions/program_launch.h"
#include "core/button_kinds.h"
#include "core/icon_files.h"
#include "core/last_screen.h"
#include "core/screen_files.h"
#include "core/strings.h"
#include "editing/new_button.h"
#include "help/help_menu.h"
#include "options/options_menu.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "screengen/applications_screen.h"
#include "screengen/screen_generator.h"
#include "ui/draw.h"
#include "ui/panels.h"
#include "viewer/viewer.h"

namespace {

void OpenViewer(const ButtonRecord& r, bool editable) {
  SavedViewport vp = EnterWholeScreen();
  if (IsDeviceFile(r.FileName)) {
    // A device or a pipe has no text to show: reading one would wait or never end.
    MessageLines[0] = ShortName(r.FileName);
    MessageLines[1] = "is a device, not a file: it cannot be shown.";
    MessageLines[2] = "Press a button...";
    MessageBox(-1, -1, 2, ProgramSettings.MenuTextColor, ProgramSettings.MenuBackgroundColor);
    WaitRelease();
    WaitClickOrKey();
  } else {
    // The edit cursor in the text's colour: it stands out wherever the text does (white
    // would vanish on the light menu faces, the yellow one first of all).
    ViewFile(200, 200, 800, 800, ProgramSettings.MenuTextColor, ProgramSettings.MenuBackgroundColor,
             ProgramSettings.MenuTextColor, r.FileName, editable);
  }
  RestoreViewport(vp);
}

// The button with the file it names in full: a generated screen keeps a bare name where the
// whole path would not fit.
ButtonRecord WithWholeName(const ButtonRecord& r) {
  ButtonRecord whole = r;
  whole.FileName = GeneratedEntryName(r.FileName);
  return whole;
}

}  // namespace

void RunAction(const ButtonRecord& r) {
  const std::optional<ButtonKind> kind = KindOf(r.TypeKey);
  if (!kind) {
    ShowUnknownType(r);
    return;
  }
  switch (*kind) {
    case ButtonKind::QuitButton:
      Quit();
      return;
    case ButtonKind::NewButton:
      NewButton();
      return;
    case ButtonKind::HelpButton:
      HelpMenu();
      return;
    case ButtonKind::NoAction:
      return;
    case ButtonKind::Screen:
      SwitchScreen(r.FileName);
      return;
    case ButtonKind::Batch:
      RunBatchButton(r);
      return;
    case ButtonKind::ShowFile:
      OpenViewer(r, false);
      return;
    case ButtonKind::EditFile:
      OpenViewer(WithWholeName(r), true);
      return;
    case ButtonKind::Program:
      RunProgram(WithWholeName(r));
      return;
    case ButtonKind::OptionsButton:
      OptionsMenu(r);
      return;
    case ButtonKind::DriveButton:
      ShowDriveScreen(r);
      return;
    case ButtonKind::DirectoryButton:
      ShowDirectoryScreen(r);
      return;
    case ButtonKind::NextPage:
      ShowNextPage(r);
      return;
    case ButtonKind::Applications:
      ShowApplicationsScreen(r);
      return;
    case ButtonKind::Application:
      StartApplication(r);
      return;
    case ButtonKind::DeleteButton:
      ShowDeleteHint();
      return;
    case ButtonKind::Window:
      // A click on a window is a click on the screen it shows; the press handling never
      // brings one here.
      ShowUnknownType(r);
      return;
  }
}

void SwitchScreen(const std::string& target) {
  FreeIcons();
  WriteLastScreen(CurrentScreen);
  CurrentScreen = Truncated(target, kScreenNameMax);
  ClearTable();
  PutStandardButtons();
  LoadScreen(CurrentScreen);
  PutFirstStartButton();
}

void ShowDeleteHint() {
  MessageLines[0] = "To delete a button, drag it onto a delete button and drop it.";
  MessageBox(-1, -1, 0, ProgramSettings.MenuTextColor, ProgramSettings.MenuBackgroundColor);
  WaitClickOrKey();
}

void ShowUnknownType(const ButtonRecord& r) {
  SavedViewport vp = EnterWholeScreen();
  MessageLines[0] = "Unknown button type: " + r.TypeKey;
  MessageLines[1] = "";
  MessageBox(-1, -1, 1, ProgramSettings.MenuTextColor, ProgramSettings.MenuBackgroundColor);
  WaitRelease();
  WaitClickOrKey();
  RestoreViewport(vp);
}
