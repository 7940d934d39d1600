// The window: how long the shell takes from start to its first frame on an X display,
// against the least an SDL program does; what an idle screen, menu, prompt and viewer cost;
// how soon a pointer motion shows on the screen; and what presenting a
// changed frame costs, with the backend's own scaling against SDL's scaled blit.

#include <SDL.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/graph.h"
#include "support/desktop_fixture.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "window/x11_session.h"

namespace {

using Clock = std::chrono::steady_clock;

x11::Server* Display() {
  static std::unique_ptr<x11::Server> server = [] {
    auto s = std::make_unique<x11::Server>();
    if (!x11::Installed(x11::kXvfb) || !s->Start()) s.reset();
    return s;
  }();
  return server.get();
}

// The shell under test: ZORPLEX1_PATH in the environment names another build (an older one,
// to compare), else the one built beside the benchmarks.
std::string ShellPath() {
  if (const char* p = std::getenv("ZORPLEX1_PATH")) return p;
  return ZORPLEX1_PATH;
}

// The command interpreter of the chain, whose shell lies beside it: ZCMD_PATH in the
// environment names another build.
std::string ZcmdPath() {
  if (const char* p = std::getenv("ZCMD_PATH")) return p;
  return ZCMD_PATH;
}

// The minimal SDL program is built beside the shell.
std::string MinimalSdlPath() {
  if (const char* p = std::getenv("MINIMAL_SDL_PATH")) return p;
  std::string shell = ZORPLEX1_PATH;
  return shell.substr(0, shell.find_last_of('/') + 1) + "minimal_sdl";
}

// Both first frames are this red where the probe looks.
constexpr uint32_t kProbeColour = 0xAA0000;

// Starts the program and waits until the screen pixel (x, y) shows the probe colour: the
// first frame is up. Seconds taken, or a negative number on failure.
double TimeToFirstFrame(x11::Server& display, x11::Child& child, const std::string& program,
                        const std::string& dir, int x, int y, std::vector<std::string> env = {}) {
  auto start = Clock::now();
  env.push_back("DISPLAY=" + display.display());
  if (!child.Start(program, {}, dir, env, {"ZORPLEX_SCRIPT", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"},
                   "/dev/null", "/dev/null"))
    return -1;
  while (Clock::now() - start < std::chrono::seconds(10)) {
    x11::Shot s = display.Screenshot(x, y, 1, 1);
    if (!s.rgb.empty() && s.rgb[0] == kProbeColour)
      return std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return -1;
}

// The Quit button's face: red on the shell's first screen, at scale 2 on a 1280 x 1024
// display; the minimal program's window covers the same pixel.
constexpr int kProbeX = 2 * 575 + 1;
constexpr int kProbeY = 32 + 2 * 84 + 1;

// The peak resident memory of a running process, in KiB (VmHWM), or 0.
long PeakKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Starts the program once and measures its first frame; the time in seconds, or < 0.
// peakKib gets the process's peak memory up to its first frame.
double OneStart(x11::Server& display, const std::string& program, const std::string& dir,
                long* peakKib = nullptr) {
  x11::Child child;
  double s = TimeToFirstFrame(display, child, program, dir, kProbeX, kProbeY);
  if (peakKib != nullptr) *peakKib = child.pid > 0 ? PeakKib(child.pid) : 0;
  child.Stop();
  // The next run must not see this run's last frame.
  while (display.Screenshot(kProbeX, kProbeY, 1, 1).rgb.at(0) == kProbeColour)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The shell and the minimal program take turns, so a busy machine weighs on both alike. The
// shell starts on a new first screen (no startup.dat), or on a first screen saved without an
// Applications button, as every run of the chain starts once the screen is the user's own.
void StartUpToFirstFrame(benchmark::State& state, bool savedScreen) {
  x11::Server* display = Display();
  if (display == nullptr) return state.SkipWithError("no Xvfb");
  std::string minimal = MinimalSdlPath();
  if (access(minimal.c_str(), X_OK) != 0)
    return state.SkipWithError(("missing " + minimal).c_str());
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  if (savedScreen)
    harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(fixtures::StandardButtons()));
  std::vector<double> shell, least, shellKib, leastKib;
  for (auto _ : state) {
    long ka = 0, kb = 0;
    double a = OneStart(*display, ShellPath(), dir.path(), &ka);
    double b = OneStart(*display, minimal, dir.path(), &kb);
    if (a < 0 || b < 0) return state.SkipWithError("no first frame");
    shell.push_back(a);
    least.push_back(b);
    shellKib.push_back(static_cast<double>(ka));
    leastKib.push_back(static_cast<double>(kb));
    state.SetIterationTime(a);
  }
  state.counters["shell_ms"] = 1000 * Median(shell);
  state.counters["minimal_sdl_ms"] = 1000 * Median(least);
  state.counters["ratio"] = Median(shell) / Median(least);
  state.counters["shell_peak_kib"] = Median(shellKib);
  state.counters["minimal_peak_kib"] = Median(leastKib);
  state.counters["memory_ratio"] = Median(shellKib) / Median(leastKib);
}
void BM_StartUpToFirstFrame(benchmark::State& state) { StartUpToFirstFrame(state, false); }
void BM_StartUpToFirstFrame_SavedScreen(benchmark::State& state) {
  StartUpToFirstFrame(state, true);
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToFirstFrame_SavedScreen)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// What a process has used so far over all its threads: CPU seconds and the times it went to
// sleep or was put off the CPU (each a wake-up later).
struct Usage {
  double cpuSeconds = 0;
  long switches = 0;
};

Usage UsageOf(pid_t pid) {
  Usage u;
  std::string task = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& t : std::filesystem::directory_iterator(task, ec)) {
    std::ifstream sched(t.path() / "schedstat");
    double ns = 0;
    if (sched >> ns) u.cpuSeconds += ns / 1e9;
    std::ifstream status(t.path() / "status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        u.switches += std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
  }
  return u;
}

// XTest input on the private display, as xdotool gives it, without starting a process each
// time; libXtst comes with the window system.
struct FakeInput {
  void* lib = nullptr;
  ::Display* dpy = nullptr;
  int (*Motion)(::Display*, int, int, int, unsigned long) = nullptr;
  int (*Button)(::Display*, unsigned, Bool, unsigned long) = nullptr;
  int (*Key)(::Display*, unsigned, Bool, unsigned long) = nullptr;
  KeyCode (*KeysymToKeycode)(::Display*, KeySym) = nullptr;
  int (*Flush)(::Display*) = nullptr;

  explicit FakeInput(const std::string& display) {
    lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    void* x = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr || x == nullptr || !x11::Lib().Load()) return;
    Motion = reinterpret_cast<decltype(Motion)>(dlsym(lib, "XTestFakeMotionEvent"));
    Button = reinterpret_cast<decltype(Button)>(dlsym(lib, "XTestFakeButtonEvent"));
    Key = reinterpret_cast<decltype(Key)>(dlsym(lib, "XTestFakeKeyEvent"));
    KeysymToKeycode = reinterpret_cast<decltype(KeysymToKeycode)>(dlsym(x, "XKeysymToKeycode"));
    Flush = reinterpret_cast<decltype(Flush)>(dlsym(x, "XFlush"));
    if (Motion && Button && Key && KeysymToKeycode && Flush)
      dpy = x11::Lib().OpenDisplay(display.c_str());
  }
  ~FakeInput() {
    if (dpy != nullptr) x11::Lib().CloseDisplay(dpy);
  }
  bool ok() const { return dpy != nullptr; }
  // Screen pixels of the display.
  void MoveTo(int x, int y) {
    Motion(dpy, 0, x, y, 0);
    Flush(dpy);
  }
  void Press(bool down) {
    Button(dpy, 1, down ? True : False, 0);
    Flush(dpy);
  }
  void Click(int x, int y) {
    MoveTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Press(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    Press(false);
  }
  void Type(KeySym sym) {
    KeyCode code = KeysymToKeycode(dpy, sym);
    Key(dpy, code, True, 0);
    Key(dpy, code, False, 0);
    Flush(dpy);
  }
};

// The display pixel of a virtual point of the shell's screen (scale 2, below a 32-pixel bar).
int DisplayX(int v) { return 2 * harness::Sx(v) + 1; }
int DisplayY(int v) { return 32 + 2 * harness::Sy(v) + 1; }

// A screen with a file to show and to edit, and a red button to drag; with apps, a button that
// shows the desktop's applications too.
void WriteIdleScreen(const std::string& dir, bool apps = false) {
  fixtures::WriteLoopBatchFiles(dir);
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(fixtures::Button("showfile", 100, 400, 250, 500, "Show", 2, 15, "notes.txt"));
  slots.push_back(fixtures::Button("noaction", 400, 600, 500, 650, "", 4, 4));
  slots.push_back(fixtures::Button("editfile", 750, 850, 900, 950, "Edit", 2, 15, "notes.txt"));
  if (apps) slots.push_back(fixtures::Button("appsbutton", 700, 400, 850, 500, "Apps", 11, 0, ""));
  harness::WriteFile(dir + "/startup.dat", fixtures::ScreenFile(slots));
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " of the notes\r\n";
  harness::WriteFile(dir + "/notes.txt", text);
}

enum class IdleIn { Screen, Menu, Prompt, Viewer, Editor, Applications };

// The shell showing its screen, a menu, the prompt, the viewer or the editor waiting for a key
// or a click on the text, with nobody at the machine,
// for 5 seconds: the share of one core it uses and how often it wakes.
void BM_Idle(benchmark::State& state, IdleIn where) {
  x11::Server* display = Display();
  if (display == nullptr) return state.SkipWithError("no Xvfb");
  FakeInput input(display->display());
  if (!input.ok()) return state.SkipWithError("no XTest");
  harness::TempDir dir;
  WriteIdleScreen(dir.path(), where == IdleIn::Applications);
  // The applications of a desktop of the bench's own, as the tests have it: no session bus.
  harness::TempDir root;
  desktop_fixture::Desktop desk(root.path());
  for (const char* category : {"Game", "Office", "Utility"})
    desk.Entry(
        std::string(category) + ".desktop",
        std::string("Name=") + category + "\nCategories=" + category + ";\nExec=/bin/true\n");
  std::vector<std::string> env;
  if (where == IdleIn::Applications) env = desk.Env();
  env.erase(std::remove(env.begin(), env.end(), "DISPLAY="), env.end());
  double percent = 0, wakeups = 0;
  for (auto _ : state) {
    x11::Child child;
    if (TimeToFirstFrame(*display, child, ShellPath(), dir.path(), kProbeX, kProbeY, env) < 0)
      return state.SkipWithError("no first frame");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    switch (where) {
      case IdleIn::Screen:
        break;
      case IdleIn::Menu:
        input.Click(DisplayX(550), DisplayY(175));  // Help
        break;
      case IdleIn::Prompt:
        input.MoveTo(DisplayX(700), DisplayY(800));
        input.Type(XK_a);
        break;
      case IdleIn::Viewer:
        input.Click(DisplayX(175), DisplayY(450));
        break;
      case IdleIn::Editor:
        input.Click(DisplayX(825), DisplayY(900));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        input.Click(DisplayX(300), DisplayY(300));
        break;
      case IdleIn::Applications:
        // The screen of categories, with the desktop module loaded and GIO watching.
        input.Click(DisplayX(775), DisplayY(450));
        break;
    }
    // The screen of applications is saved once it is built.
    for (auto t0 = Clock::now(); where == IdleIn::Applications &&
                                 !harness::Exists(dir / "tmp.dat") &&
                                 Clock::now() - t0 < std::chrono::seconds(10);)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The pointer rests away from what it opened, as a hand leaves the mouse.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // ZORPLEX_BENCH_SHOTS names a folder for a picture of what the shell shows, to check.
    if (const char* shots = std::getenv("ZORPLEX_BENCH_SHOTS")) {
      x11::Shot s = display->Screenshot(0, 32, 1280, 960);
      harness::Image img{s.width, s.height, s.rgb};
      harness::SavePng(
          std::string(shots) + "/idle" + std::to_string(static_cast<int>(where)) + ".png", img);
    }
    Usage before = UsageOf(child.pid);
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    Usage after = UsageOf(child.pid);
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    double used = after.cpuSeconds - before.cpuSeconds;
    percent = 100.0 * used / wall;
    wakeups = static_cast<double>(after.switches - before.switches) / wall;
    bool running = child.Running();
    child.Stop();
    if (!running) return state.SkipWithError("the shell ended");
    state.SetIterationTime(used);
  }
  state.counters["cpu_percent_of_one_core"] = percent;
  state.counters["wakeups_per_second"] = wakeups;
}
BENCHMARK_CAPTURE(BM_Idle, Screen, IdleIn::Screen)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Idle, Menu, IdleIn::Menu)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Idle, Prompt, IdleIn::Prompt)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Idle, Viewer, IdleIn::Viewer)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Idle, Editor, IdleIn::Editor)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Idle, Applications, IdleIn::Applications)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// From an XTest motion to the frame that shows what follows the pointer: a button dragged
// with the mouse button held, its top left corner at the pointer. Each move comes after a
// pause, so the shell has gone idle in between.
void BM_PointerToFrame(benchmark::State& state) {
  x11::Server* display = Display();
  if (display == nullptr) return state.SkipWithError("no Xvfb");
  FakeInput input(display->display());
  if (!input.ok()) return state.SkipWithError("no XTest");
  harness::TempDir dir;
  WriteIdleScreen(dir.path());
  x11::Child child;
  if (TimeToFirstFrame(*display, child, ShellPath(), dir.path(), kProbeX, kProbeY) < 0)
    return state.SkipWithError("no first frame");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  input.MoveTo(DisplayX(450), DisplayY(625));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  input.Press(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  input.MoveTo(DisplayX(450) + 30, DisplayY(625) + 30);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<double> delays;
  int k = 0;
  for (auto _ : state) {
    // Between two places far enough apart that the button at one does not cover the other.
    int x = k % 2 == 0 ? 300 : 700, y = k % 2 == 0 ? 300 : 500;
    ++k;
    auto t0 = Clock::now();
    input.MoveTo(x, y);
    bool seen = false;
    while (Clock::now() - t0 < std::chrono::seconds(2)) {
      x11::Shot s = display->Screenshot(x + 40, y + 24, 1, 1);
      if (!s.rgb.empty() && s.rgb[0] == kProbeColour) {
        seen = true;
        break;
      }
    }
    if (!seen) {
      input.Press(false);
      return state.SkipWithError("the dragged button did not follow");
    }
    double d = std::chrono::duration<double>(Clock::now() - t0).count();
    delays.push_back(d);
    state.SetIterationTime(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  input.Press(false);
  state.counters["median_ms"] = 1000 * Median(delays);
  std::sort(delays.begin(), delays.end());
  state.counters["p90_ms"] = delays.empty() ? 0 : 1000 * delays[delays.size() * 9 / 10];
}
BENCHMARK(BM_PointerToFrame)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// From an XTest key to the frame that shows it: at the prompt, a letter typed and taken back
// again, each after a pause in which the shell has gone idle.
void BM_KeyToFrame(benchmark::State& state) {
  x11::Server* display = Display();
  if (display == nullptr) return state.SkipWithError("no Xvfb");
  FakeInput input(display->display());
  if (!input.ok()) return state.SkipWithError("no XTest");
  harness::TempDir dir;
  WriteIdleScreen(dir.path());
  x11::Child child;
  if (TimeToFirstFrame(*display, child, ShellPath(), dir.path(), kProbeX, kProbeY) < 0)
    return state.SkipWithError("no first frame");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  input.MoveTo(DisplayX(700), DisplayY(800));
  input.Type(XK_a);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The prompt's line at the bottom of the screen.
  auto line = [&] { return display->Screenshot(0, 32 + 2 * 448, 1280, 32).rgb; };
  std::vector<uint32_t> shown = line();
  std::vector<double> delays;
  int k = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    input.Type(k++ % 2 == 0 ? XK_x : XK_BackSpace);
    bool seen = false;
    while (Clock::now() - t0 < std::chrono::seconds(2)) {
      std::vector<uint32_t> now = line();
      if (!now.empty() && now != shown) {
        shown = now;
        seen = true;
        break;
      }
    }
    if (!seen) return state.SkipWithError("the key did not show");
    double d = std::chrono::duration<double>(Clock::now() - t0).count();
    delays.push_back(d);
    state.SetIterationTime(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    shown = line();  // the frame settled, with the cursor as it stands
  }
  state.counters["median_ms"] = 1000 * Median(delays);
  std::sort(delays.begin(), delays.end());
  state.counters["p90_ms"] = delays.empty() ? 0 : 1000 * delays[delays.size() * 9 / 10];
}
BENCHMARK(BM_KeyToFrame)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The chain as zorplex.bat starts it: from the first frame of the intro's title to the first
// frame of the first screen, with a key pressed as soon as the title shows, or with none (the
// whole intro).
void BM_IntroToFirstScreen(benchmark::State& state, bool pressKey) {
  x11::Server* display = Display();
  if (display == nullptr) return state.SkipWithError("no Xvfb");
  FakeInput input(display->display());
  if (!input.ok()) return state.SkipWithError("no XTest");
  // The face of the title's largest panel, yellow in the default menu colours.
  const int titleX = DisplayX(130), titleY = DisplayY(400);
  std::vector<double> times;
  for (auto _ : state) {
    harness::TempDir dir;
    fixtures::WriteLoopBatchFiles(dir.path());
    x11::Child chain;
    if (!chain.Start(
            ZcmdPath(), {"/c", "zorplex.bat"}, dir.path(), {"DISPLAY=" + display->display()},
            {"ZORPLEX_SCRIPT", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, "/dev/null", "/dev/null"))
      return state.SkipWithError("the chain did not start");
    auto until = [&](int x, int y, uint32_t rgb, int seconds) {
      auto end = Clock::now() + std::chrono::seconds(seconds);
      while (Clock::now() < end) {
        x11::Shot s = display->Screenshot(x, y, 1, 1);
        if (!s.rgb.empty() && s.rgb[0] == rgb) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      return false;
    };
    if (!until(titleX, titleY, 0xFFFF55, 10)) return state.SkipWithError("no title");
    auto t0 = Clock::now();
    if (pressKey) {
      input.MoveTo(DisplayX(500), DisplayY(500));
      input.Type(XK_x);
    }
    if (!until(kProbeX, kProbeY, kProbeColour, 20)) return state.SkipWithError("no first screen");
    double d = std::chrono::duration<double>(Clock::now() - t0).count();
    times.push_back(d);
    state.SetIterationTime(d);
    display->RequestClose(display->FindWindow("ZORPLEX", 5000));
    if (!chain.Wait(10000)) return state.SkipWithError("the chain did not end");
    while (display->Screenshot(kProbeX, kProbeY, 1, 1).rgb.at(0) == kProbeColour)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  state.counters["median_ms"] = 1000 * Median(times);
}
BENCHMARK_CAPTURE(BM_IntroToFirstScreen, AfterAKey, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IntroToFirstScreen, WholeIntro, false)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// From an XTest press on a button to the frame that shows it pressed, for the first press
// of a run and the presses after it, in the same run: the first must not wait for anything
// that the later ones find done (the sound device above all). Each run starts the shell anew,
// as every hand-off of the chain does.
void BM_FirstClickToFrame(benchmark::State& state) {
  x11::Server* display = Display();
  if (display == nullptr) return state.SkipWithError("no Xvfb");
  FakeInput input(display->display());
  if (!input.ok()) return state.SkipWithError("no XTest");
  harness::TempDir dir;
  WriteIdleScreen(dir.path());
  // The red button that does nothing, away from its change box.
  const int x = DisplayX(430), y = DisplayY(625);
  auto face = [&] { return display->Screenshot(DisplayX(400), DisplayY(600), 200, 100).rgb; };
  // Presses the button and waits for the frame that changes its face; seconds, or < 0.
  auto press = [&] {
    const std::vector<uint32_t> before = face();
    auto t0 = Clock::now();
    input.Press(true);
    while (Clock::now() - t0 < std::chrono::seconds(2))
      if (face() != before) return std::chrono::duration<double>(Clock::now() - t0).count();
    return -1.0;
  };
  std::vector<double> first, later;
  for (auto _ : state) {
    x11::Child child;
    if (TimeToFirstFrame(*display, child, ShellPath(), dir.path(), kProbeX, kProbeY) < 0)
      return state.SkipWithError("no first frame");
    input.MoveTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int k = 0; k < 6; ++k) {
      const double d = press();
      // The release's tone and the plain look again, then a rest as between two clicks.
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      input.Press(false);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      if (d < 0) return state.SkipWithError("the press did not show");
      (k == 0 ? first : later).push_back(d);
    }
    child.Stop();
    state.SetIterationTime(first.back());
  }
  state.counters["first_ms"] = 1000 * Median(first);
  state.counters["later_ms"] = 1000 * Median(later);
  state.counters["ratio"] = Median(first) / Median(later);
  std::sort(first.begin(), first.end());
  state.counters["first_max_ms"] = first.empty() ? 0 : 1000 * first.back();
}
BENCHMARK(BM_FirstClickToFrame)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// Presenting frames that change everywhere, on SDL's dummy display, at scale 2.
struct DummyWindow {
  std::unique_ptr<InputBackend> backend;
  SDL_Window* window = nullptr;
  InputState state;
  explicit DummyWindow(int width = 1280, int height = 960) {
    InitGraphWithoutInput();
    backend = OpenWindowBackendOnDriver("dummy");
    for (Uint32 id = 1; id < 100 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    if (window != nullptr) SDL_SetWindowSize(window, width, height);
    if (backend) backend->Poll(state);
  }
};

void ChangeWholeFrame(int i) {
  SetFillStyle(1, i % 15 + 1);
  Bar(0, 0, 639, 479);
}

void BM_PresentFullFrame_OwnScaling(benchmark::State& state) {
  DummyWindow w;
  if (!w.backend || w.window == nullptr) return state.SkipWithError("no dummy window");
  int i = 0;
  for (auto _ : state) {
    ChangeWholeFrame(i++);
    w.backend->Poll(w.state);
  }
}
BENCHMARK(BM_PresentFullFrame_OwnScaling)->Unit(benchmark::kMicrosecond);

// The same at sizes of no whole multiple, which are scaled sharply and smoothed: a window of
// 1000 x 700 and a full screen of 1920 x 1080.
void BM_PresentFullFrame_Smoothed(benchmark::State& state) {
  DummyWindow w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!w.backend || w.window == nullptr) return state.SkipWithError("no dummy window");
  int i = 0;
  for (auto _ : state) {
    ChangeWholeFrame(i++);
    w.backend->Poll(w.state);
  }
}
BENCHMARK(BM_PresentFullFrame_Smoothed)
    ->Args({1000, 700})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

// A small change at 1920 x 1080.
void BM_PresentSmallChange_Smoothed(benchmark::State& state) {
  DummyWindow w(1920, 1080);
  if (!w.backend || w.window == nullptr) return state.SkipWithError("no dummy window");
  int i = 0;
  for (auto _ : state) {
    SetFillStyle(1, i % 15 + 1);
    Bar(100 + i % 200, 100, 160 + i % 200, 140);
    ++i;
    w.backend->Poll(w.state);
  }
}
BENCHMARK(BM_PresentSmallChange_Smoothed)->Unit(benchmark::kMicrosecond);

// SDL cannot scale while it converts from 8-bit colours, so its way takes two blits: to a
// 32-bit copy of the frame, then scaled into the window.
void BM_PresentFullFrame_SdlBlits(benchmark::State& state) {
  DummyWindow w;
  if (!w.backend || w.window == nullptr) return state.SkipWithError("no dummy window");
  SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(Framebuffer()), 640, 480, 8, 640, SDL_PIXELFORMAT_INDEX8);
  SDL_Color colours[16];
  for (int c = 0; c < 16; ++c) {
    uint32_t rgb = PaletteRgb(c);
    colours[c] = {Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
  }
  SDL_SetPaletteColors(indexed->format->palette, colours, 0, 16);
  SDL_Surface* surface = SDL_GetWindowSurface(w.window);
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, surface->format->format);
  int i = 0;
  for (auto _ : state) {
    ChangeWholeFrame(i++);
    surface = SDL_GetWindowSurface(w.window);
    SDL_Rect dst{0, 0, 1280, 960};
    if (SDL_BlitSurface(indexed, nullptr, rgb, nullptr) != 0 ||
        SDL_BlitScaled(rgb, nullptr, surface, &dst) != 0)
      return state.SkipWithError(SDL_GetError());
    SDL_UpdateWindowSurface(w.window);
  }
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(indexed);
}
BENCHMARK(BM_PresentFullFrame_SdlBlits)->Unit(benchmark::kMicrosecond);

// A small change, as a drag makes: only its rows are converted and sent.
void BM_PresentSmallChange(benchmark::State& state) {
  DummyWindow w;
  if (!w.backend || w.window == nullptr) return state.SkipWithError("no dummy window");
  int i = 0;
  for (auto _ : state) {
    SetFillStyle(1, i % 15 + 1);
    Bar(100 + i % 200, 100, 160 + i % 200, 140);
    ++i;
    w.backend->Poll(w.state);
  }
}
BENCHMARK(BM_PresentSmallChange)->Unit(benchmark::kMicrosecond);

}  // namespace
