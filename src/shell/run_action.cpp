#include "shell/run_action.h"

#include <algorithm>
#include <cstdio>

#include "actions/app_launch.h"
#include "actions/hand_off.h"
#include "actions/program_launch.h"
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
  const std::string& key = r.TypeKey;
  if (key == "quitbutton") {
    Quit();
  } else if (key == "newbutton") {
    NewButton();
  } else if (key == "helpbutton") {
    HelpMenu();
  } else if (key == "noaction") {
  } else if (key == "screen") {
    SwitchScreen(r.FileName);
  } else if (key == "batch") {
    RunBatchButton(r);
  } else if (key == "showfile") {
    OpenViewer(r, false);
  } else if (key == "editfile") {
    OpenViewer(WithWholeName(r), true);
  } else if (key == "program") {
    RunProgram(WithWholeName(r));
  } else if (key == "optionsbutton") {
    OptionsMenu(r);
  } else if (key == "drivebutton") {
    ShowDriveScreen(r);
  } else if (key == "directorybutton") {
    ShowDirectoryScreen(r);
  } else if (key == kNextPageKey) {
    ShowNextPage(r);
  } else if (key == kAppsKey) {
    ShowApplicationsScreen(r);
  } else if (key == kAppKey) {
    StartApplication(r);
  } else if (key == "deletebutton") {
    ShowDeleteHint();
  } else {
    ShowUnknownType(r);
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
