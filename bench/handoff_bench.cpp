// Whole-process timings of the batch chain, headless: one hand-off cycle (a click on a batch
// button whose batch file only runs "zplx", or on a program button, through the interpreter,
// to the next run's first frame) against merely starting the interpreter and the shell once each.
// The cycle is the difference between a chain of two runs and a chain of one. Also the
// interpreter's start against dash's.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench_spawn.h"
#include "support/fixtures.h"
#include "support/harness.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The programs under test: ZORPLEX1_PATH and ZCMD_PATH in the environment name another build
// (an older one, to compare), else the ones built beside the benchmarks.
std::string ShellPath() {
  const char* p = std::getenv("ZORPLEX1_PATH");
  return p != nullptr ? p : ZORPLEX1_PATH;
}
std::string ZcmdPath() {
  const char* p = std::getenv("ZCMD_PATH");
  return p != nullptr ? p : ZCMD_PATH;
}

struct ChainFolder {
  harness::TempDir dir;
  std::string script = dir / "chain.script";
  ChainFolder() {
    fixtures::WriteLoopBatchFiles(dir.path());
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(fixtures::Button("batch", 300, 400, 500, 500, "Again", 2, 15, "again.bat"));
    slots.push_back(
        fixtures::Button("program", 600, 400, 800, 500, "True", 2, 15, "C:\\usr\\bin\\true"));
    harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(slots));
    harness::WriteFile(dir / "again.bat", "zplx\r\n");
  }
};

std::vector<std::string> ChainEnv(const ChainFolder& f) {
  std::string bin = std::filesystem::path(ShellPath()).parent_path().string();
  std::string comspec = harness::DosPathOf(ZcmdPath());
  return {"ZORPLEX_SCRIPT=" + f.script, "PATH=" + bin + ":/usr/bin:/bin", "COMSPEC=" + comspec};
}

void RunChain(benchmark::State& state, const std::string& script) {
  ChainFolder f;
  harness::WriteFile(f.script, script);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(f.script + ".run");
    std::filesystem::remove(f.script + ".beeps");
    state.ResumeTiming();
    if (bench::RunQuietly(f.dir.path(), {ZcmdPath(), "/c", "zplx.bat"}, ChainEnv(f)) != 0)
      state.SkipWithError("the chain failed");
  }
}

void BM_ChainQuitOnly(benchmark::State& state) { RunChain(state, harness::ClickAt(900, 175)); }
BENCHMARK(BM_ChainQuitOnly)->Unit(benchmark::kMillisecond);

void BM_ChainOneHandOff(benchmark::State& state) {
  RunChain(state, harness::ClickAt(350, 450) + "---\n" + harness::ClickAt(900, 175));
}
BENCHMARK(BM_ChainOneHandOff)->Unit(benchmark::kMillisecond);

// A program button's cycle: tmp.bat goes to the program's folder, runs it, comes back.
void BM_ChainOneProgramHandOff(benchmark::State& state) {
  RunChain(state, harness::ClickAt(650, 450) + "---\n" + harness::ClickAt(900, 175));
}
BENCHMARK(BM_ChainOneProgramHandOff)->Unit(benchmark::kMillisecond);

void BM_StartZcmd(benchmark::State& state) {
  ChainFolder f;
  for (auto _ : state) bench::RunQuietly(f.dir.path(), {ZcmdPath(), "/c", "rem"}, {});
}
BENCHMARK(BM_StartZcmd)->Unit(benchmark::kMillisecond);

// The shell started, its first frame drawn, and ended at its first wait for input.
void BM_StartShellToFirstFrame(benchmark::State& state) {
  ChainFolder f;
  harness::WriteFile(f.script, "");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(f.script + ".run");
    state.ResumeTiming();
    bench::RunQuietly(f.dir.path(), {ShellPath()}, {"ZORPLEX_SCRIPT=" + f.script});
  }
}
BENCHMARK(BM_StartShellToFirstFrame)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <typename F>
double Seconds(F&& f) {
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// One hand-off cycle (a click on a batch button to the next run's first frame: the chain of
// two runs less the chain of one) against starting the interpreter and the shell to its
// first frame, all taking turns in the same run so that a busy machine weighs on each alike.
void BM_HandOffAgainstStarts(benchmark::State& state) {
  ChainFolder f;
  const std::string one = f.dir / "one.script", two = f.dir / "two.script",
                    none = f.dir / "none.script";
  harness::WriteFile(one, harness::ClickAt(900, 175));
  harness::WriteFile(two, harness::ClickAt(350, 450) + "---\n" + harness::ClickAt(900, 175));
  harness::WriteFile(none, "");
  const std::string click = f.dir / "click.script";
  harness::WriteFile(click, harness::ClickAt(350, 450));
  auto chain = [&](const std::string& script) {
    std::filesystem::remove(script + ".run");
    std::vector<std::string> env = ChainEnv(f);
    env[0] = "ZORPLEX_SCRIPT=" + script;
    return bench::RunQuietly(f.dir.path(), {ZcmdPath(), "/c", "zplx.bat"}, env);
  };
  std::vector<double> cycles, zcmd, shell, handOffRun;
  for (auto _ : state) {
    int rc = 0;
    double tOne = Seconds([&] { rc |= chain(one); });
    double tTwo = Seconds([&] { rc |= chain(two); });
    zcmd.push_back(Seconds([&] {
      bench::RunQuietly(f.dir.path(), {ZcmdPath(), "/c", "rem"}, {});
    }));
    std::filesystem::remove(none + ".run");
    shell.push_back(Seconds(
        [&] { bench::RunQuietly(f.dir.path(), {ShellPath()}, {"ZORPLEX_SCRIPT=" + none}); }));
    // The shell's own part of the cycle: a run that starts, takes the click and hands off.
    std::filesystem::remove(click + ".run");
    handOffRun.push_back(Seconds(
        [&] { bench::RunQuietly(f.dir.path(), {ShellPath()}, {"ZORPLEX_SCRIPT=" + click}); }));
    if (rc != 0) return state.SkipWithError("the chain failed");
    cycles.push_back(tTwo - tOne);
    state.SetIterationTime(tTwo - tOne);
  }
  const double starts = Median(zcmd) + Median(shell);
  state.counters["cycle_ms"] = 1000 * Median(cycles);
  state.counters["zcmd_ms"] = 1000 * Median(zcmd);
  state.counters["shell_ms"] = 1000 * Median(shell);
  state.counters["handoff_run_ms"] = 1000 * Median(handOffRun);
  state.counters["ratio"] = starts > 0 ? Median(cycles) / starts : 0;
}
BENCHMARK(BM_HandOffAgainstStarts)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The interpreter's start against the system's small shell, taking turns.
void BM_StartZcmdAgainstDash(benchmark::State& state) {
  ChainFolder f;
  std::vector<double> zcmd, dash;
  for (auto _ : state) {
    zcmd.push_back(Seconds([&] {
      bench::RunQuietly(f.dir.path(), {ZcmdPath(), "/c", "rem"}, {});
    }));
    dash.push_back(Seconds([&] {
      bench::RunQuietly(f.dir.path(), {"/bin/dash", "-c", "true"}, {});
    }));
    state.SetIterationTime(zcmd.back());
  }
  state.counters["zcmd_ms"] = 1000 * Median(zcmd);
  state.counters["dash_ms"] = 1000 * Median(dash);
  state.counters["ratio"] = Median(zcmd) / Median(dash);
}
BENCHMARK(BM_StartZcmdAgainstDash)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
