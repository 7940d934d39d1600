// The window backend without a display: SDL's dummy video driver gives it a real window
// surface, and events are put into SDL's queue as the window system would deliver them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/graph.h"
#include "support/harness.h"
#include "support/virtual_pad.h"

namespace {

SDL_Event KeyDown(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event KeyUp(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e = KeyDown(sc, sym, mod);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return e;
}

SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Button(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

class WindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphWithoutInput();
    backend_ = OpenWindowBackendOnDriver("dummy");
    ASSERT_NE(backend_, nullptr) << SDL_GetError();
    for (Uint32 id = 1; id < 100 && window_ == nullptr; ++id) window_ = SDL_GetWindowFromID(id);
    ASSERT_NE(window_, nullptr);
    backend_->Poll(state_);
  }
  void TearDown() override { backend_.reset(); }

  void Push(const std::vector<SDL_Event>& events) {
    for (SDL_Event e : events) SDL_PushEvent(&e);
  }

  std::vector<int> KeysAfter(const std::vector<SDL_Event>& events) {
    state_.keys.clear();
    Push(events);
    backend_->Poll(state_);
    return {state_.keys.begin(), state_.keys.end()};
  }

  uint32_t SurfaceRgb(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    uint32_t pixel = 0;
    std::memcpy(&pixel,
                static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
  }

  std::unique_ptr<InputBackend> backend_;
  SDL_Window* window_ = nullptr;
  InputState state_;
};

TEST_F(WindowBackendTest, KeysComeInDosCodes) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<int> keys;
  } cases[] = {
      {"Enter", {KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)}, {13}},
      {"keypad Enter", {KeyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, {13}},
      {"Esc", {KeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {27}},
      {"Backspace", {KeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, {8}},
      {"Tab", {KeyDown(SDL_SCANCODE_TAB, SDLK_TAB)}, {9}},
      {"Shift+Tab", {KeyDown(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT)}, {0, 15}},
      {"F1", {KeyDown(SDL_SCANCODE_F1, SDLK_F1)}, {0, 59}},
      {"F10", {KeyDown(SDL_SCANCODE_F10, SDLK_F10)}, {0, 68}},
      {"Home", {KeyDown(SDL_SCANCODE_HOME, SDLK_HOME)}, {0, 71}},
      {"Up", {KeyDown(SDL_SCANCODE_UP, SDLK_UP)}, {0, 72}},
      {"PgUp", {KeyDown(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP)}, {0, 73}},
      {"Left", {KeyDown(SDL_SCANCODE_LEFT, SDLK_LEFT)}, {0, 75}},
      {"Right", {KeyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT)}, {0, 77}},
      {"End", {KeyDown(SDL_SCANCODE_END, SDLK_END)}, {0, 79}},
      {"Down", {KeyDown(SDL_SCANCODE_DOWN, SDLK_DOWN)}, {0, 80}},
      {"PgDn", {KeyDown(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN)}, {0, 81}},
      {"Ins", {KeyDown(SDL_SCANCODE_INSERT, SDLK_INSERT)}, {0, 82}},
      {"Del", {KeyDown(SDL_SCANCODE_DELETE, SDLK_DELETE)}, {0, 83}},
      {"keypad 8 without Num Lock", {KeyDown(SDL_SCANCODE_KP_8, SDLK_KP_8)}, {0, 72}},
      {"keypad 8 with Num Lock",
       {KeyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), Text("8")},
       {'8'}},
      {"Ctrl+A", {KeyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL)}, {1}},
      {"Ctrl+Z", {KeyDown(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL)}, {26}},
      {"Alt+D, its text dropped",
       {KeyDown(SDL_SCANCODE_D, SDLK_d, KMOD_LALT), Text("d"), KeyUp(SDL_SCANCODE_D, SDLK_d)},
       {0, 32}},
      {"Alt+Q", {KeyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_LALT)}, {0, 16}},
      {"Alt+M", {KeyDown(SDL_SCANCODE_M, SDLK_m, KMOD_RALT)}, {0, 50}},
      {"a letter comes once, as text",
       {KeyDown(SDL_SCANCODE_A, SDLK_a), Text("a"), KeyUp(SDL_SCANCODE_A, SDLK_a)},
       {'a'}},
      {"AltGr types its character",
       {KeyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_MODE | KMOD_RALT), Text("@")},
       {'@'}},
      {"text in code page 850", {Text("\xC3\xA9\xC3\xBC\xC3\x9F")}, {0x82, 0x81, 0xE1}},
      {"characters the code page lacks are dropped",
       {Text("x\xE2\x82\xAC"
             "y")},
       {'x', 'y'}},
      {"a held key repeats",
       {KeyDown(SDL_SCANCODE_UP, SDLK_UP), KeyDown(SDL_SCANCODE_UP, SDLK_UP)},
       {0, 72, 0, 72}},
      {"Alt+Enter is the window's own", {KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)}, {}},
      {"the Menu key is Shift+F10", {KeyDown(SDL_SCANCODE_APPLICATION, SDLK_APPLICATION)}, {0, 93}},
      {"Shift+F10", {KeyDown(SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT)}, {0, 93}},
      {"Shift+F1", {KeyDown(SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT)}, {0, 84}},
      {"F2", {KeyDown(SDL_SCANCODE_F2, SDLK_F2)}, {0, 60}},
      {"Alt+Left, the way back", {KeyDown(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LALT)}, {0, 155}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysAfter(c.events), c.keys) << c.what;
}

SDL_Event PadButton(Uint8 button, bool down = true) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = button;
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event PadAxis(Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

TEST_F(WindowBackendTest, APadsPressesComeAsTheKeysTheyStandFor) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<int> keys;
  } cases[] = {
      {"d-pad up",
       {PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP), PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false)},
       {0, 72}},
      {"d-pad down",
       {PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
        PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false)},
       {0, 80}},
      {"d-pad left",
       {PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
        PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false)},
       {0, 75}},
      {"d-pad right",
       {PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
        PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false)},
       {0, 77}},
      {"A is Enter", {PadButton(SDL_CONTROLLER_BUTTON_A)}, {13}},
      {"B is Esc", {PadButton(SDL_CONTROLLER_BUTTON_B)}, {27}},
      {"Start is Shift+F10", {PadButton(SDL_CONTROLLER_BUTTON_START)}, {0, 93}},
      {"Back is Alt+Left", {PadButton(SDL_CONTROLLER_BUTTON_BACK)}, {0, 155}},
      {"a release gives nothing", {PadButton(SDL_CONTROLLER_BUTTON_A, false)}, {}},
      {"other buttons give nothing", {PadButton(SDL_CONTROLLER_BUTTON_X)}, {}},
      {"the stick pushed right",
       {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0)},
       {0, 77}},
      {"the stick pushed up",
       {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000), PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0)},
       {0, 72}},
      {"inside the dead zone nothing",
       {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 9000), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0)},
       {}},
      {"a stick held near its edge gives one step",
       {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 17000), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 15000),
        PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 17000), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0)},
       {0, 77}},
      {"the right stick moves nothing",
       {PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 30000), PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0)},
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysAfter(c.events), c.keys) << c.what;
}

// A direction held on the d-pad or the stick goes on stepping as a held key does; a button
// pressed once gives one key.
TEST_F(WindowBackendTest, AHeldPadDirectionRepeats) {
  struct Case {
    const char* what;
    SDL_Event press;
    std::vector<int> step;
  } cases[] = {
      {"d-pad", PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN), {0, 80}},
      {"stick", PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000), {0, 75}},
  };
  for (const Case& c : cases) {
    state_.keys.clear();
    Push({c.press});
    // Three steps come within the repeat delay and two intervals; the bound is generous.
    const Uint64 giveUp = SDL_GetTicks64() + 5000;
    while (state_.keys.size() < 3 * c.step.size() && SDL_GetTicks64() < giveUp)
      backend_->Poll(state_);
    std::vector<int> three;
    for (int i = 0; i < 3; ++i) three.insert(three.end(), c.step.begin(), c.step.end());
    EXPECT_EQ(std::vector<int>(state_.keys.begin(),
                               state_.keys.begin() + std::min(state_.keys.size(), three.size())),
              three)
        << c.what;
    // Let go, it stops.
    Push(
        {PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0)});
    backend_->Poll(state_);
  }
}

// A pad plugged in while the window is open is taken at once, and one unplugged goes.
TEST_F(WindowBackendTest, APadPluggedInLaterDrivesTheProgram) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  int index = -1;
  SDL_Joystick* pad = AttachVirtualPad(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  // The window takes the pad in with the event that announces it.
  for (int i = 0; i < 5; ++i) backend_->Poll(state_);
  auto press = [&](SDL_GameControllerButton b) {
    state_.keys.clear();
    SDL_JoystickSetVirtualButton(pad, b, SDL_PRESSED);
    for (int i = 0; i < 20 && state_.keys.empty(); ++i) backend_->Poll(state_);
    SDL_JoystickSetVirtualButton(pad, b, SDL_RELEASED);
    backend_->Poll(state_);
    return std::vector<int>(state_.keys.begin(), state_.keys.end());
  };
  EXPECT_EQ(press(SDL_CONTROLLER_BUTTON_A), std::vector<int>{13});
  EXPECT_EQ(press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), (std::vector<int>{0, 77}));
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  backend_->Poll(state_);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
}

TEST_F(WindowBackendTest, AQuickClickIsSeenAsAPressThenAReleaseInOrder) {
  Push({Motion(200, 100), Button(true, 210, 110), Button(false, 250, 150), Motion(300, 300)});
  backend_->Poll(state_);
  EXPECT_NE(state_.buttons, 0) << "the press must reach the program";
  EXPECT_EQ(state_.x, 210);
  EXPECT_EQ(state_.y, 110);
  Uint64 pressSeen = SDL_GetTicks64();
  Uint64 giveUp = pressSeen + 5000;
  while (state_.buttons != 0 && SDL_GetTicks64() < giveUp) backend_->Poll(state_);
  EXPECT_EQ(state_.buttons, 0);
  EXPECT_GE(SDL_GetTicks64() - pressSeen, 30u) << "the press is held for the shortest hold";
  // The release is seen where the button came up: the program judges the click there.
  EXPECT_EQ(state_.x, 250);
  EXPECT_EQ(state_.y, 150);
  // Events after the release were held back with it and come with the next poll, in order.
  backend_->Poll(state_);
  EXPECT_EQ(state_.x, 300);
  EXPECT_EQ(state_.y, 300);
}

// A hand that clicks and moves on at once: the poll that shows a release shows it where the
// button came up, and the motion behind it in the same queue comes with the next poll.
TEST_F(WindowBackendTest, AReleaseIsSeenWhereTheButtonCameUpThoughThePointerMovesOnAtOnce) {
  Push({Button(true, 40, 40)});
  backend_->Poll(state_);
  ASSERT_NE(state_.buttons, 0);
  SDL_Delay(40);  // longer than the shortest hold, so the release is not held back
  Push({Button(false, 42, 41), Motion(400, 300), Motion(500, 350)});
  backend_->Poll(state_);
  EXPECT_EQ(state_.buttons, 0);
  EXPECT_EQ(state_.x, 42);
  EXPECT_EQ(state_.y, 41);
  backend_->Poll(state_);
  EXPECT_EQ(state_.x, 500);
  EXPECT_EQ(state_.y, 350);
}

TEST_F(WindowBackendTest, ALongerPressIsReleasedWhenItEnds) {
  Push({Button(true, 10, 10, SDL_BUTTON_RIGHT)});
  backend_->Poll(state_);
  EXPECT_NE(state_.buttons, 0) << "any button counts";
  SDL_Delay(40);
  Push({Button(false, 10, 10, SDL_BUTTON_RIGHT)});
  backend_->Poll(state_);
  EXPECT_EQ(state_.buttons, 0);
}

// Blocks of 2 x 2 pixels in colours that change from block to block, so that a window pixel
// tells which framebuffer pixels it shows.
int PatternColour(int x, int y) { return (x / 2 + 3 * (y / 2)) % 15 + 1; }

int PaletteIndexOf(uint32_t rgb) {
  for (int c = 0; c < 16; ++c)
    if (PaletteRgb(c) == rgb) return c;
  return -1;
}

// A window of any size shows the picture as large as 4:3 allows, centred between black bars.
// At a whole multiple every framebuffer pixel is a square block of one colour; at any other
// size the picture is smoothed, but only where two blocks of the largest whole multiple meet,
// so an edge is never wider than the stretch from that multiple to the window can make it.
// Every window position maps back to the framebuffer pixel shown there.
TEST_F(WindowBackendTest, AnyWindowSizeIsFilledAsFarAs4To3AllowsAndPointsMapBack) {
  struct Case {
    int w, h;          // the window
    int x, y, pw, ph;  // the picture in it
    int scale;         // its whole multiple, or 0
  } cases[] = {
      {1280, 960, 0, 0, 1280, 960, 2},    {1400, 1000, 33, 0, 1333, 1000, 0},
      {1000, 700, 33, 0, 933, 700, 0},    {1920, 1080, 240, 0, 1440, 1080, 0},
      {1300, 1500, 0, 262, 1300, 975, 0}, {2000, 1440, 40, 0, 1920, 1440, 3},
  };
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      SetFillStyle(1, PatternColour(x, y));
      Bar(x, y, x, y);
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(window_, c.w, c.h);
    backend_->Poll(state_);
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    ASSERT_EQ(s->w, c.w);
    ASSERT_EQ(s->h, c.h);
    // Black round the picture, and the picture's corners at the window's edges or the bars'.
    for (int y = 0; y < c.h; y += 5) {
      if (c.x > 0) {
        EXPECT_EQ(SurfaceRgb(c.x - 1, y), 0u) << y;
        EXPECT_EQ(SurfaceRgb(c.x + c.pw, y), 0u) << y;
      }
    }
    for (int x = 0; x < c.w; x += 5) {
      if (c.y > 0) {
        EXPECT_EQ(SurfaceRgb(x, c.y - 1), 0u) << x;
        EXPECT_EQ(SurfaceRgb(x, c.y + c.ph), 0u) << x;
      }
    }
    EXPECT_EQ(SurfaceRgb(c.x, c.y), PaletteRgb(PatternColour(0, 0)));
    EXPECT_EQ(SurfaceRgb(c.x + c.pw - 1, c.y + c.ph - 1), PaletteRgb(PatternColour(639, 479)));

    if (c.scale > 0) {
      // Pixel-exact: each window pixel is the framebuffer pixel of its block.
      int wrong = 0;
      for (int y = 0; y < c.ph; ++y)
        for (int x = 0; x < c.pw; ++x)
          wrong +=
              SurfaceRgb(c.x + x, c.y + y) != PaletteRgb(PatternColour(x / c.scale, y / c.scale));
      EXPECT_EQ(wrong, 0);
    } else {
      // Along a row, between two runs of block colours, at most as many mixed pixels as the
      // stretch from the largest whole multiple spans; and there are mixed pixels.
      const int k = std::max(1, c.pw / 640);
      const int widest = (c.pw + 640 * k - 1) / (640 * k);
      int mixed = 0, run = 0, longest = 0;
      // Rows of no mixing from above or below: the same as the row below (mixed rows differ
      // from row to row).
      auto sameRows = [&](int y0, int y1) {
        for (int x = c.x; x < c.x + c.pw; ++x)
          if (SurfaceRgb(x, y0) != SurfaceRgb(x, y1)) return false;
        return true;
      };
      for (int y = c.y; y + 1 < c.y + c.ph; y += 13) {
        if (!sameRows(y, y + 1)) continue;
        run = 0;
        for (int x = c.x; x < c.x + c.pw; ++x) {
          if (PaletteIndexOf(SurfaceRgb(x, y)) < 0) {
            ++mixed;
            longest = std::max(longest, ++run);
          } else {
            run = 0;
          }
        }
      }
      EXPECT_GT(mixed, 0) << "no smoothing";
      EXPECT_LE(longest, widest) << "edges wider than sharp scaling makes them";
    }

    // A position that shows a block's own colour (as a neighbour across and one above or
    // below do: mixed pixels differ from pixel to pixel) maps to a framebuffer pixel of that
    // colour, and positions on the bars and past the corners clamp to the screen.
    int wrong = 0, checked = 0;
    for (int wy = c.y + 1; wy < c.y + c.ph - 1; wy += 7)
      for (int wx = c.x + 1; wx < c.x + c.pw - 1; wx += 5) {
        const uint32_t rgb = SurfaceRgb(wx, wy);
        const int shown = PaletteIndexOf(rgb);
        if (shown < 0 || (rgb != SurfaceRgb(wx - 1, wy) && rgb != SurfaceRgb(wx + 1, wy)) ||
            (rgb != SurfaceRgb(wx, wy - 1) && rgb != SurfaceRgb(wx, wy + 1)))
          continue;
        Push({Motion(wx, wy)});
        backend_->Poll(state_);
        ++checked;
        wrong += shown != PatternColour(state_.x, state_.y);
      }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(wrong, 0) << "positions that map to another pixel than the one they show";
    struct Clamp {
      int wx, wy, x, y;
    } clamps[] = {{0, 0, 0, 0},
                  {c.x, c.y, 0, 0},
                  {c.x + c.pw - 1, c.y + c.ph - 1, 639, 479},
                  {c.w - 1, c.h - 1, 639, 479}};
    for (const Clamp& m : clamps) {
      Push({Motion(m.wx, m.wy)});
      backend_->Poll(state_);
      EXPECT_EQ(state_.x, m.x) << m.wx << "," << m.wy;
      EXPECT_EQ(state_.y, m.y) << m.wx << "," << m.wy;
    }

    // A later change shows where its pixel is, without losing what was there.
    SetFillStyle(1, 0);
    Bar(300, 200, 309, 209);
    backend_->Poll(state_);
    EXPECT_EQ(SurfaceRgb(c.x + c.pw * 305 / 640, c.y + c.ph * 205 / 480), 0u);
    EXPECT_EQ(SurfaceRgb(c.x, c.y), PaletteRgb(PatternColour(0, 0)));
    EXPECT_EQ(SurfaceRgb(c.x + c.pw - 1, c.y + c.ph - 1), PaletteRgb(PatternColour(639, 479)));
    for (int y = 200; y < 210; ++y)
      for (int x = 300; x < 310; ++x) {
        SetFillStyle(1, PatternColour(x, y));
        Bar(x, y, x, y);
      }
    backend_->Poll(state_);
  }
}

TEST_F(WindowBackendTest, AltEnterTogglesDesktopFullScreenFilledAsAWindowIs) {
  SetFillStyle(1, 4);
  Bar(0, 0, 0, 0);
  Push({KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)});
  backend_->Poll(state_);
  backend_->Poll(state_);
  EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  ASSERT_EQ(s->w, mode.w);
  // The screen filled as far as 4:3 allows, as a window of its size is.
  int pw = mode.w * 3 <= mode.h * 4 ? mode.w : mode.h * 4 / 3;
  int ph = pw * 3 / 4;
  int ox = (mode.w - pw) / 2, oy = (mode.h - ph) / 2;
  EXPECT_EQ(SurfaceRgb(ox, oy), PaletteRgb(4));
  if (ox > 0) {
    EXPECT_EQ(SurfaceRgb(ox - 1, oy), 0u);
  }
  Push({Motion(ox + 21 * pw / 1280, oy + 41 * ph / 960)});
  backend_->Poll(state_);
  EXPECT_EQ(state_.x, 10);
  EXPECT_EQ(state_.y, 20);

  Push({KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)});
  backend_->Poll(state_);
  backend_->Poll(state_);
  EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(WindowBackendTest, ClosingTheWindowAsksTheProgramToEnd) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push({quit});
  backend_->Poll(state_);
  EXPECT_EQ(state_.stop, InputStop::WindowClosed);

  state_.stop = InputStop::None;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(window_);
  Push({close});
  backend_->Delay(state_, 5);
  EXPECT_EQ(state_.stop, InputStop::WindowClosed) << "a delay takes in the close as well";
}

TEST_F(WindowBackendTest, BeepsWithoutAnAudioDeviceAreSilentWaits) {
  setenv("SDL_AUDIODRIVER", "none-such", 1);
  Uint64 t0 = SDL_GetTicks64();
  backend_->Beep(state_, 440, 20);
  EXPECT_GE(SDL_GetTicks64() - t0, 20u);
  unsetenv("SDL_AUDIODRIVER");
}

// An event the window system sends later, from another thread, and again every afterMs, so
// that a poll that sleeps until the next event comes back; fired tells whether it has come.
class LaterEvent {
 public:
  explicit LaterEvent(Uint32 afterMs, SDL_Event event = UserEvent()) : event_(event) {
    SDL_InitSubSystem(SDL_INIT_TIMER);
    timer_ = SDL_AddTimer(afterMs, &Fire, this);
  }
  ~LaterEvent() {
    SDL_RemoveTimer(timer_);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
  }
  bool fired() { return SDL_AtomicGet(&fired_) != 0; }

 private:
  static SDL_Event UserEvent() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    return e;
  }
  static Uint32 Fire(Uint32 interval, void* param) {
    auto* self = static_cast<LaterEvent*>(param);
    SDL_AtomicSet(&self->fired_, 1);
    SDL_PushEvent(&self->event_);
    return interval;
  }
  SDL_Event event_;
  SDL_TimerID timer_ = 0;
  SDL_atomic_t fired_{};
};

// Polls that find nothing new until the backend sleeps in one until the next event; true
// when it did. Right after use its waits are short, for a quarter of a second: a backend
// that never sleeps longer makes many more polls before the event than one that does.
bool PollUntilItSleeps(InputBackend& backend, InputState& state) {
  LaterEvent wake(800);
  int polls = 0;
  while (polls < 1000 && !wake.fired()) {
    backend.Poll(state);
    ++polls;
  }
  EXPECT_LT(polls, 120) << "the polls never slept until the event";
  return wake.fired() && polls < 120;
}

TEST_F(WindowBackendTest, AWaitingProgramsPollSleepsUntilTheNextEvent) {
  EXPECT_TRUE(PollUntilItSleeps(*backend_, state_));
  EXPECT_TRUE(PollUntilItSleeps(*backend_, state_)) << "an event that changes nothing";
}

// The main loop asks whether a key is waiting, then whether a button is down: a press that
// wakes the first query must still be down for the second, however long the next event (here
// the release) takes.
TEST_F(WindowBackendTest, APressThatWakesOneQueryReachesTheNext) {
  ASSERT_TRUE(PollUntilItSleeps(*backend_, state_));
  Push({Motion(100, 100), Button(true, 100, 100)});
  LaterEvent release(200, Button(false, 100, 100));
  backend_->Poll(state_);  // is a key waiting?
  EXPECT_NE(state_.buttons, 0);
  backend_->Poll(state_);  // is a button down?
  EXPECT_NE(state_.buttons, 0) << "the press was lost to the second query";
  EXPECT_FALSE(release.fired()) << "the second query slept";
}

// A loop waiting for a time of its own (a held button's repeats) reads the clock or delays
// between its polls; those polls come back without any event.
TEST_F(WindowBackendTest, PollsOfALoopWaitingForATimeComeBackWithoutEvents) {
  for (bool byClock : {true, false}) {
    SCOPED_TRACE(byClock ? "reading the clock" : "delaying");
    ASSERT_TRUE(PollUntilItSleeps(*backend_, state_));
    LaterEvent later(500);
    for (int i = 0; i < 10; ++i) {
      if (byClock)
        backend_->TimeOfDayMs();
      else
        backend_->Delay(state_, 1);
      backend_->Poll(state_);
    }
    EXPECT_FALSE(later.fired()) << "a poll slept until the next event";
  }
}

}  // namespace

namespace {

TEST(WindowBackend, NoDisplayMeansNoWindowBackend) {
  setenv("SDL_VIDEODRIVER", "none-such", 1);
  EXPECT_EQ(OpenWindowBackend(), nullptr);
  unsetenv("SDL_VIDEODRIVER");
}

// SDL would open these without any display, and the program would then wait for input on a
// screen nobody sees.
TEST(WindowBackend, DriversThatShowNoWindowAreNeverTaken) {
  for (const char* driver : {"dummy", "offscreen", "DUMMY", "evdev,dummy"}) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    EXPECT_EQ(OpenWindowBackend(), nullptr) << driver;
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
