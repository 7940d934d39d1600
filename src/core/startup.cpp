#include "core/startup.h"

#include <cstdio>

#include "actions/dos_prompt.h"
#include "actions/run_action.h"
#include "core/intro.h"
#include "core/mouse_gestures.h"
#include "core/rendering.h"
#include "core/screen_files.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "platform/text_mode.h"
#include "screengen/applications_screen.h"
#include "screengen/screen_generator.h"
#include "ui/draw.h"

namespace {

bool MakeLoopBatchFile(const char* name, const char* line2, const char* line3) {
  if (FileExists(name)) return false;
  WriteFileReplacing(name, JoinDosLines({"@echo off", line2, line3}));
  return true;
}

[[noreturn]] void FirstRunMessage() {
  std::printf("\nZ O R P L E X\n\nVersion %s (TM)\n\n", ZORPLEX_VERSION);
  std::printf("To run ZORPLEX, enter \"ZORPLEX\" at the dos prompt.\n\n");
  std::printf("Press a key to continue...\n");
  WaitKeyInTextMode();
  std::printf("\n");
  std::fflush(stdout);
  ExitProgram(0);
}

}  // namespace

int Main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  // Before any file is touched: another shell may be running in this folder.
  ClaimDataFolder();
  ForgetLastRequest();
  if (ParamStr1() == "start") RunIntro();
  StartUp();
  EventLoop();
}

void StartUp() {
  // Hidden files of saves that a killed run never finished.
  RecoverInterruptedSaves();
  bool createdPlx = MakeLoopBatchFile("zplx.bat", "zorplex1", "go");
  bool createdStart = MakeLoopBatchFile("zorplex.bat", "zorplex1 start", "zplx");
  if (createdPlx || createdStart) FirstRunMessage();

  StartGraphics();
  ResetMouse();
  ClearTable();
  PutStandardButtons();
  CurrentScreen = "startup.dat";
  // Only a file of the user's own names the screen: one that someone else put there (or a
  // link, a pipe) is passed over, and the next hand-off replaces it.
  std::vector<uint8_t> last;
  if (ReadOwnFile("lastscrn.tmp", 256, last)) {
    std::vector<std::string> lines = SplitDosLines(last, 255);
    // An empty file names no screen; the first screen is then the one to show.
    if (!lines.empty() && !lines[0].empty()) CurrentScreen = lines[0];
  }
  LoadScreen(CurrentScreen);
  PutFirstStartButton();
  LoadProgramSettings();
  RedrawScreen();
}

void EventLoop() {
  for (;;) {
    ShowCursor();
    while (!KeyWaiting() && MouseButtons() == 0) {
    }
    HideCursor();
    if (KeyWaiting()) {
      // On a page of a big generated folder a letter leads to the names that start with it.
      if (ShowPageOfLetter(PeekKey())) {
        NextKey();
        RedrawScreen();
      } else {
        DosPrompt();
      }
    } else {
      HandleMousePress();
    }
  }
}
