// The window: how long the shell takes from start to its first frame on an X display,
// against the least an SDL program does; what an idle screen costs; and what presenting a
// changed frame costs, with the backend's own scaling against SDL's scaled blit.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/graph.h"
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
                        const std::string& dir, int x, int y) {
  auto start = Clock::now();
  if (!child.Start(program, {}, dir, {"DISPLAY=" + display.display()},
                   {"ZORPLEX_SCRIPT", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, "/dev/null",
                   "/dev/null"))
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

// The shell and the minimal program take turns, so a busy machine weighs on both alike.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  x11::Server* display = Display();
  if (display == nullptr) return state.SkipWithError("no Xvfb");
  std::string minimal = MinimalSdlPath();
  if (access(minimal.c_str(), X_OK) != 0)
    return state.SkipWithError(("missing " + minimal).c_str());
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  std::vector<double> shell, least, shellKib, leastKib;
  for (auto _ : state) {
    long ka = 0, kb = 0;
    double a = OneStart(*display, ZORPLEX1_PATH, dir.path(), &ka);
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
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// CPU time a process has used, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = -1;
  if (f >> ns) return ns / 1e9;
  return -1;
}

// The shell showing its screen with nobody at the machine, for 5 seconds.
void BM_IdleScreenCpu(benchmark::State& state) {
  x11::Server* display = Display();
  if (display == nullptr) return state.SkipWithError("no Xvfb");
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  double percent = 0;
  for (auto _ : state) {
    x11::Child child;
    if (TimeToFirstFrame(*display, child, ZORPLEX1_PATH, dir.path(), kProbeX, kProbeY) < 0)
      return state.SkipWithError("no first frame");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    double before = CpuSeconds(child.pid);
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    double used = CpuSeconds(child.pid) - before;
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    percent = 100.0 * used / wall;
    state.SetIterationTime(used);
    child.Stop();
  }
  state.counters["cpu_percent_of_one_core"] = percent;
}
BENCHMARK(BM_IdleScreenCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Presenting frames that change everywhere, on SDL's dummy display, at scale 2.
struct DummyWindow {
  std::unique_ptr<InputBackend> backend;
  SDL_Window* window = nullptr;
  InputState state;
  DummyWindow() {
    InitGraphForTests();
    backend = OpenWindowBackendOnDriver("dummy");
    for (Uint32 id = 1; id < 100 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    if (window != nullptr) SDL_SetWindowSize(window, 1280, 960);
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
