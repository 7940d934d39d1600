#include "actions/run_action.h"

#include <algorithm>
#include <cstdio>

#include "actions/app_launch.h"
#include "actions/program_launch.h"
#include "core/batch_words.h"
#include "core/icon_files.h"
#include "core/last_screen.h"
#include "core/screen_files.h"
#include "core/strings.h"
#include "editing/new_button.h"
#include "help/help_menu.h"
#include "options/options_menu.h"
#include "platform/cp850.h"
#include "platform/dos.h"
#include "platform/dos_dirs.h"
#include "platform/input.h"
#include "screengen/applications_screen.h"
#include "screengen/screen_generator.h"
#include "ui/draw.h"
#include "ui/panels.h"
#include "ui/text_prompt.h"
#include "viewer/viewer.h"

namespace {

// The characters of one line of a batch file.
constexpr size_t kLineMax = 255;

// A name too long for a message line keeps its beginning and its end.
std::string ShortName(const std::string& name) {
  const std::string shown = HostNameToCp850(name);
  if (shown.size() <= 60) return shown;
  return shown.substr(0, 28) + ".." + shown.substr(shown.size() - 30);
}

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
  whole.IconImage = nullptr;
  whole.FileName = GeneratedEntryName(r.FileName);
  return whole;
}

// The names by which go.bat's line reaches one of the chain's own batch files in the data
// folder: zcmd takes "tmp" and "zplx" there for tmp.bat and zplx.bat.
bool NamesChainFile(const std::string& fileName) {
  const size_t cut = fileName.find_last_of("\\/:");
  const std::string name =
      UpperCase(cut == std::string::npos ? fileName : fileName.substr(cut + 1));
  bool chainName = false;
  for (const char* n : {"GO.BAT", "TMP.BAT", "ZPLX.BAT", "ZORPLEX.BAT", "TMP", "ZPLX"})
    chainName = chainName || name == n;
  return chainName && (cut == std::string::npos || SameDosFile(fileName.substr(0, cut + 1), "."));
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

void HandOff(const std::vector<std::string>& lines) {
  // go.bat comes last: until it names the request, a failure ends the chain, which then finds
  // the go.bat emptied at the start of the run.
  WriteLastScreen(CurrentScreen);
  WriteFileReplacing("go.bat", JoinDosLines(lines), SaveDurability::Transient);
  StopGraphics();
  ExitProgram(0);
}

void ForgetLastRequest() {
  int error = EmptyFile("go.bat");
  if (error == 0) return;
  // The chain would run the last request again after every run: it must end here.
  std::printf("go.bat in %s cannot be rewritten (Runtime error %d); the chain ends here.\n",
              GetCurDir().c_str(), error);
  ExitProgram(error);
}

void Quit() {
  WriteFileReplacing("go.bat", "", SaveDurability::Transient);
  if (IsOwnFile("lastscrn.tmp")) EraseFile("lastscrn.tmp");
  StopGraphics();
  ExitProgram(0);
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

std::string CommandParameters(const ButtonRecord& r, const std::string& command) {
  if (r.ParamMode == 1) return " " + r.Params;
  if (r.ParamMode != 2) return "";
  // Esc leaves the entry empty, so the line then ends in the blank.
  SavedViewport vp = EnterWholeScreen();
  std::string entered;
  const size_t room = command.size() + 1 < kLineMax ? kLineMax - command.size() - 1 : 0;
  PromptText(entered, "", r.Params, ProgramSettings.MenuTextColor,
             ProgramSettings.MenuBackgroundColor, 0, 15, room);
  RestoreViewport(vp);
  return " " + entered;
}

void RunBatchButton(const ButtonRecord& r) {
  if (NamesChainFile(r.FileName)) {
    // Reached from a button, the chain's own batch files would end the chain or run what an
    // earlier request left in them.
    SavedViewport vp = EnterWholeScreen();
    MessageLines[0] = ShortName(r.FileName);
    MessageLines[1] = "is a batch file of ZORPLEX`s own chain: a button cannot run it.";
    MessageLines[2] = "Press a button...";
    MessageBox(-1, -1, 2, ProgramSettings.MenuTextColor, ProgramSettings.MenuBackgroundColor);
    WaitRelease();
    WaitClickOrKey();
    RestoreViewport(vp);
    return;
  }
  std::string command = CommandNameWord(r.FileName);
  // Only the parameters are cut to the line's 255 characters, never the batch file's name.
  HandOff(
      {Truncated(command + CommandParameters(r, command), std::max<size_t>(255, command.size()))});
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
