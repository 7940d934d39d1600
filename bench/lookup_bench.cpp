// A batch file of 100 external commands, each found along a PATH of 12 folders (the program
// in the last), in zcmd against dash running the same 100 programs from a script. The ratio
// of the two is what the lookups cost beyond what any shell pays to start a program.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_spawn.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// ZCMD_PATH in the environment names another build (an older one, to compare).
std::string ZcmdPath() {
  const char* p = std::getenv("ZCMD_PATH");
  return p != nullptr ? p : ZCMD_PATH;
}

constexpr int kFolders = 12;
constexpr int kNamesPerFolder = 50;
constexpr int kCommands = 100;

// Twelve folders of 50 names each; the last also holds "tool", a copy of true (which dash
// would carry out itself under its own name).
struct PathFolders {
  harness::TempDir root;
  std::string path;
  PathFolders() {
    for (int f = 0; f < kFolders; ++f) {
      std::string folder = root / ("bin" + std::to_string(f));
      fs::create_directories(folder);
      for (int n = 0; n < kNamesPerFolder; ++n)
        harness::WriteFile(folder + "/prog" + std::to_string(n), "");
      if (f == kFolders - 1) {
        fs::copy_file("/bin/true", folder + "/tool");
        fs::permissions(folder + "/tool", fs::perms::owner_all);
      }
      path += (path.empty() ? "" : ":") + folder;
    }
    std::string batch = "@echo off\r\n", script;
    for (int i = 0; i < kCommands; ++i) {
      batch += "tool\r\n";
      script += "tool\n";
    }
    harness::WriteFile(root / "t.bat", batch);
    harness::WriteFile(root / "t.sh", script);
    // PATH folders are seldom changed in the seconds before a command runs: their times are
    // set back, as those of folders made long ago.
    const struct timespec old[2] = {{1700000000, 0}, {1700000000, 0}};
    for (int f = 0; f < kFolders; ++f)
      utimensat(AT_FDCWD, (root / ("bin" + std::to_string(f))).c_str(), old, 0);
  }
};

// The fastest of the repetitions, which other work on the machine slows the least.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

PathFolders& Folders() {
  static PathFolders folders;
  return folders;
}

void BM_ZcmdHundredExternalCommands(benchmark::State& state) {
  PathFolders& f = Folders();
  for (auto _ : state)
    if (bench::RunQuietly(f.root.path(), {ZcmdPath(), "/c", "t.bat"}, {"PATH=" + f.path}) != 0)
      state.SkipWithError("zcmd failed");
}
BENCHMARK(BM_ZcmdHundredExternalCommands)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

void BM_DashHundredExternalCommands(benchmark::State& state) {
  PathFolders& f = Folders();
  for (auto _ : state)
    if (bench::RunQuietly(f.root.path(), {"/bin/dash", "t.sh"}, {"PATH=" + f.path}) != 0)
      state.SkipWithError("dash failed");
}
BENCHMARK(BM_DashHundredExternalCommands)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

}  // namespace
