// A game controller on the real window, on a private X display: SDL's virtual joystick stands
// in for a pad plugged in while the window waits.

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/graph.h"
// Last: Xlib's macros (None among them) would otherwise rename what the headers above declare.
#include "support/virtual_pad.h"
#include "window/x11_session.h"
#undef None

namespace {

// Sets an environment variable for the scope of a test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace

// The window waits for the window system's own events; a pad's come by SDL's polling, and
// the wait must look for them too. Should it not, the poll sleeps until the guard closes
// the window after ten seconds, and the press is seen only then.
TEST(PadWindow, APadPluggedInWhileTheWindowWaitsIsAnsweredAtOnce) {
  if (!x11::Installed(x11::kXvfb)) GTEST_SKIP() << "Xvfb is not installed";
  x11::Server server;
  ASSERT_TRUE(server.Start()) << server.error();
  ScopedEnv display("DISPLAY", server.display());
  // No window manager gives the window the keyboard focus, which SDL asks of pad events.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  InitGraphWithoutInput();
  std::unique_ptr<InputBackend> backend = OpenWindowBackendOnDriver("x11");
  ASSERT_NE(backend, nullptr) << SDL_GetError();
  const unsigned long xid = server.FindWindow("ZORPLEX", 5000);
  ASSERT_NE(xid, 0u);

  std::mutex m;
  std::condition_variable done;
  bool finished = false;
  std::thread guard([&] {
    std::unique_lock<std::mutex> lock(m);
    if (!done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; }))
      server.RequestClose(xid);
  });

  InputState state;
  // Fewer polls than put a waiting window to sleep: without a pad it sleeps until an event.
  for (int i = 0; i < 3; ++i) backend->Poll(state);

  int index = -1;
  SDL_Joystick* pad = AttachVirtualPad(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  // Polls enough to take in the pad and to fall asleep again.
  for (int i = 0; i < 20 && state.stop == InputStop::None; ++i) backend->Poll(state);

  std::vector<std::pair<Uint8, std::vector<int>>> presses = {
      {SDL_CONTROLLER_BUTTON_A, {13}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0, 80}},
      {SDL_CONTROLLER_BUTTON_START, {0, 93}},
  };
  for (const auto& [button, keys] : presses) {
    // A window in use sleeps only a few milliseconds; one left alone for longer sleeps until
    // something comes. Its polls go on while it rests.
    const Uint64 restUntil = SDL_GetTicks64() + 400;
    while (SDL_GetTicks64() < restUntil && state.stop == InputStop::None) backend->Poll(state);
    state.keys.clear();
    SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
    while (state.keys.empty() && state.stop == InputStop::None) backend->Poll(state);
    SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
    EXPECT_EQ(std::vector<int>(state.keys.begin(), state.keys.end()), keys);
    EXPECT_EQ(state.stop, InputStop::None)
        << "the press was seen only when the guard woke the poll";
  }
  {
    std::lock_guard<std::mutex> lock(m);
    finished = true;
  }
  done.notify_all();
  guard.join();
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  backend.reset();
  CloseGraph();
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
}
