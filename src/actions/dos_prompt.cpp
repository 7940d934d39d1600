/*
 * Edits a command line in a strip at the bottom of the screen. Enter puts it in tmp.bat, followed
 * by a pause and the way back to the shell, and HandOff ends the run; Esc redraws the screen and
 * returns without writing anything.
 */
#include "actions/dos_prompt.h"

#include "actions/hand_off.h"
#include "core/batch_words.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/rendering.h"

namespace {

void DrawPromptLine(const std::string& dir, const std::string& command) {
  FillBox(0, 900, 1000, 1000, 0, 1);
  DrawText(0, 950, 15, 0, 1, 0, kLeftText, kTopText, 1, 1, 1, 1, dir + ">" + command + "_");
}

}  // namespace

void DosPrompt() {
  FillBox(0, 900, 1000, 1000, 0, 1);
  std::string dir = GetCurDir();
  std::string command(1, static_cast<char>(NextKey()));
  DrawPromptLine(dir, command);
  for (;;) {
    int key = NextKey();
    if (key == 8) {
      if (!command.empty()) {
        command.pop_back();
        DrawPromptLine(dir, command);
      }
    } else if (key == 13) {
      break;
    } else if (key == 27) {
      RedrawScreen();
      return;
    } else {
      if (command.size() < 255) command.push_back(static_cast<char>(key));
      DrawPromptLine(dir, command);
    }
  }
  std::string here = GetCurDir();
  // TypedLine quotes the whole command and escapes the quotes within it, so dir "x" becomes typed
  // "dir ^22x^22".
  WriteFileReplacing("tmp.bat",
                     JoinDosLines({"@echo off", "cls", TypedLine(command), "pause", DriveLine(here),
                                   CdLine(here), "zplx"}),
                     SaveDurability::Transient);
  HandOff({"tmp.bat"});
}
