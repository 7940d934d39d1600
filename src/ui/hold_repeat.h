#pragma once
// The pace of a control that repeats while the mouse button is held: one step at the press,
// the next after a short delay, then about twenty a second, so that a click moves by one
// step and a hold moves at a speed the eye can follow on any machine.

constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 50;

struct HoldRepeat {
  int steps = 0;        // steps already granted
  long lastStepMs = 0;  // when the last one was granted, on the clock of the day
};

// Whether the next step is due: at once for the first, when its pause since the previous
// step is over for the later ones. False as soon as no mouse button is down, also in the
// middle of a pause.
bool RepeatWhileHeld(HoldRepeat& r);
