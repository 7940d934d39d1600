/*
 * Brings the shell from its command line to a running screen. Main answers the information
 * options, claims the data folder, and lets StartUp build the first screen before EventLoop takes
 * over for good. The loop hands each key to the focus, the page search or the prompt, and each
 * mouse press to the press handling. CurrentScreen and the button table are global and must be
 * filled before the loop starts.
 */
#include "shell/startup.h"

#include <cstdio>
#include <string>

#include "actions/dos_prompt.h"
#include "actions/hand_off.h"
#include "core/last_screen.h"
#include "core/screen_files.h"
#include "platform/dos.h"
#include "platform/dos_folder_lock.h"
#include "platform/input.h"
#include "platform/text_mode.h"
#include "screengen/applications_screen.h"
#include "screengen/screen_generator.h"
#include "shell/intro.h"
#include "shell/key_focus.h"
#include "shell/press_dispatch.h"
#include "ui/draw.h"
#include "ui/rendering.h"

namespace {

// True only when the file was written now; an existing one is left as it is, so changes made to it
// survive.
bool MakeLoopBatchFile(const char* name, const char* line2, const char* line3) {
  if (FileExists(name)) return false;
  WriteFileReplacing(name, JoinDosLines({"@echo off", line2, line3}));
  return true;
}

// Runs before graphics start, so it can print and wait in text mode. It ends the program, and the
// first screen appears only on a later run.
[[noreturn]] void FirstRunMessage() {
  std::printf("\nZ O R P L E X\n\nVersion %s (TM)\n\n", ZORPLEX_VERSION);
  std::printf("To run ZORPLEX, enter \"ZORPLEX\" at the dos prompt.\n\n");
  std::printf("Press a key to continue...\n");
  WaitKeyInTextMode();
  std::printf("\n");
  std::fflush(stdout);
  ExitProgram(0);
}

constexpr const char* kUsage =
    "Usage: zorplex1 [start]\n"
    "The shell of ZORPLEX, the menu shell of 3-D buttons: one run of its chain of batch files,\n"
    "in the data folder it is started in (the current folder). It shows the screen, hands what\n"
    "it is asked to run to the chain in go.bat and tmp.bat, and ends. \"start\" shows the intro\n"
    "instead. The chain starts it; to open ZORPLEX, run zorplex.\n"
    "\n"
    "Options (the first argument only):\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n";

}  // namespace

int Main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  const std::string first = ParamStr1();
  // Answered before the folder is claimed, so help and version do not depend on whether another
  // shell holds it.
  if (first == "--help" || first == "-h") {
    std::fputs(kUsage, stdout);
    ExitProgram(0);
  }
  if (first == "--version") {
    std::printf("zorplex1 (ZORPLEX for Linux) %s\n", ZORPLEX_VERSION);
    ExitProgram(0);
  }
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
  // Both results are stored before they are tested: joining the calls with || would skip the
  // second file whenever the first was created.
  bool createdPlx = MakeLoopBatchFile("zplx.bat", "zorplex1", "go");
  bool createdStart = MakeLoopBatchFile("zorplex.bat", "zorplex1 start", "zplx");
  if (createdPlx || createdStart) FirstRunMessage();

  StartGraphics();
  ResetMouse();
  // The same order as in SwitchScreen: an empty table, the standard buttons, the buttons of the
  // screen file, then the first-start button.
  ClearTable();
  PutStandardButtons();
  CurrentScreen = "startup.dat";
  // An empty file names no screen; the first screen is then the one to show.
  const std::string last = ReadLastScreen();
  if (!last.empty()) CurrentScreen = last;
  LoadScreen(CurrentScreen);
  PutFirstStartButton();
  LoadProgramSettings();
  RedrawScreen();
}

void EventLoop() {
  for (;;) {
    // Drawn while the cursor is still hidden; the cursor shows only during the wait below and is
    // hidden again before anything else paints.
    DrawKeyFocus();
    ShowCursor();
    while (!KeyWaiting() && MouseButtons() == 0) {
    }
    HideCursor();
    // A refused key stays waiting. The page search below only peeks at it and removes it on
    // success, so otherwise DosPrompt still finds it. A key also goes before a mouse press that
    // arrives with it.
    if (KeyWaiting() && HandleFocusKey()) continue;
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
