// A DOS program from a click on its button to the program running (the file it writes
// appearing), through the whole hand-off: the shell's run that takes the click, zcmd, DOSBox.
// Against DOSBox started by hand on the same program in its folder ("dosbox RAN.COM -exit").
// Both read the same DOSBox settings, made once beforehand; DOSBox runs headless.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bench_spawn.h"
#include "support/dos_program.h"
#include "support/fixtures.h"
#include "support/harness.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct DosFolder {
  harness::TempDir dir;
  harness::TempDir home;
  std::string games = dir / "games";
  std::string script = dir / "chain.script";
  DosFolder() {
    fixtures::WriteLoopBatchFiles(dir.path());
    fs::create_directories(games);
    harness::WriteFile(games + "/RAN.COM", dosboxtest::TailRecorder());
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(fixtures::Button("program", 300, 400, 500, 500, "Ran", 2, 15,
                                     harness::DosPathOf(games) + "\\RAN.COM"));
    harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(slots));
    harness::WriteFile(script, harness::ClickAt(350, 450) + "---\n" + harness::ClickAt(900, 175));
  }
  std::vector<std::string> Env() const {
    std::string bin = fs::path(ZORPLEX1_PATH).parent_path().string();
    std::vector<std::string> env = dosboxtest::HeadlessDosbox(home.path());
    env.insert(env.end(), {"ZORPLEX_SCRIPT=" + script, "PATH=" + bin + ":/usr/bin:/bin",
                           "COMSPEC=" + harness::DosPathOf(ZCMD_PATH)});
    return env;
  }
};

// Starts the run, times it until the program's file appears, then lets it end untimed.
void TimeUntilTheProgramRuns(benchmark::State& state, DosFolder& f, const std::string& dir,
                             const std::vector<std::string>& args) {
  const std::string mark = f.games + "/RAN.TXT";
  for (auto _ : state) {
    fs::remove(mark);
    fs::remove(f.script + ".run");
    auto start = std::chrono::steady_clock::now();
    pid_t pid = bench::StartQuietly(dir, args, f.Env());
    if (pid < 0) {
      state.SkipWithError("cannot start");
      break;
    }
    struct stat st;
    while (stat(mark.c_str(), &st) != 0) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        pid = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    auto ran = std::chrono::steady_clock::now();
    if (pid > 0) waitpid(pid, nullptr, 0);
    if (stat(mark.c_str(), &st) != 0) {
      state.SkipWithError("the program did not run");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(ran - start).count());
  }
}

DosFolder& Folder() {
  static DosFolder f;
  static bool made = [] {
    // DOSBox writes its settings file at its first start; both measures then read it.
    pid_t pid = bench::StartQuietly(f.games, {dosboxtest::kDosbox, "RAN.COM", "-exit"}, f.Env());
    if (pid > 0) waitpid(pid, nullptr, 0);
    return true;
  }();
  (void)made;
  return f;
}

void BM_DosProgramFromAClick(benchmark::State& state) {
  if (!dosboxtest::HaveDosbox()) return state.SkipWithError("dosbox is not installed");
  DosFolder& f = Folder();
  TimeUntilTheProgramRuns(state, f, f.dir.path(), {ZCMD_PATH, "/c", "zplx.bat"});
}

void BM_DosProgramInDosboxByHand(benchmark::State& state) {
  if (!dosboxtest::HaveDosbox()) return state.SkipWithError("dosbox is not installed");
  DosFolder& f = Folder();
  TimeUntilTheProgramRuns(state, f, f.games, {dosboxtest::kDosbox, "RAN.COM", "-exit"});
}

BENCHMARK(BM_DosProgramInDosboxByHand)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_DosProgramFromAClick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
