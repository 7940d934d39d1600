/*
 * Keeps one shared record of pointer, buttons and queued keys, filled by whichever backend is
 * open, the window or a script. Queries that poll go through PollInput, which lets the backend
 * update the record and then acts on a pending stop, so an ordinary query can end the program.
 * MouseX, MouseY and KeyQueued only read what was last recorded. With no backend open, timed waits
 * become plain sleeps and NextKey answers Esc at once.
 */
#include "platform/input.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/graph_types.h"
#include "platform/test_seams.h"

namespace {

std::unique_ptr<InputBackend> backend;
// A scripted backend lives for the whole process: closing graphics does not rewind it.
bool keepBackend = false;
InputState state;
// The driver's cursor counter: the cursor shows at 0, a reset sets it to -1, and a show
// when it is already 0 does nothing.
int cursorLevel = -1;
BeepLog testBeeps;
bool (*closeGuard)() = nullptr;
bool closeHeldBack = false;

int ClampX(int x) { return x < 0 ? 0 : x >= kScreenWidthPx ? kScreenWidthPx - 1 : x; }
int ClampY(int y) { return y < 0 ? 0 : y >= kScreenHeightPx ? kScreenHeightPx - 1 : y; }

// Closing the window ends the run the way the Quit button does.
[[noreturn]] void QuitFromWindow() {
  WriteFileReplacing("go.bat", "", SaveDurability::Transient);
  if (IsOwnFile("lastscrn.tmp")) EraseFile("lastscrn.tmp");
  // The window goes before the program ends; what else graphics held ends with the process.
  CloseInputBackend();
  ExitProgram(0);
}

void ActOnStop() {
  switch (state.stop) {
    case InputStop::None:
      return;
    case InputStop::WindowClosed:
      // Cleared before the guard is asked, so that a close held back is not handled again at the
      // next poll.
      state.stop = InputStop::None;
      if (closeGuard != nullptr && closeGuard()) {
        // A second close while the first waits for the work changes nothing.
        if (!closeHeldBack) state.keys.push_back(27);
        closeHeldBack = true;
        return;
      }
      QuitFromWindow();
    case InputStop::ScriptEnded:
      std::fputs("input script ended\n", stderr);
      ExitProgram(98);
  }
}

void PollInput() {
  if (!backend) return;
  backend->Poll(state);
  ActOnStop();
}

// Needs an open backend, as it hides the pointer through it. Keys and any stop left from an
// earlier session are dropped.
void StartState() {
  state = InputState();
  cursorLevel = -1;
  backend->SetPointerVisible(false);
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  // 1250 ms becomes 1 s and 250000000 ns. When a signal interrupts the sleep, nanosleep writes the
  // time left back into t, so the loop sleeps only the rest.
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

[[noreturn]] void BadTestScript(int line) {
  std::fprintf(stderr, "input script: bad line %d\n", line);
  ExitProgram(97);
}

}  // namespace

bool OpenInputBackend() {
  if (backend) return true;
  std::string script = GetEnv("ZORPLEX_SCRIPT");
  if (!script.empty()) {
    backend = OpenScriptFileBackend(script);
    keepBackend = true;
  } else {
    backend = OpenWindowBackend();
    // Nothing has been set up yet at this point, so a later call can try again.
    if (!backend) return false;
  }
  StartState();
  SetExitHook(&CloseInputBackend);
  return true;
}

void CloseInputBackend() {
  if (!keepBackend) backend.reset();
}

void UseScriptBackendForTests(const std::string& scriptText) {
  std::vector<ScriptSection> sections;
  int badLine = 0;
  if (!ParseInputScript(scriptText, sections, badLine)) BadTestScript(badLine);
  testBeeps.clear();
  // Only the first section of the script is played, and its beeps are collected in testBeeps.
  backend = OpenScriptBackend(std::move(sections.front()), "", &testBeeps);
  keepBackend = true;
  StartState();
}

std::vector<std::pair<int, int>> RecordedBeepsForTests() { return testBeeps; }

void ResetMouse() {
  cursorLevel = -1;
  if (!backend) return;
  backend->SetPointerVisible(false);
  backend->MovePointer(state, kPointerCentreX, kPointerCentreY);
}

void ShowCursor() {
  if (cursorLevel >= 0) return;
  if (++cursorLevel == 0 && backend) backend->SetPointerVisible(true);
}

// Hides add up: two calls from 0 give -2, and it then takes two ShowCursor calls to bring the
// cursor back. The backend is told only on the step from 0 to -1.
void HideCursor() {
  if (--cursorLevel == -1 && backend) backend->SetPointerVisible(false);
}

bool MouseCursorVisible() { return cursorLevel == 0; }

int MouseButtons() {
  PollInput();
  return state.buttons;
}

int MouseX() { return state.x; }
int MouseY() { return state.y; }

void ReadMouse(int& buttons, int& x, int& y) {
  PollInput();
  buttons = state.buttons;
  x = state.x;
  y = state.y;
}

void SetMousePos(int x, int y) {
  // Positions off the screen are pulled to its edge: x = 700 becomes 639.
  x = ClampX(x);
  y = ClampY(y);
  if (backend)
    backend->MovePointer(state, x, y);
  else {
    state.x = x;
    state.y = y;
  }
}

bool MousePresent() { return backend != nullptr; }

bool KeyWaiting() {
  PollInput();
  return !state.keys.empty();
}

bool KeyQueued() { return !state.keys.empty(); }

int PeekKey() {
  PollInput();
  return state.keys.empty() ? -1 : state.keys.front();
}

int PeekExtendedKey() {
  PollInput();
  // A queue of 0, 72 gives 72. A lone 0 gives -1, since its scan code is not there to read.
  if (state.keys.size() < 2 || state.keys.front() != 0) return -1;
  return state.keys[1];
}

int NextKey() {
  // Without any input there is nothing to wait for; Esc lets a waiting caller give up.
  if (!backend) return 27;
  // A key already waiting is taken at once, as from the keyboard buffer.
  while (state.keys.empty()) PollInput();
  int key = state.keys.front();
  state.keys.pop_front();
  return key;
}

void Beep(int frequencyHz, int durationMs) {
  if (!backend) return SleepMs(durationMs);
  backend->Beep(state, frequencyHz, durationMs);
  // Only a closed window is acted on here. The end of a script stays in state.stop until the next
  // poll, where DelayUntilInput can still clear it.
  if (state.stop == InputStop::WindowClosed) ActOnStop();
}

void Delay(int durationMs) {
  if (!backend) return SleepMs(durationMs);
  backend->Delay(state, durationMs);
  if (state.stop == InputStop::WindowClosed) ActOnStop();
}

// Input is checked before the time, so even a duration of 0 polls once and reports a key or button
// already waiting.
bool DelayUntilInput(int durationMs) {
  if (!backend) {
    SleepMs(durationMs);
    return false;
  }
  // Short steps, so that input is answered at once.
  constexpr int kStepMs = 10;
  constexpr long kDayMs = 86400000;
  const long start = backend->TimeOfDayMs();
  for (;;) {
    backend->Poll(state);
    // Cleared before ActOnStop, which would otherwise end the program with code 98.
    if (state.stop == InputStop::ScriptEnded) state.stop = InputStop::None;
    ActOnStop();
    if (!state.keys.empty() || state.buttons != 0) return true;
    // Adding a day keeps the difference right across midnight: from 86399990 to 5 gives 15 ms.
    const long passed = (backend->TimeOfDayMs() - start + kDayMs) % kDayMs;
    if (passed >= durationMs) return false;
    Delay(std::min<long>(durationMs - passed, kStepMs));
  }
}

long TimeOfDayMs() {
  if (backend) return backend->TimeOfDayMs();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 1000L;
}

void SetCloseGuard(bool (*unsavedWorkPending)()) {
  closeGuard = unsavedWorkPending;
  // Without a guard no close can stay held back, so the mark goes with it.
  if (closeGuard == nullptr) closeHeldBack = false;
}

bool WindowCloseHeldBack() { return closeHeldBack; }

void ForgetWindowClose() { closeHeldBack = false; }

void EndAfterWindowClose() {
  closeGuard = nullptr;
  closeHeldBack = false;
  QuitFromWindow();
}

void WaitRelease() {
  while (MouseButtons() != 0) {
  }
}

void FlushKeyboard() {
  while (KeyWaiting()) NextKey();
}

void WaitClickOrKey() {
  if (MousePresent()) {
    // Old keys and a button still held are cleared first, so that only a fresh press ends the
    // wait.
    FlushKeyboard();
    WaitRelease();
    while (!KeyWaiting() && MouseButtons() == 0) {
    }
    if (KeyWaiting()) NextKey();
    WaitRelease();
    FlushKeyboard();
  } else {
    FlushKeyboard();
    NextKey();
    FlushKeyboard();
  }
}
