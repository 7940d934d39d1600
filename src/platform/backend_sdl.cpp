#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/cp850.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/pad_keys.h"
#include "platform/startup_messages.h"
#include "platform/window_place.h"

namespace {

// A poll sleeps until the next event once the program has seen the same input this many
// polls in a row without drawing: by then every query of its loop (a key test, then a button
// test; no loop asks more than a few) has read the newest state, so a press taken in by one
// query still reaches the others. A screen nobody uses then costs nothing, and input is
// answered as soon as it comes.
constexpr int kQuietPollsBeforeSleeping = 8;
// A program that reads the clock between two polls is waiting for a time of its own: its
// poll sleeps no longer than this, so that it gets back to its clock.
constexpr int kClockWatchMs = 5;
// For this long after the last input or drawing the sleeps are as short, so that a window in
// use answers the next motion as quickly as a busy one: waking from a long sleep takes a
// little longer, on a virtual machine most of all.
constexpr Uint64 kWarmAfterUseMs = 250;
// A wait for a time while a release is held back looks again this often.
constexpr int kHeldReleaseRecheckMs = 5;

// A press is shown to the program for at least this long, however short the click was.
constexpr Uint64 kMinimumHoldMs = 30;
constexpr int kButtonSlots = 32;

constexpr int kAudioRate = 44100;
constexpr int16_t kBeepAmplitude = 6000;

// The left stick counts as pushed once it is this far off its centre (of 32767), and as let
// go below the second figure, so that a stick resting near the edge does not flicker.
constexpr int kStickPushed = 16000;
constexpr int kStickReleased = 12000;
// A direction held on the pad or the stick repeats as a held key does.
constexpr Uint64 kPadRepeatDelayMs = 400;
constexpr Uint64 kPadRepeatIntervalMs = 100;
// While a pad is open its input comes by SDL's own polling, not through the window system:
// a sleeping poll looks again this often.
constexpr int kPadWatchMs = 15;

// PC scan codes of the letters a..z, for Alt+letter.
constexpr uint8_t kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The scan code of a key that types no character (cursor block, F-keys), or 0.
int ExtendedScanCode(SDL_Scancode sc, bool numLock) {
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return 59 + (sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_HOME:
      return 71;
    case SDL_SCANCODE_UP:
      return 72;
    case SDL_SCANCODE_PAGEUP:
      return 73;
    case SDL_SCANCODE_LEFT:
      return 75;
    case SDL_SCANCODE_RIGHT:
      return 77;
    case SDL_SCANCODE_END:
      return 79;
    case SDL_SCANCODE_DOWN:
      return 80;
    case SDL_SCANCODE_PAGEDOWN:
      return 81;
    case SDL_SCANCODE_INSERT:
      return 82;
    case SDL_SCANCODE_DELETE:
      return 83;
    default:
      break;
  }
  // Without Num Lock the keypad is a second cursor block.
  if (numLock) return 0;
  switch (sc) {
    case SDL_SCANCODE_KP_7:
      return 71;
    case SDL_SCANCODE_KP_8:
      return 72;
    case SDL_SCANCODE_KP_9:
      return 73;
    case SDL_SCANCODE_KP_4:
      return 75;
    case SDL_SCANCODE_KP_6:
      return 77;
    case SDL_SCANCODE_KP_1:
      return 79;
    case SDL_SCANCODE_KP_2:
      return 80;
    case SDL_SCANCODE_KP_3:
      return 81;
    case SDL_SCANCODE_KP_0:
      return 82;
    case SDL_SCANCODE_KP_PERIOD:
      return 83;
    default:
      return 0;
  }
}

long HostTimeOfDayMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 1000L + ts.tv_nsec / 1000000;
}

const uint8_t* BlankFramebuffer() {
  static const std::vector<uint8_t> blank(kScreenWidthPx * kScreenHeightPx, 0);
  return blank.data();
}

// Which two framebuffer pixels of a column (or row) a window pixel mixes, and how.
struct Tap {
  uint16_t a = 0, b = 0;
  uint16_t weight = 0;  // of b, in 1/256ths
};

class WindowBackend final : public InputBackend {
 public:
  // placeFile names the file that keeps the window's place for the next run, or is empty,
  // and held is what it holds now; place is where and how the window was opened.
  WindowBackend(SDL_Window* window, std::string placeFile, std::string held,
                const WindowPlace& place)
      : window_(window),
        x11Fd_(X11ConnectionFd(window)),
        shown_(kScreenWidthPx * kScreenHeightPx, 0),
        fullscreen_(place.fullscreen),
        placeFile_(std::move(placeFile)),
        placeHeld_(std::move(held)),
        windowed_(place) {
    StartupNotifyOnWindow(window_);
    EndWhenDisplayIsLost(window_);
  }

  ~WindowBackend() override {
    if (audioOpener_ != nullptr) SDL_WaitThread(audioOpener_, nullptr);
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    KeepPlace();
    StartupNotifyOnWindow(nullptr);
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_DestroyWindow(window_);
    // Not SDL_Quit: that unloads the D-Bus library with memory still held for it, which
    // leak checkers then report against the program.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
  }

  void Poll(InputState& state) override {
    const bool drew = FramebufferGeneration() != generationAtPoll_;
    // A held release taken in now is this poll's: the events behind it wait for the next.
    const bool released = ApplyDueRelease(state);
    RepeatHeldDirection(state);
    PresentIfChanged();
    const SeenInput before = Seen(state);
    quietPolls_ = !drew && before == seen_ ? quietPolls_ + 1 : 0;
    const bool sleep = quietPolls_ >= kQuietPollsBeforeSleeping;
    if (hasDeferred_) {
      // Later events stay queued behind the held release. It is taken in at the start of a
      // later poll, so that every query of the program's loop sees the press first.
      if (sleep) SDL_Delay(static_cast<Uint32>(HoldLeft()));
      SDL_PumpEvents();
    } else if (released) {
      // The program sees the release first; what came after it is taken in at the next poll.
    } else if (sleep && !delayedSincePoll_) {
      // A program that paces itself with delays has waited already.
      const bool warm = SDL_GetTicks64() - lastUse_ < kWarmAfterUseMs;
      WaitForEvents(clockReadSincePoll_ || warm ? kClockWatchMs : -1);
      Drain(state, true);
    } else {
      Drain(state, true);
    }
    PresentIfChanged();  // an uncovered or resized window is drawn again at once
    generationAtPoll_ = FramebufferGeneration();
    state.buttons = static_cast<int>(down_);
    seen_ = Seen(state);
    if (seen_ != before) quietPolls_ = 0;
    if (quietPolls_ == 0) lastUse_ = SDL_GetTicks64();
    delayedSincePoll_ = clockReadSincePoll_ = false;
    // From now on the program has seen these presses; their releases may follow after the
    // shortest hold.
    Uint64 now = SDL_GetTicks64();
    for (int b = 0; b < kButtonSlots; ++b)
      if (pressedUnseen_ & (1u << b)) releaseNotBefore_[b] = now + kMinimumHoldMs;
    pressedUnseen_ = 0;
  }

  void MovePointer(InputState& state, int x, int y) override {
    state.x = x;
    state.y = y;
    // Motion from before the move must not carry the pointer back when it is read later.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    // The pointer is only taken while it is over the window; elsewhere it belongs to others.
    if (SDL_GetMouseFocus() == window_)
      SDL_WarpMouseInWindow(window_, offsetX_ + (2 * x + 1) * pictureW_ / (2 * kScreenWidthPx),
                            offsetY_ + (2 * y + 1) * pictureH_ / (2 * kScreenHeightPx));
  }

  void SetPointerVisible(bool visible) override {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  void Beep(InputState& state, int frequencyHz, int durationMs) override {
    if (durationMs <= 0) return;
    if (frequencyHz > 0 && AudioReady()) {
      QueueSquareWave(frequencyHz, durationMs);
      Delay(state, durationMs);
      // The tone ends when the device has taken all of it; a late device delays a little.
      Uint64 giveUp = SDL_GetTicks64() + 100;
      while (SDL_GetQueuedAudioSize(audio_) > 0 && SDL_GetTicks64() < giveUp &&
             state.stop == InputStop::None)
        Delay(state, 1);
    } else {
      Delay(state, durationMs);
    }
  }

  void Delay(InputState& state, int durationMs) override {
    delayedSincePoll_ = true;
    Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(durationMs, 0));
    for (;;) {
      PresentIfChanged();
      ApplyDueRelease(state);
      RepeatHeldDirection(state);
      Drain(state);
      Uint64 now = SDL_GetTicks64();
      if (now >= end || state.stop != InputStop::None) return;
      int left = static_cast<int>(end - now);
      if (hasDeferred_) {
        // Later events stay queued behind the held release until it is due.
        SDL_Delay(static_cast<Uint32>(std::min(left, kHeldReleaseRecheckMs)));
        SDL_PumpEvents();
      } else {
        WaitForEvents(left);
      }
    }
  }

  long TimeOfDayMs() override {
    clockReadSincePoll_ = true;
    return HostTimeOfDayMs();
  }

 private:
  static uint32_t ButtonBit(int button) {
    return button >= 0 && button < kButtonSlots ? 1u << button : 0;
  }

  bool ReleaseDue(int button) const {
    uint32_t bit = ButtonBit(button);
    if (bit == 0) return true;
    return (pressedUnseen_ & bit) == 0 && SDL_GetTicks64() >= releaseNotBefore_[button];
  }

  Uint64 HoldLeft() const {
    if (!hasDeferred_) return 0;
    int b = deferred_.button.button;
    if (ButtonBit(b) == 0) return 0;
    Uint64 now = SDL_GetTicks64();
    return releaseNotBefore_[b] > now ? releaseNotBefore_[b] - now : 0;
  }

  // A release can happen while another window has the pointer; then no event tells of it.
  void ForgetReleasedButtons() {
    if (hasDeferred_) return;
    uint32_t held = SDL_GetGlobalMouseState(nullptr, nullptr);
    down_ &= held << 1;  // SDL_BUTTON(n) is bit n - 1, ours bit n
  }

  // Takes in a held-back release once it is due; true when it did.
  bool ApplyDueRelease(InputState& state) {
    if (!hasDeferred_ || !ReleaseDue(deferred_.button.button)) return false;
    hasDeferred_ = false;
    Handle(deferred_, state);
    return true;
  }

  // Sleeps until the window system has something for the program, or timeoutMs pass (for
  // ever when it is negative). On X the wait is on the server connection itself: SDL's own wait has
  // the server wake the window through a second connection, and such a wake-up can reach the server
  // after the window is gone at the end of the run, which Xlib answers by ending the program.
  void WaitForEvents(int timeoutMs) {
    auto atMost = [&timeoutMs](int ms) {
      timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
    };
    if (!pads_.empty()) atMost(kPadWatchMs);
    // A held direction steps again when its time comes, whatever else arrives.
    if (held_) {
      const Uint64 now = SDL_GetTicks64();
      atMost(nextRepeat_ > now ? static_cast<int>(nextRepeat_ - now) : 0);
    }
    if (x11Fd_ >= 0) {
      // Events that Xlib has already read from the socket would not wake the wait.
      SDL_PumpEvents();
      if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
      pollfd p{x11Fd_, POLLIN, 0};
      poll(&p, 1, timeoutMs);
    } else {
      SDL_WaitEventTimeout(nullptr, timeoutMs);
    }
  }

  // Takes in the events waiting; true when there were any. A poll stops after a release, so
  // that the program sees where the button came up: motion behind it in the same poll would
  // have it judge the click at the pointer's next position.
  bool Drain(InputState& state, bool untilRelease = false) {
    bool any = false;
    released_ = false;
    SDL_Event e;
    while (!hasDeferred_ && !(untilRelease && released_) && SDL_PollEvent(&e)) {
      Handle(e, state);
      any = true;
    }
    return any;
  }

  void Handle(const SDL_Event& e, InputState& state) {
    switch (e.type) {
      case SDL_QUIT:
        state.stop = InputStop::WindowClosed;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
          state.stop = InputStop::WindowClosed;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          ForgetReleasedButtons();
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED)
          wholeFrame_ = true;
        break;
      case SDL_MOUSEMOTION:
        Point(e.motion.x, e.motion.y, state);
        break;
      case SDL_MOUSEBUTTONDOWN:
        Point(e.button.x, e.button.y, state);
        down_ |= ButtonBit(e.button.button);
        pressedUnseen_ |= ButtonBit(e.button.button);
        break;
      case SDL_MOUSEBUTTONUP:
        // A quick click or a touchpad tap must still reach the program as a press: the
        // release waits until polls have shown the button down for the shortest hold, and
        // everything after it waits too, so the order of events is kept.
        if (!ReleaseDue(e.button.button)) {
          deferred_ = e;
          hasDeferred_ = true;
          break;
        }
        Point(e.button.x, e.button.y, state);
        down_ &= ~ButtonBit(e.button.button);
        released_ = true;
        break;
      case SDL_KEYDOWN:
        Key(e.key, state);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        OpenPad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        PadButtonDown(e.cbutton.button, state);
        break;
      case SDL_CONTROLLERBUTTONUP:
        PadButtonUp(e.cbutton.button);
        break;
      case SDL_CONTROLLERAXISMOTION:
        PadAxis(e.caxis.axis, e.caxis.value, state);
        break;
      case SDL_KEYUP:
        suppressText_ = false;
        break;
      case SDL_TEXTINPUT:
        if (suppressText_) {
          suppressText_ = false;
          break;
        }
        Text(e.text.text, state);
        break;
      default:
        break;
    }
  }

  void OpenPad(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) return;
    // A device announced twice (present at start, then reported again) is kept once.
    if (std::find(pads_.begin(), pads_.end(), pad) != pads_.end())
      SDL_GameControllerClose(pad);
    else
      pads_.push_back(pad);
  }

  void ClosePad(SDL_JoystickID instance) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
      SDL_Joystick* joystick = SDL_GameControllerGetJoystick(*it);
      if (joystick == nullptr || SDL_JoystickInstanceID(joystick) != instance) continue;
      SDL_GameControllerClose(*it);
      pads_.erase(it);
      break;
    }
    if (pads_.empty()) held_ = std::nullopt;
  }

  static std::optional<PadButton> PadButtonOf(Uint8 button) {
    switch (button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::Up;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::Down;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::Left;
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::Right;
      case SDL_CONTROLLER_BUTTON_A:
        return PadButton::A;
      case SDL_CONTROLLER_BUTTON_B:
        return PadButton::B;
      case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
      case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
      default:
        return std::nullopt;
    }
  }

  static bool IsDirection(PadButton b) {
    return b == PadButton::Up || b == PadButton::Down || b == PadButton::Left ||
           b == PadButton::Right;
  }

  void Hold(std::optional<PadButton> direction, InputState& state) {
    if (direction == held_) return;
    held_ = direction;
    if (!held_) return;
    PushPadKeys(state.keys, *held_);
    nextRepeat_ = SDL_GetTicks64() + kPadRepeatDelayMs;
  }

  void PadButtonDown(Uint8 button, InputState& state) {
    std::optional<PadButton> b = PadButtonOf(button);
    if (!b) return;
    if (IsDirection(*b)) {
      held_ = std::nullopt;  // a second press of the same direction is a new press
      Hold(b, state);
    } else {
      PushPadKeys(state.keys, *b);
    }
  }

  void PadButtonUp(Uint8 button) {
    std::optional<PadButton> b = PadButtonOf(button);
    if (b && b == held_) held_ = std::nullopt;
  }

  // The stick points where it is pushed furthest; let go, it points nowhere.
  void PadAxis(Uint8 axis, Sint16 value, InputState& state) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX)
      stickX_ = value;
    else if (axis == SDL_CONTROLLER_AXIS_LEFTY)
      stickY_ = value;
    else
      return;
    const int ax = std::abs(static_cast<int>(stickX_)), ay = std::abs(static_cast<int>(stickY_));
    const int limit = stickPointing_ ? kStickReleased : kStickPushed;
    if (std::max(ax, ay) < limit) {
      if (stickPointing_) Hold(std::nullopt, state);
      stickPointing_ = false;
      return;
    }
    stickPointing_ = true;
    if (ax >= ay)
      Hold(stickX_ < 0 ? PadButton::Left : PadButton::Right, state);
    else
      Hold(stickY_ < 0 ? PadButton::Up : PadButton::Down, state);
  }

  void RepeatHeldDirection(InputState& state) {
    if (!held_) return;
    const Uint64 now = SDL_GetTicks64();
    if (now < nextRepeat_) return;
    PushPadKeys(state.keys, *held_);
    nextRepeat_ = std::max(nextRepeat_ + kPadRepeatIntervalMs, now);
  }

  // The framebuffer pixel under a window position: the one that holds the centre of the
  // window pixel, whose colour that pixel shows.
  void Point(int wx, int wy, InputState& state) {
    int x = wx < offsetX_ ? 0 : (2 * (wx - offsetX_) + 1) * kScreenWidthPx / (2 * pictureW_);
    int y = wy < offsetY_ ? 0 : (2 * (wy - offsetY_) + 1) * kScreenHeightPx / (2 * pictureH_);
    state.x = std::min(x, kScreenWidthPx - 1);
    state.y = std::min(y, kScreenHeightPx - 1);
  }

  void Key(const SDL_KeyboardEvent& k, InputState& state) {
    suppressText_ = false;
    Uint16 mod = k.keysym.mod;
    // AltGr types characters on many layouts; it is not Alt.
    bool alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
    bool ctrl = (mod & KMOD_CTRL) != 0;
    bool shift = (mod & KMOD_SHIFT) != 0;
    SDL_Scancode sc = k.keysym.scancode;
    SDL_Keycode sym = k.keysym.sym;
    auto extended = [&](int scan) {
      state.keys.push_back(0);
      state.keys.push_back(scan);
    };
    if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
      if (!k.repeat) ToggleFullscreen();
      suppressText_ = true;
      return;
    }
    switch (sc) {
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER:
        state.keys.push_back(13);
        return;
      case SDL_SCANCODE_ESCAPE:
        state.keys.push_back(27);
        return;
      case SDL_SCANCODE_BACKSPACE:
        state.keys.push_back(8);
        return;
      case SDL_SCANCODE_TAB:
        if (shift)
          extended(15);
        else
          state.keys.push_back(9);
        return;
      default:
        break;
    }
    // The Menu key is Shift+F10, as it is on other desktops; Shift+F1..F10 give 84..93.
    if (sc == SDL_SCANCODE_APPLICATION || sc == SDL_SCANCODE_MENU) {
      extended(kScanShiftF10);
      suppressText_ = true;
      return;
    }
    if (shift && sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
      extended(84 + (sc - SDL_SCANCODE_F1));
      suppressText_ = true;
      return;
    }
    if (alt && sc == SDL_SCANCODE_LEFT) {
      extended(kScanAltLeft);
      suppressText_ = true;
      return;
    }
    if (int scan = ExtendedScanCode(sc, (mod & KMOD_NUM) != 0)) {
      extended(scan);
      suppressText_ = true;
      return;
    }
    if (sym >= SDLK_a && sym <= SDLK_z && alt != ctrl) {
      if (alt)
        extended(kLetterScanCodes[sym - SDLK_a]);
      else
        state.keys.push_back(static_cast<int>(sym - SDLK_a) + 1);
      suppressText_ = true;
    }
    // Everything else that types a character arrives as text.
  }

  void Text(const char* utf8, InputState& state) {
    std::vector<char32_t> chars;
    if (!DecodeUtf8(utf8, chars)) return;
    for (char32_t c : chars) {
      int code = UnicodeToCp850(c);
      if (code >= 32 && code != 127) state.keys.push_back(code);
    }
  }

  // Where the window stands and how large it is while it does not fill the screen.
  void NoteWindowedPlace() {
    if (fullscreen_) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    // A window manager puts a new window's frame where it was asked to put the window, so
    // the place kept is that of the frame: the next window then stands where this one did.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
      windowed_.x -= left;
      windowed_.y -= top;
    }
  }

  // The next run's window opens as this one is left: the size it had as a window, and full
  // screen or not. The file is written only when that changed.
  void KeepPlace() {
    if (placeFile_.empty()) return;
    NoteWindowedPlace();
    WindowPlace place = windowed_;
    place.fullscreen = fullscreen_;
    if (FormatWindowPlace(place) != placeHeld_) SaveWindowPlace(placeFile_, place);
  }

  void ToggleFullscreen() {
    NoteWindowedPlace();
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UnmarkTransientForRoot(window_);
    wholeFrame_ = true;
  }

  void PresentIfChanged() {
    uint64_t generation = FramebufferGeneration();
    if (!wholeFrame_ && presented_ && generation == presentedGeneration_) return;
    Present();
    presentedGeneration_ = generation;
    if (presented_ && !audioStarted_) {
      // Where no thread can be made the run goes on in silence.
      audioStarted_ = true;
      audioOpener_ = SDL_CreateThread(OpenAudioOnThread, "zorplex-audio", this);
      // Pads plugged in before and after arrive as device events once the subsystem runs. Its
      // start reads SDL's whole table of controller mappings, a few milliseconds the first
      // frame need not wait for. Without it the keyboard and mouse work as ever.
      padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
  }

  // The picture fills the window as far as 4:3 allows, centred between black bars. At a whole
  // multiple of the framebuffer every pixel is a square block; at any other size it is
  // scaled sharply (FitTaps).
  void Layout(const SDL_Surface* surface) {
    surfaceW_ = surface->w;
    surfaceH_ = surface->h;
    surfaceFormat_ = surface->format->format;
    if (surface->w * kScreenHeightPx <= surface->h * kScreenWidthPx) {
      pictureW_ = surface->w;
      pictureH_ = surface->w * kScreenHeightPx / kScreenWidthPx;
    } else {
      pictureH_ = surface->h;
      pictureW_ = surface->h * kScreenWidthPx / kScreenHeightPx;
    }
    pictureW_ = std::max(pictureW_, 1);
    pictureH_ = std::max(pictureH_, 1);
    const bool whole = pictureW_ % kScreenWidthPx == 0 &&
                       pictureH_ == pictureW_ / kScreenWidthPx * kScreenHeightPx;
    scale_ = whole ? pictureW_ / kScreenWidthPx : 0;
    offsetX_ = (surface->w - pictureW_) / 2;
    offsetY_ = (surface->h - pictureH_) / 2;
    if (!whole) {
      FitTaps(pictureW_, kScreenWidthPx, columnTaps_);
      FitTaps(pictureH_, kScreenHeightPx, rowTaps_);
    }
    wholeFrame_ = true;
  }

  void Present() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    if (surface->w != surfaceW_ || surface->h != surfaceH_ ||
        surface->format->format != surfaceFormat_)
      Layout(surface);
    const uint8_t* fb = Framebuffer();
    if (fb == nullptr) fb = BlankFramebuffer();

    int first = 0, last = kScreenHeightPx - 1;
    if (!wholeFrame_ && presented_) {
      // Only the rows that changed since the last frame are converted and sent.
      while (first < kScreenHeightPx &&
             std::memcmp(fb + first * kScreenWidthPx, &shown_[first * kScreenWidthPx],
                         kScreenWidthPx) == 0)
        ++first;
      if (first == kScreenHeightPx) return;
      while (last > first && std::memcmp(fb + last * kScreenWidthPx, &shown_[last * kScreenWidthPx],
                                         kScreenWidthPx) == 0)
        --last;
    }

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) {
      uint32_t rgb = PaletteRgb(i);
      colours[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16),
                              static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    if (wholeFrame_) FillBars(surface);
    // The window rows that show the framebuffer rows first..last.
    int top = 0, bottom = 0;
    if (scale_ > 0) {
      for (int row = first; row <= last; ++row)
        ScaleRow(surface, fb + row * kScreenWidthPx, row, colours);
      top = offsetY_ + first * scale_;
      bottom = offsetY_ + (last + 1) * scale_;
    } else {
      SmoothRows(surface, fb, first, last, top, bottom);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

    if (wholeFrame_) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_Rect rect{0, std::max(top, 0), surface->w, 0};
      rect.h = std::min(bottom, surface->h) - rect.y;
      if (rect.h > 0) SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    std::memcpy(&shown_[first * kScreenWidthPx], fb + first * kScreenWidthPx,
                static_cast<size_t>(last - first + 1) * kScreenWidthPx);
    presented_ = true;
    wholeFrame_ = false;
  }

  // Blacks out the window around the picture.
  void FillBars(SDL_Surface* surface) {
    Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    int right = offsetX_ + pictureW_, bottom = offsetY_ + pictureH_;
    SDL_Rect bars[4] = {{0, 0, surface->w, offsetY_},
                        {0, bottom, surface->w, surface->h - bottom},
                        {0, offsetY_, offsetX_, bottom - offsetY_},
                        {right, offsetY_, surface->w - right, bottom - offsetY_}};
    for (const SDL_Rect& r : bars)
      if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, black);
  }

  // Draws one framebuffer row as scale_ rows of scale_-wide pixels, clipped to the surface.
  void ScaleRow(SDL_Surface* surface, const uint8_t* src, int row, const uint32_t* colours) {
    int bpp = surface->format->BytesPerPixel;
    int y0 = std::max(offsetY_ + row * scale_, 0);
    int y1 = std::min(offsetY_ + (row + 1) * scale_, surface->h);
    if (y0 >= y1) return;
    int x0 = std::max(offsetX_, 0);
    int x1 = std::min(offsetX_ + kScreenWidthPx * scale_, surface->w);
    if (x0 >= x1) return;
    uint8_t* line =
        static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y0) * surface->pitch;
    int sx = (x0 - offsetX_) / scale_;
    int phase = (x0 - offsetX_) % scale_;
    if (bpp == 4) {
      uint32_t* dst = reinterpret_cast<uint32_t*>(line) + x0;
      if (phase == 0 && x1 == offsetX_ + kScreenWidthPx * scale_) {
        if (scale_ == 1) {
          for (int x = 0; x < kScreenWidthPx; ++x) dst[x] = colours[src[x] & 15];
        } else if (scale_ == 2) {
          for (int x = 0; x < kScreenWidthPx; ++x)
            dst[2 * x] = dst[2 * x + 1] = colours[src[x] & 15];
        } else {
          for (int x = 0; x < kScreenWidthPx; ++x) {
            uint32_t c = colours[src[x] & 15];
            for (int k = 0; k < scale_; ++k) *dst++ = c;
          }
        }
      } else {
        for (int x = x0; x < x1; ++x) {
          *dst++ = colours[src[sx] & 15];
          if (++phase == scale_) {
            phase = 0;
            ++sx;
          }
        }
      }
    } else {
      uint8_t* dst = line + static_cast<ptrdiff_t>(x0) * bpp;
      for (int x = x0; x < x1; ++x) {
        uint32_t c = colours[src[sx] & 15];
        std::memcpy(dst, &c, static_cast<size_t>(bpp));  // the low bytes on little-endian hosts
        dst += bpp;
        if (++phase == scale_) {
          phase = 0;
          ++sx;
        }
      }
    }
    size_t bytes = static_cast<size_t>(x1 - x0) * bpp;
    const uint8_t* first = line + static_cast<ptrdiff_t>(x0) * bpp;
    for (int y = y0 + 1; y < y1; ++y)
      std::memcpy(static_cast<uint8_t*>(surface->pixels) +
                      static_cast<ptrdiff_t>(y) * surface->pitch + static_cast<ptrdiff_t>(x0) * bpp,
                  first, bytes);
  }

  // Sharp scaling of in pixels to out: each pixel is first made a block of the largest whole
  // multiple that fits (at least 1), and that picture is scaled linearly to out. Within a
  // block the colour stays; only the output pixels that straddle two blocks mix them.
  static void FitTaps(int out, int in, std::vector<Tap>& taps) {
    const int k = std::max(1, out / in);
    const int span = in * k;  // the whole multiple
    taps.resize(static_cast<size_t>(out));
    for (int i = 0; i < out; ++i) {
      // The centre of output pixel i in pixels of the whole multiple, in 1/256ths.
      int64_t t = ((2 * static_cast<int64_t>(i) + 1) * span * 256) / (2 * out) - 128;
      t = std::clamp<int64_t>(t, 0, (static_cast<int64_t>(span) - 1) * 256);
      const int j = static_cast<int>(t >> 8);
      const int a = j / k, b = std::min(j + 1, span - 1) / k;
      Tap& tap = taps[static_cast<size_t>(i)];
      tap.a = static_cast<uint16_t>(a);
      tap.b = static_cast<uint16_t>(b);
      tap.weight = a == b ? 0 : static_cast<uint16_t>(t & 255);
    }
  }

  // Mixes two 0xRRGGBB colours, weight/256 of b.
  static uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
    if (weight == 0) return a;
    const uint32_t keep = 256 - weight;
    const uint32_t rb = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8;
    const uint32_t g = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
  }

  // Draws the window rows that show framebuffer rows first..last at a size that is no whole
  // multiple; top and bottom get the window rows drawn (bottom past the last).
  void SmoothRows(SDL_Surface* surface, const uint8_t* fb, int first, int last, int& top,
                  int& bottom) {
    int y0 = 0, y1 = pictureH_;
    while (y0 < pictureH_ && rowTaps_[static_cast<size_t>(y0)].b < first) ++y0;
    while (y1 > y0 && rowTaps_[static_cast<size_t>(y1 - 1)].a > last) --y1;
    top = offsetY_ + y0;
    bottom = offsetY_ + y1;
    if (y0 >= y1) return;
    const int from = rowTaps_[static_cast<size_t>(y0)].a;
    const int to = rowTaps_[static_cast<size_t>(y1 - 1)].b;
    // Each framebuffer row the window rows mix, scaled across once.
    const size_t w = static_cast<size_t>(pictureW_);
    uint32_t rgb[16];
    for (int i = 0; i < 16; ++i) rgb[i] = PaletteRgb(i);
    mixedRows_.resize(static_cast<size_t>(to - from + 1) * w);
    for (int row = from; row <= to; ++row) {
      const uint8_t* src = fb + row * kScreenWidthPx;
      uint32_t* out = &mixedRows_[static_cast<size_t>(row - from) * w];
      for (size_t x = 0; x < w; ++x) {
        const Tap& t = columnTaps_[x];
        out[x] = Mix(rgb[src[t.a] & 15], rgb[src[t.b] & 15], t.weight);
      }
    }
    const SDL_PixelFormat* f = surface->format;
    const int bpp = f->BytesPerPixel;
    auto pack = [f](uint32_t rgb) {
      return (((rgb >> 16) & 255) >> f->Rloss << f->Rshift) |
             (((rgb >> 8) & 255) >> f->Gloss << f->Gshift) |
             ((rgb & 255) >> f->Bloss << f->Bshift) | f->Amask;
    };
    // The usual window surface holds 0xRRGGBB as it is.
    const bool plain = bpp == 4 && f->Rshift == 16 && f->Gshift == 8 && f->Bshift == 0 &&
                       f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
    const int xFrom = std::max(0, -offsetX_), xTo = std::min(pictureW_, surface->w - offsetX_);
    for (int y = y0; y < y1; ++y) {
      const int wy = offsetY_ + y;
      if (wy < 0 || wy >= surface->h) continue;
      const Tap& t = rowTaps_[static_cast<size_t>(y)];
      const uint32_t* a = &mixedRows_[static_cast<size_t>(t.a - from) * w];
      const uint32_t* b = &mixedRows_[static_cast<size_t>(t.b - from) * w];
      if (plain) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                    static_cast<ptrdiff_t>(wy) * surface->pitch) +
                        offsetX_;
        if (t.weight == 0)
          for (int x = xFrom; x < xTo; ++x) dst[x] = a[x] | f->Amask;
        else
          for (int x = xFrom; x < xTo; ++x) dst[x] = Mix(a[x], b[x], t.weight) | f->Amask;
        continue;
      }
      uint8_t* line =
          static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(wy) * surface->pitch;
      for (int x = 0; x < pictureW_; ++x) {
        const int wx = offsetX_ + x;
        if (wx < 0 || wx >= surface->w) continue;
        const uint32_t c = pack(Mix(a[x], b[x], t.weight));
        if (bpp == 4)
          reinterpret_cast<uint32_t*>(line)[wx] = c;
        else
          std::memcpy(line + static_cast<ptrdiff_t>(wx) * bpp, &c, static_cast<size_t>(bpp));
      }
    }
  }

  // The sound device is opened once, on a thread of its own started after the first frame:
  // opening it (and, without a device, shutting SDL's audio down again, which waits for its
  // device watcher to end) takes up to a tenth of a second that neither the first frame nor
  // the first click should wait for. Only this thread touches SDL's audio until it ends.
  bool OpenAudio() {
    // On a machine without a sound device the audio libraries write their complaints to
    // standard error, which is the person's terminal; silence is the answer there anyway.
    std::fflush(stderr);
    int savedErr = dup(STDERR_FILENO);
    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedErr >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
    if (devNull >= 0) close(devNull);
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    bool inited = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (inited) audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (savedErr >= 0) {
      dup2(savedErr, STDERR_FILENO);
      close(savedErr);
    }
    if (!inited) return false;
    if (audio_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    audioRate_ = have.freq;
    SDL_PauseAudioDevice(audio_, 0);
    return true;
  }

  // An SDL thread, not one of the standard library's: SDL frees what it keeps for a thread
  // of its own when the thread ends.
  static int OpenAudioOnThread(void* backend) {
    auto* b = static_cast<WindowBackend*>(backend);
    b->audioState_ = b->OpenAudio() ? kAudioOpen : kAudioNone;
    return 0;
  }

  // Whether a tone can sound now. Until the device is open (or when there is none) a tone is
  // its silence, so a beep never waits for the audio system.
  bool AudioReady() const { return audioState_.load(std::memory_order_acquire) == kAudioOpen; }

  void QueueSquareWave(int frequencyHz, int durationMs) {
    size_t count = static_cast<size_t>(static_cast<int64_t>(audioRate_) * durationMs / 1000);
    std::vector<int16_t> samples(count);
    // The phase runs on from tone to tone, so two beeps in a row join without a click.
    double step = static_cast<double>(frequencyHz) / audioRate_;
    for (auto& s : samples) {
      s = phase_ < 0.5 ? kBeepAmplitude : static_cast<int16_t>(-kBeepAmplitude);
      phase_ += step;
      phase_ -= std::floor(phase_);
    }
    SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
  }

  SDL_Window* window_;
  int x11Fd_;
  std::vector<uint8_t> shown_;  // the framebuffer as last presented
  bool presented_ = false;
  bool wholeFrame_ = true;
  uint64_t presentedGeneration_ = 0;
  uint64_t generationAtPoll_ = 0;
  int surfaceW_ = 0, surfaceH_ = 0;
  Uint32 surfaceFormat_ = 0;
  // The picture's size and place in the window; scale_ is its whole multiple, or 0 at any
  // other size, where the taps say which framebuffer pixels each window pixel mixes.
  int pictureW_ = kScreenWidthPx, pictureH_ = kScreenHeightPx;
  int scale_ = 1, offsetX_ = 0, offsetY_ = 0;
  std::vector<Tap> columnTaps_, rowTaps_;
  std::vector<uint32_t> mixedRows_;  // framebuffer rows scaled across, as 0xRRGGBB
  bool fullscreen_ = false;
  // What a poll leaves the program to read, to tell whether the next poll finds anything new.
  struct SeenInput {
    int buttons = 0, x = 0, y = 0;
    size_t keys = 0;
    InputStop stop = InputStop::None;
    bool operator==(const SeenInput&) const = default;
  };
  SeenInput Seen(const InputState& s) const {
    return {static_cast<int>(down_), s.x, s.y, s.keys.size(), s.stop};
  }
  SeenInput seen_;
  int quietPolls_ = 0;  // polls in a row that found the input as the one before left it
  bool delayedSincePoll_ = false;
  Uint64 lastUse_ = 0;  // when a poll last found new input or drawing
  bool clockReadSincePoll_ = false;

  uint32_t down_ = 0;           // buttons held, bit n for SDL button n
  uint32_t pressedUnseen_ = 0;  // pressed since the last poll reported the buttons
  Uint64 releaseNotBefore_[kButtonSlots] = {};
  SDL_Event deferred_{};
  bool hasDeferred_ = false;
  bool suppressText_ = false;  // the key just handled must not also arrive as text

  bool padsStarted_ = false;
  // A button came up in the events the last Drain took in.
  bool released_ = false;
  std::vector<SDL_GameController*> pads_;
  std::optional<PadButton> held_;  // the direction held on a pad's d-pad or stick
  Uint64 nextRepeat_ = 0;
  Sint16 stickX_ = 0, stickY_ = 0;
  bool stickPointing_ = false;

  std::string placeFile_;
  std::string placeHeld_;  // what the file held when the window opened
  WindowPlace windowed_;   // the window's place when it last did not fill the screen

  enum AudioState { kAudioPending, kAudioOpen, kAudioNone };
  bool audioStarted_ = false;
  SDL_Thread* audioOpener_ = nullptr;
  // audio_ and audioRate_ are the opener's until it sets this to kAudioOpen.
  std::atomic<AudioState> audioState_{kAudioPending};
  SDL_AudioDeviceID audio_ = 0;
  int audioRate_ = kAudioRate;
  double phase_ = 0;
};

}  // namespace

namespace {

// The file in the data folder (the current one at start) that keeps the window's place.
constexpr const char* kWindowPlaceFile = "window.cfg";

std::string WindowPlacePath() {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return {};
  std::string dir = cwd;
  return dir + (dir.back() == '/' ? "" : "/") + kWindowPlaceFile;
}

// True when the rectangle lies wholly on one of the displays.
bool OnADisplay(int x, int y, int w, int h) {
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) == 0 && x >= b.x && y >= b.y && x + w <= b.x + b.w &&
        y + h <= b.y + b.h)
      return true;
  }
  return false;
}

// Makes the window once SDL's video has started; stops video again when that fails. A new
// window takes the largest whole scale of the screen that fits, centred; with placeFile
// given, the window comes back as the last run left it, as far as the displays allow.
std::unique_ptr<InputBackend> OpenWindow(const std::string& placeFile) {
  int scale = 1;
  SDL_Rect usable;
  bool haveUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  if (haveUsable)
    scale = std::max(1, std::min(usable.w / kScreenWidthPx, usable.h / kScreenHeightPx));
  WindowPlace place;
  place.width = kScreenWidthPx * scale;
  place.height = kScreenHeightPx * scale;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  WindowPlace kept;
  std::string held;
  if (!placeFile.empty() && LoadWindowPlace(placeFile, kept)) {
    held = FormatWindowPlace(kept);
    place.fullscreen = kept.fullscreen;
    place.width = kept.width;
    place.height = kept.height;
    if (haveUsable) {
      place.width = std::min(place.width, std::max(usable.w, kScreenWidthPx));
      place.height = std::min(place.height, std::max(usable.h, kScreenHeightPx));
    }
    if (OnADisplay(kept.x, kept.y, place.width, place.height)) {
      x = kept.x;
      y = kept.y;
    }
  }
  // Made hidden and shown once its marks are right: a window manager reads them when the
  // window first shows.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN |
                 (place.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* window = SDL_CreateWindow("ZORPLEX", x, y, place.width, place.height, flags);
  if (window == nullptr) {
    StopVideo();
    return nullptr;
  }
  UnmarkTransientForRoot(window);
  MarkWithDataFolder(window);
  SetWindowClass(window);
  SDL_SetWindowMinimumSize(window, kScreenWidthPx, kScreenHeightPx);
  SDL_ShowWindow(window);
  SDL_ShowCursor(SDL_DISABLE);
  // A window that opens full screen is kept where leaving full screen puts it.
  if (x != SDL_WINDOWPOS_CENTERED) {
    place.x = x;
    place.y = y;
  } else if (haveUsable) {
    place.x = usable.x + (usable.w - place.width) / 2;
    place.y = usable.y + (usable.h - place.height) / 2;
  }
  return std::make_unique<WindowBackend>(window, placeFile, held, place);
}

void SetWindowHints() {
  // A plain window surface: no GPU is needed, and none is waited for at start-up.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Interrupts end the program as usual instead of becoming a close of the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The click that brings the window to the front counts as a click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

}  // namespace

std::unique_ptr<InputBackend> OpenWindowBackend() {
  SetWindowHints();
  if (!StartVideo()) return nullptr;
  return OpenWindow(WindowPlacePath());
}

std::unique_ptr<InputBackend> OpenWindowBackendOnDriver(const char* driver) {
  SetWindowHints();
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  return OpenWindow({});
}
