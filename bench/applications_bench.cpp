// Opening the screens of the desktop's applications against the screen generator on a folder
// of 40 files: the screen of categories and a category of 40 applications with icons, with
// the icon cache empty (first open) and full (later opens). Both in the running shell (the
// open alone) and as whole runs of the shell (start, click, screen drawn), as the chain has
// them: every click on a category is a new run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "bench_spawn.h"
#include "core/screen_files.h"
#include "desktop/desktop_loader.h"
#include "screengen/applications_screen.h"
#include "screengen/screen_generator.h"
#include "support/desktop_fixture.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/headless.h"
#include "ui/rendering.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// 40 applications in one category, each with its own icon: 30 as PNG at three sizes, 10 as
// SVG only, with transparency; and a folder of 40 files.
struct Desk {
  harness::TempDir root;
  desktop_fixture::Desktop desk{root.path()};
  harness::TempDir data, folder;
  Desk() {
    for (int i = 0; i < 40; ++i) {
      const std::string n = std::to_string(i);
      desk.Entry("app" + n + ".desktop", "Name=Application " + n + "\nIcon=app" + n +
                                             "\nCategories=Office;\nExec=/bin/true\n");
      const uint8_t c = static_cast<uint8_t>(i * 6);
      if (i < 30) {
        for (int size : {16, 22, 48})
          desktop_fixture::WriteRgbaPng(
              desk.Icon(std::to_string(size) + "x" + std::to_string(size) + "/apps", "app" + n,
                        ".png"),
              size, size, [c, size](int x, int y) {
                const bool in = (x - size / 2) * (x - size / 2) + (y - size / 2) * (y - size / 2) <
                                size * size / 5;
                return desktop_fixture::Rgba{c, static_cast<uint8_t>(255 - c), 128,
                                             static_cast<uint8_t>(in ? 255 : 0)};
              });
      } else {
        harness::WriteFile(desk.Icon("scalable/apps", "app" + n, ".svg"),
                           "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
                           "<rect x='4' y='4' width='40' height='40' rx='8' fill='#3060c0'/>"
                           "<circle cx='24' cy='24' r='10' fill='#f0d020'/></svg>");
      }
      harness::WriteFile(folder / ("file" + n + ".txt"), "x");
    }
    for (int i = 0; i < 5; ++i)
      desk.Entry("game" + std::to_string(i) + ".desktop",
                 "Name=Game\nCategories=Game;\nExec=/bin/true\n");
    desktop_fixture::WriteSolidPng(desk.Icon("22x22/categories", "applications-office", ".png"), 22,
                                   22, {200, 100, 0, 255});
    fixtures::WriteLoopBatchFiles(data.path());
    harness::WriteFile(data / "startup.da2", fixtures::Settings(13, 10, false));
  }
  void Screen(const ButtonRecord& b) const {
    harness::WriteFile(data / "startup.dat", fixtures::ScreenFile(fixtures::StandardButtons()));
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(b);
    harness::WriteFile(data / "startup.dat", fixtures::ScreenFile(slots));
  }
  void EmptyCache() const { fs::remove_all(data / "apps"); }
};

Desk& TheDesk() {
  static Desk d;
  return d;
}

ButtonRecord AppsButton(const std::string& category) {
  return fixtures::Button(kAppsKey, 300, 500, 500, 600, "Apps", 11, 0, category);
}
ButtonRecord FolderButton() {
  return fixtures::Button("directorybutton", 300, 500, 500, 600, "Folder", 14, 0,
                          harness::DosPathOf(TheDesk().folder.path()));
}

// --- In the running shell ---------------------------------------------------------------------

// The process sees only the test's desktop; set before GIO first reads the environment.
void EnterDesk() {
  static bool entered = [] {
    Desk& d = TheDesk();
    for (const std::string& e : d.desk.Env()) putenv(strdup(e.c_str()));
    if (chdir(d.data.path().c_str()) != 0) std::abort();
    harness::StartHeadlessGraphics();
    return true;
  }();
  (void)entered;
}

void Show(const ButtonRecord& b) {
  if (b.TypeKey == kAppsKey)
    ShowApplicationsScreen(b);
  else
    ShowDirectoryScreen(b);
}

void Open(benchmark::State& state, const ButtonRecord& b, bool emptyCache) {
  EnterDesk();
  // A later open finds the cache as the first open left it.
  if (!emptyCache) Show(b);
  for (auto _ : state) {
    if (emptyCache) {
      state.PauseTiming();
      TheDesk().EmptyCache();
      state.ResumeTiming();
    }
    Show(b);
    RedrawScreen();
    benchmark::ClobberMemory();
  }
}

void BM_OpenGeneratorFolderOf40(benchmark::State& s) { Open(s, FolderButton(), false); }
void BM_OpenCategoriesFirst(benchmark::State& s) { Open(s, AppsButton(""), true); }
void BM_OpenCategoriesLater(benchmark::State& s) { Open(s, AppsButton(""), false); }
void BM_OpenCategoryOf40First(benchmark::State& s) { Open(s, AppsButton("Office"), true); }
void BM_OpenCategoryOf40Later(benchmark::State& s) { Open(s, AppsButton("Office"), false); }
BENCHMARK(BM_OpenGeneratorFolderOf40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCategoriesFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCategoriesLater)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCategoryOf40First)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCategoryOf40Later)->Unit(benchmark::kMillisecond);

// --- Whole runs of the shell ------------------------------------------------------------------

void Run(benchmark::State& state, const ButtonRecord& b, bool emptyCache, bool click = true) {
  const Desk& d = TheDesk();
  d.Screen(b);
  const std::string script = d.root / "run.script";
  harness::WriteFile(script, click ? harness::ClickAt(400, 550) + "wait 60\n" : "");
  std::vector<std::string> env = d.desk.Env();
  env.push_back("ZORPLEX_SCRIPT=" + script);
  auto once = [&] {
    fs::remove(script + ".run");
    fs::remove(d.data / "lastscrn.tmp");
    if (emptyCache) d.EmptyCache();
  };
  // A later open finds the cache as the first open left it.
  once();
  if (!emptyCache && bench::RunQuietly(d.data.path(), {ZORPLEX1_PATH}, env) != 98)
    state.SkipWithError("the run failed");
  // The runs' own processor time, apart from the wall time that the machine's load stretches.
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  for (auto _ : state) {
    state.PauseTiming();
    once();
    state.ResumeTiming();
    if (bench::RunQuietly(d.data.path(), {ZORPLEX1_PATH}, env) != 98)
      state.SkipWithError("the run failed");
  }
  getrusage(RUSAGE_CHILDREN, &after);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  const double cpu =
      ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
  state.counters["run_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

void BM_RunStartOnly(benchmark::State& s) { Run(s, FolderButton(), false, false); }
void BM_RunGeneratorFolderOf40(benchmark::State& s) { Run(s, FolderButton(), false); }
void BM_RunCategoriesFirst(benchmark::State& s) { Run(s, AppsButton(""), true); }
void BM_RunCategoriesLater(benchmark::State& s) { Run(s, AppsButton(""), false); }
void BM_RunCategoryOf40First(benchmark::State& s) { Run(s, AppsButton("Office"), true); }
void BM_RunCategoryOf40Later(benchmark::State& s) { Run(s, AppsButton("Office"), false); }
BENCHMARK(BM_RunStartOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunGeneratorFolderOf40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunCategoriesFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunCategoriesLater)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunCategoryOf40First)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunCategoryOf40Later)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The part of an open that reads the desktop's entries through GIO.
void BM_ListDesktopApps(benchmark::State& state) {
  EnterDesk();
  std::string reason;
  const DesktopModule* desk = DesktopOperations(reason);
  if (desk == nullptr) return state.SkipWithError(reason.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(desk->listApps().size());
}
BENCHMARK(BM_ListDesktopApps)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A category screen of the same 10 applications on desktops of more and more entries, all in
// one run of the shell as it goes from screen to screen: what a screen costs must follow what
// it shows, not how many entries the desktop has. The entries beyond the bench desktop's own
// 45 are in another category; once they are written the bench waits until the shell's screens
// show them, then times the opens of the 10.
std::string Numbered(const char* prefix, int n, int width) {
  std::string digits = std::to_string(n);
  return prefix + std::string(static_cast<size_t>(std::max(0, width - int(digits.size()))), '0') +
         digits;
}

// The name on the first button of the category's page that starts at its application first.
std::string FirstOnPage(const std::string& category, size_t first) {
  ButtonRecord b = AppsButton(category);
  b.Params = std::to_string(first);
  ShowApplicationsScreen(b);
  return fixtures::Slot(harness::ReadFile(TheDesk().data / "tmp.dat"), 8).Text;
}

void BM_CategoryScreenByDesktopSize(benchmark::State& state) {
  EnterDesk();
  Desk& d = TheDesk();
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i);
    d.desk.Entry("lesson" + n + ".desktop", "Name=Lesson " + n + "\nIcon=app" + n +
                                                "\nCategories=Education;\nExec=/bin/true\n");
  }
  const int base = 45 + 10;
  std::map<int, double> ms;
  for (auto _ : state) {
    int written = 0;
    for (int total : {base, 1000, 5000}) {
      for (; base + written < total; ++written)
        harness::WriteFile(
            d.desk.EntryPath(Numbered("more", written, 5) + ".desktop"),
            "[Desktop Entry]\nType=Application\nName=" + Numbered("More ", written, 5) +
                "\nCategories=Science;\nExec=/bin/true\n");
      // The last of the new entries on a page of its own once the shell has them.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (written > 0 && FirstOnPage("Science", static_cast<size_t>(written - 1)) !=
                                Numbered("More ", written - 1, 5)) {
        if (std::chrono::steady_clock::now() > deadline)
          return state.SkipWithError("the new entries never showed");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      const ButtonRecord lessons = AppsButton("Education");
      ShowApplicationsScreen(lessons);
      std::vector<double> opens;
      for (int k = 0; k < 30; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        ShowApplicationsScreen(lessons);
        RedrawScreen();
        opens.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
      }
      std::sort(opens.begin(), opens.end());
      ms[total] = opens[opens.size() / 2];
      if (fixtures::Slot(harness::ReadFile(d.data / "tmp.dat"), 17).Text != "Lesson 9")
        return state.SkipWithError("the category does not show its 10 applications");
    }
    state.SetIterationTime(ms[5000] / 1000);
    for (int i = 0; i < written; ++i)
      fs::remove(d.desk.EntryPath(Numbered("more", i, 5) + ".desktop"));
  }
  for (int i = 0; i < 10; ++i)
    fs::remove(d.desk.EntryPath("lesson" + std::to_string(i) + ".desktop"));
  state.counters["ms_at_55"] = ms[base];
  state.counters["ms_at_1000"] = ms[1000];
  state.counters["ms_at_5000"] = ms[5000];
  state.counters["ratio_5000_to_55"] = ms[5000] / ms[base];
}
BENCHMARK(BM_CategoryScreenByDesktopSize)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
