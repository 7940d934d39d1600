/*
 * Starts the desktop application that a button's FileName identifies. The desktop module finds the
 * entry, and one that needs no terminal is launched directly, after which control returns to the
 * caller. For a terminal application the command words and folder become tmp.bat, and HandOff ends
 * the run. Failures found before that point are shown and return.
 */
#include "actions/app_launch.h"

#include "actions/hand_off.h"
#include "core/batch_words.h"
#include "core/strings.h"
#include "desktop/desktop_loader.h"
#include "platform/dos.h"
#include "ui/draw.h"
#include "ui/panels.h"

namespace {

[[noreturn]] void RunInTerminal(const std::vector<std::string>& words, const std::string& dir) {
  std::vector<std::string> lines = {"@echo off", "cls"};
  const std::string here = GetCurDir();
  if (!dir.empty()) {
    lines.push_back(DriveLine(DosPath(dir)));
    lines.push_back(CdLine(DosPath(dir)));
  }
  // The command word is also quoted where it would read as an internal command or a drive, which
  // an argument is not. Both double a percent sign, so the argument a b% is written "a b%%".
  std::string command = CommandNameWord(DosPath(words[0]));
  for (size_t i = 1; i < words.size(); ++i) command += " " + ArgumentWord(words[i]);
  lines.push_back(command);
  // An application that fails keeps its messages on the screen until a key is pressed, as a
  // program button's program does.
  lines.push_back("failpause");
  // The shell's own folder must be current again before zplx, which zcmd looks up there.
  if (!dir.empty()) {
    lines.push_back(DriveLine(here));
    lines.push_back(CdLine(here));
  }
  lines.push_back("zplx");
  WriteFileReplacing("tmp.bat", JoinDosLines(lines));
  HandOff({"tmp.bat"});
}

}  // namespace

void StartApplication(const ButtonRecord& r) {
  std::string missing;
  const DesktopModule* desk = DesktopOperations(missing);
  if (desk == nullptr) {
    ShowFailure("Cannot start " + r.Text, missing);
    return;
  }
  DesktopApp app;
  if (!desk->findApp(r.FileName, app)) {
    ShowFailure("Cannot start " + r.Text,
                "The application " + r.FileName + " is no longer on the desktop.");
    return;
  }
  const std::string what = "Cannot start " + app.name;
  if (!app.terminal) {
    if (std::string reason = desk->launchApp(app.id); !reason.empty()) ShowFailure(what, reason);
    return;
  }
  std::vector<std::string> words;
  std::string dir, reason;
  if (!desk->appCommand(app.id, words, dir, reason)) {
    ShowFailure(what, reason);
    return;
  }
  // The interpreter reads "\" as a separator of names, so such a host name cannot reach it.
  for (const std::string& name : {words[0], dir})
    if (name.find('\\') != std::string::npos) {
      ShowFailure(what, "The name " + name + " holds a backslash.");
      return;
    }
  RunInTerminal(words, dir);
}
