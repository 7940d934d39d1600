#include "shell/intro.h"

#include <algorithm>

#include "core/screen_files.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/panels.h"
#include "ui/rendering.h"

namespace {

// Drawing takes no time worth speaking of here, and the window shows a new picture only when
// the program pauses: the wipe pauses this long after each step, so that it is seen eating
// the picture away.
constexpr int kWipeStepMs = 2;

void Point(int x, int y, int colour) { DrawLine(x, y, x, y, colour, 0, 1); }

int SparkleColour() { return std::min(Random(50), 15); }

void DrawTitle() {
  const int face = ProgramSettings.MenuBackgroundColor;
  const int text = ProgramSettings.MenuTextColor;
  FillBox(0, 0, 1000, 1000, 0, 1);
  DrawStars();
  // Growing outwards from the centre, each over the last, taller above it than below.
  for (int i = 1; i <= 9; ++i)
    DrawPanel(500 - 40 * i, 500 - 40 * i, 500 + 40 * i, 500 + 30 * i, 0, face, 10, true, false);
  DrawPanel(100, 100, 900, 800, 0, face, 10, true, false);
  DrawText(500, 200, text, 1, 9, 0, kCenterText, kCenterText, 1, 1, 1, 1, "ZORPLEX");
  DrawText(850, 300, text, 1, 1, 0, kCenterText, kCenterText, 1, 1, 1, 1, "(TM)");
}

// Black squares shrinking towards the centre, with sparkles on their sides that grow rarer
// below v = 300. True when a key or a press cut it short.
bool Wipe() {
  for (int v = 450; v >= 1; --v) {
    const int lo = 500 - v, hi = 500 + v;
    DrawLine(lo, lo, hi, lo, 0, 0, 1);
    DrawLine(lo, hi, hi, hi, 0, 0, 1);
    DrawLine(lo, lo, lo, hi, 0, 0, 1);
    DrawLine(hi, lo, hi, hi, 0, 0, 1);
    if (v > Random(300)) {
      int r = Random(2 * v);
      Point(lo, lo + r, SparkleColour());
      r = Random(2 * v);
      Point(hi, lo + r, SparkleColour());
      r = Random(2 * v);
      Point(lo + r, lo, SparkleColour());
      r = Random(2 * v);
      Point(lo + r, hi, SparkleColour());
    }
    if (DelayUntilInput(kWipeStepMs)) return true;
  }
  return false;
}

}  // namespace

void RunIntro() {
  LoadProgramSettings();
  StartGraphics();
  // Seeded once graphics are up, from the clock of the input that is now open (a scripted
  // run keeps a clock of its own).
  RandSeed = static_cast<uint32_t>(TimeOfDayMs());
  ResetMouse();
  DrawTitle();
  // The run that follows starts at the first screen; a file that is not the user's own
  // names no screen anyway.
  if (IsOwnFile("lastscrn.tmp")) EraseFile("lastscrn.tmp");
  // The first key or press ends the intro; it goes with this run, so the screen that follows
  // does not see it.
  if (!DelayUntilInput(4000) && !Wipe()) DelayUntilInput(3000);
  StopGraphics();
  ExitProgram(0);
}
