// Window buttons: a screen of 50 window buttons, each onto a screen of 50 window buttons onto a
// screen of 50 plain buttons, against a screen of 50 plain buttons, taking turns in one run.
// Redrawn in the process (RedrawScreen, as after every action), and started as a whole run of
// the shell to its first frame. Every screen has the settings a new screen has, stars and all,
// or no stars (Arg 0), so that the drawing itself weighs as little as it can.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_spawn.h"
#include "core/icon_files.h"
#include "core/screen_files.h"
#include "platform/graph.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/headless.h"
#include "ui/rendering.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ShellPath() {
  if (const char* p = std::getenv("ZORPLEX1_PATH")) return p;
  return ZORPLEX1_PATH;
}

// 50 buttons in a grid over the screen, of the kind given, each onto the screen fileName(k).
template <typename Name>
std::string Grid(const std::string& typeKey, Name fileName) {
  std::vector<ButtonRecord> slots;
  for (int k = 1; k <= kSlotCount; ++k) {
    const int col = (k - 1) % 10, row = (k - 1) / 10;
    ButtonRecord b =
        fixtures::Button(typeKey, 20 + col * 98, 20 + row * 190, 90 + col * 98, 150 + row * 190,
                         "Button " + std::to_string(k), k % 16, (k + 7) % 16, fileName(k));
    b.Font = static_cast<uint8_t>(k % 5);
    b.TextSize = static_cast<uint8_t>(b.Font == 0 ? 1 : 4);
    slots.push_back(b);
  }
  return fixtures::ScreenFile(slots);
}

std::string MiddleName(int k) { return "w" + std::to_string(k) + ".dat"; }

// Every screen has its settings file, as every screen the shell saves has: those of a new
// screen (stars and all), or a plain fill without stars.
void WriteSettings(const std::string& dir, const std::string& screen, bool stars) {
  harness::WriteFile(dir + "/" + SettingsFileName(screen),
                     stars ? fixtures::Settings(13, 10, true) : fixtures::Settings(13, 1, false));
}

struct Folders {
  harness::TempDir plain, windows;
  explicit Folders(bool stars) {
    for (const std::string& dir : {plain.path(), windows.path()})
      fixtures::WriteLoopBatchFiles(dir);
    harness::WriteFile(plain / "startup.dat", Grid("noaction", [](int) { return std::string(); }));
    WriteSettings(plain.path(), "startup.dat", stars);
    harness::WriteFile(windows / "startup.dat", Grid("window", MiddleName));
    WriteSettings(windows.path(), "startup.dat", stars);
    const std::string middle = Grid("window", [](int) { return std::string("leaf.dat"); });
    for (int k = 1; k <= kSlotCount; ++k) {
      harness::WriteFile(windows / MiddleName(k), middle);
      WriteSettings(windows.path(), MiddleName(k), stars);
    }
    harness::WriteFile(windows / "leaf.dat", Grid("noaction", [](int) { return std::string(); }));
    WriteSettings(windows.path(), "leaf.dat", stars);
  }
};

Folders& FoldersFor(bool stars) {
  static Folders withStars(true), without(false);
  return stars ? withStars : without;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The screen of the folder becomes the current one, loaded as the shell loads it at its start.
void OpenScreenIn(const std::string& dir) {
  if (chdir(dir.c_str()) != 0) std::abort();
  FreeIcons();
  ClearTable();
  CurrentScreen = "startup.dat";
  LoadScreen(CurrentScreen);
}

double SecondsToRedraw() {
  const auto start = Clock::now();
  RedrawScreen();
  benchmark::DoNotOptimize(Framebuffer());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_RedrawWindowsOfWindowsAgainstPlainButtons(benchmark::State& state) {
  Folders& folders = FoldersFor(state.range(0) != 0);
  harness::StartHeadlessGraphics();
  std::vector<double> plain, windows;
  for (auto _ : state) {
    OpenScreenIn(folders.plain.path());
    plain.push_back(SecondsToRedraw());
    OpenScreenIn(folders.windows.path());
    const double w = SecondsToRedraw();
    windows.push_back(w);
    state.SetIterationTime(w);
  }
  state.counters["plain_ms"] = 1000 * Median(plain);
  state.counters["windows_ms"] = 1000 * Median(windows);
  state.counters["ratio"] = Median(windows) / Median(plain);
}
BENCHMARK(BM_RedrawWindowsOfWindowsAgainstPlainButtons)
    ->ArgName("stars")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// A whole run to the first poll for input: start, the first screen loaded and drawn.
double SecondsToStart(const std::string& dir) {
  const auto start = Clock::now();
  const int code = bench::RunQuietly(dir, {ShellPath()}, {"ZORPLEX_SCRIPT=" + dir + "/none"});
  if (code != 98) std::abort();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_StartWindowsOfWindowsAgainstPlainButtons(benchmark::State& state) {
  Folders& folders = FoldersFor(state.range(0) != 0);
  for (const std::string& dir : {folders.plain.path(), folders.windows.path()})
    harness::WriteFile(dir + "/none", "");
  std::vector<double> plain, windows;
  for (auto _ : state) {
    plain.push_back(SecondsToStart(folders.plain.path()));
    const double w = SecondsToStart(folders.windows.path());
    windows.push_back(w);
    state.SetIterationTime(w);
  }
  state.counters["plain_ms"] = 1000 * Median(plain);
  state.counters["windows_ms"] = 1000 * Median(windows);
  state.counters["ratio"] = Median(windows) / Median(plain);
}
BENCHMARK(BM_StartWindowsOfWindowsAgainstPlainButtons)
    ->ArgName("stars")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace
