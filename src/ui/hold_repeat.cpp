#include "ui/hold_repeat.h"

#include <algorithm>

#include "platform/input.h"

namespace {

// The pause is waited for in short slices, so that a release ends it at once.
constexpr int kSliceMs = 10;
constexpr long kDayMs = 86400000;

long SinceMs(long then) { return ((TimeOfDayMs() - then) % kDayMs + kDayMs) % kDayMs; }

}  // namespace

bool RepeatWhileHeld(HoldRepeat& r) {
  if (MouseButtons() == 0) return false;
  if (r.steps > 0) {
    // Measured from the previous step, so that the time its drawing took is part of the pause.
    const long pause = r.steps == 1 ? kRepeatDelayMs : kRepeatIntervalMs;
    for (long waited = SinceMs(r.lastStepMs); waited < pause; waited = SinceMs(r.lastStepMs)) {
      Delay(static_cast<int>(std::min<long>(kSliceMs, pause - waited)));
      if (MouseButtons() == 0) return false;
    }
  }
  ++r.steps;
  r.lastStepMs = TimeOfDayMs();
  return true;
}
