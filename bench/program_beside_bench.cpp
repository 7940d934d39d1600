// A click on a program button, as whole runs of the shell (start, click, and the run's end):
// a graphical program started beside the shell (the classification reads the desktop's 200
// entries and the program's dynamic section) and a plain program handed to the chain, beside
// a click on a button that does nothing.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "bench_spawn.h"
#include "support/desktop_fixture.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

struct Desk {
  harness::TempDir root, data, bin;
  desktop_fixture::Desktop desk{root.path()};
  Desk() {
    for (int i = 0; i < 200; ++i)
      desk.Entry("app" + std::to_string(i) + ".desktop",
                 "Name=Application " + std::to_string(i) +
                     "\nCategories=Office;\nExec=/usr/bin/app" + std::to_string(i) + " %U\n");
    fs::copy_file(DISPLAY_PROBE_PATH, bin / "viewer");
    fs::copy_file(ARGV_PROBE_PATH, bin / "plain");
    fixtures::WriteLoopBatchFiles(data.path());
  }
};

Desk& TheDesk() {
  static Desk d;
  return d;
}

void Run(benchmark::State& state, const ButtonRecord& button, int exitCode) {
  Desk& d = TheDesk();
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(button);
  harness::WriteFile(d.data / "startup.dat", fixtures::ScreenFile(slots));
  const std::string script = d.data / "input.script";
  // The click, then Quit where the shell is still there.
  harness::WriteFile(
      script, harness::ClickAt(400, 550) + "wait 60\n" + harness::ClickAt(900, 175) + "wait 60\n");
  std::vector<std::string> env = d.desk.Env();
  env.push_back("ZORPLEX_SCRIPT=" + script);
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(script + ".run");
    state.ResumeTiming();
    if (const int code = bench::RunQuietly(d.data.path(), {ZORPLEX1_PATH}, env); code != exitCode)
      state.SkipWithError(("the run ended with " + std::to_string(code)).c_str());
  }
  getrusage(RUSAGE_CHILDREN, &after);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  const double cpu =
      ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
  state.counters["run_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

ButtonRecord ProgramButton(const std::string& name, const std::string& params) {
  ButtonRecord b = fixtures::Button("program", 300, 500, 500, 600, "Program", 10, 0,
                                    harness::DosPathOf(TheDesk().bin / name));
  b.ParamMode = 1;
  b.Params = params;
  return b;
}

void BM_ClickNoAction(benchmark::State& s) {
  Run(s, fixtures::Button("noaction", 300, 500, 500, 600, "Nothing", 10, 0), 0);
}
// The probe given "quick" ends at once.
void BM_ClickGraphicalProgramBeside(benchmark::State& s) {
  Run(s, ProgramButton("viewer", "quick"), 0);
}
void BM_ClickPlainProgramToTheChain(benchmark::State& s) { Run(s, ProgramButton("plain", ""), 0); }
BENCHMARK(BM_ClickNoAction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickGraphicalProgramBeside)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickPlainProgramToTheChain)->Unit(benchmark::kMillisecond);

}  // namespace
