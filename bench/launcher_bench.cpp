// The launcher's own start, which every session begins with: a chain that shows the intro and
// quits at once, and a start on a folder whose chain runs, refused without a display, and on
// an X display (no shell window there) after looking for the shell's window. LAUNCHER_PATH
// in the environment names another build's launcher (with its zorplex1 and zcmd beside it),
// to compare with this one.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_spawn.h"
#include "platform/dos_folder_lock.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "window/x11_session.h"

namespace {

std::string LauncherPath() {
  const char* p = std::getenv("LAUNCHER_PATH");
  return p != nullptr ? p : LAUNCHER_PATH;
}

// No desktop of the machine's, no display unless one is given.
std::vector<std::string> QuietEnv(const std::string& script, const std::string& display = "") {
  return {"ZORPLEX_SCRIPT=" + script, "DISPLAY=" + display,
          "WAYLAND_DISPLAY=", "XDG_DATA_HOME=/nonexistent/zorplex-bench-data",
          "XDG_DATA_DIRS=/nonexistent/zorplex-bench-data-dirs"};
}

void BM_LauncherChainQuitOnly(benchmark::State& state) {
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  const std::string script = dir / "chain.script";
  // The intro's run, then the shell's, which quits.
  harness::WriteFile(script, "---\n" + harness::ClickAt(900, 175));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(script + ".run");
    state.ResumeTiming();
    if (bench::RunQuietly(dir.path(), {LauncherPath(), dir.path()}, QuietEnv(script)) != 0)
      return state.SkipWithError("the chain failed");
  }
}
BENCHMARK(BM_LauncherChainQuitOnly)->Unit(benchmark::kMillisecond);

// The folder held as a running chain holds it; display is the DISPLAY the launcher gets.
void RunRefused(benchmark::State& state, const std::string& display) {
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  int lockFd = -1;
  if (LockFolder(dir.path(), lockFd) != FolderLock::Held)
    return state.SkipWithError("no lock on the folder");
  // Without a script the launcher asks the display for a window, as a person's start does.
  const std::vector<std::string> env =
      QuietEnv(display.empty() ? dir / "none.script" : "", display);
  for (auto _ : state)
    if (bench::RunQuietly(dir.path(), {LauncherPath(), dir.path()}, env) != 1)
      return state.SkipWithError("the start was not refused");
}

void BM_LauncherFolderInUse(benchmark::State& state) { RunRefused(state, ""); }
BENCHMARK(BM_LauncherFolderInUse)->Unit(benchmark::kMillisecond);

void BM_LauncherFolderInUseOnX(benchmark::State& state) {
  static std::unique_ptr<x11::Server> server = [] {
    auto s = std::make_unique<x11::Server>();
    if (!x11::Installed(x11::kXvfb) || !s->Start()) s.reset();
    return s;
  }();
  if (server == nullptr) return state.SkipWithError("no Xvfb");
  RunRefused(state, server->display());
}
BENCHMARK(BM_LauncherFolderInUseOnX)->Unit(benchmark::kMillisecond);

}  // namespace
