#pragma once

// Mouse, keyboard, speaker and clock. Positions are framebuffer pixels. Every query of
// the button state or the keyboard is a poll: the backend takes in new input then, and
// presents the framebuffer when it changed since the last frame. A loop that polls without
// drawing while nothing comes is waiting for the user: the window's polls then sleep until
// input arrives. A loop waiting for a time as well calls Delay or reads the clock between
// its polls; its polls then sleep no longer than a few milliseconds.

// Opens the backend: the scripted one when ZORPLEX_SCRIPT names a file, else the window.
// InitGraph calls it; text-mode callers (the first-run message) call it for the keyboard.
// False when no backend can be opened (no display for the window).
bool OpenInputBackend();
void CloseInputBackend();

void ResetMouse();
void ShowCursor();
void HideCursor();
int MouseButtons();  // non-zero while any button is down
int MouseX();
int MouseY();
// Button state and position read together, as one poll.
void ReadMouse(int& buttons, int& x, int& y);
void SetMousePos(int x, int y);
bool MousePresent();

bool KeyWaiting();
// Whether a key taken in already waits to be read, without taking in new input.
bool KeyQueued();
// The key that NextKey would give now, left waiting; -1 when none is waiting.
int PeekKey();
// The scan code of the extended key waiting first, left waiting; -1 when the key waiting is
// not an extended one.
int PeekExtendedKey();
// Waits for a key. Typed characters come in code page 850; an extended key gives 0 and
// then its scan code on the next call.
int NextKey();

void Beep(int frequencyHz, int durationMs);
void Delay(int durationMs);
// Waits as Delay does, but only until the first key or mouse press, which stays waiting:
// true when one came. An input script that has ended lets the time pass.
bool DelayUntilInput(int durationMs);
// Milliseconds since midnight, for seeding the random generator.
long TimeOfDayMs();

// Closing the window ends the run the way the Quit button does, unless work that has not
// been saved would be lost with it. While a guard is set, a close is first put to it: when
// it answers that such work is pending, the run goes on, an Esc key is queued to end the
// work, and WindowCloseHeldBack tells the holder of the work to end the run
// (EndAfterWindowClose) once the work is safe. A null guard takes the guard away.
void SetCloseGuard(bool (*unsavedWorkPending)());
bool WindowCloseHeldBack();
// The held-back close is given up (the work could not be made safe): the run goes on, and
// the next close is put to the guard again.
void ForgetWindowClose();
[[noreturn]] void EndAfterWindowClose();

void WaitRelease();
void FlushKeyboard();
void WaitClickOrKey();
