// The generated screen of a big folder, through the real program, beside `ls -1` and `ls -f`
// on the same folder in the same run. Each sample starts the shell afresh on a script: only
// started; started and showing the folder's first page; and showing it, then paging on a number
// of times. The first page costs the second minus the first, a later page the third minus the
// second divided by the pages. Peak memory is the shell's own (ru_maxrss).
//
// The folder is made in the temporary folder (TMPDIR; a tmpfs is fine) and holds the given
// number of empty files.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "bench_spawn.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ShellPath() {
  const char* p = std::getenv("ZORPLEX1_PATH");
  return p != nullptr ? p : ZORPLEX1_PATH;
}

struct BigFolder {
  harness::TempDir dir;
  std::string folder = dir / "many";
  std::string data = dir / "data";
  explicit BigFolder(int files) {
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(data);
    char name[64];
    for (int i = 0; i < files; ++i) {
      // Names sharing long beginnings, as the files of one program's output do.
      std::snprintf(name, sizeof name, "%s/report-%07d.txt", folder.c_str(), (i * 7919) % files);
      const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(fixtures::Button("directorybutton", 300, 500, 500, 600, "Folder", 14, 0,
                                     harness::DosPathOf(folder)));
    harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(slots));
    fixtures::WriteLoopBatchFiles(data);
  }
};

BigFolder& FolderOf(int files) {
  static std::map<int, std::unique_ptr<BigFolder>> folders;
  auto& f = folders[files];
  if (!f) f = std::make_unique<BigFolder>(files);
  return *f;
}

// A click on the virtual point, then a pause for the program to act on it.
std::string Click(int x, int y) { return harness::ClickAt(x, y) + "wait 60\n"; }
const std::string kFolder = Click(350, 550);
// The next-page button, the last slot of the grid.
const std::string kMore = Click(160 * 5 + 20 + 50, 100 * 7 + 200 + 30);

struct Sample {
  double ms;
  long rssKib;
};

Sample RunShell(const BigFolder& f, const std::string& script) {
  const std::string path = f.dir / "input.script";
  harness::WriteFile(path, script);
  std::error_code ec;
  std::filesystem::remove(path + ".run", ec);
  std::filesystem::remove(f.data + "/lastscrn.tmp", ec);
  long rss = 0;
  const auto start = Clock::now();
  bench::RunMeasured(f.data, {ShellPath()}, {"ZORPLEX_SCRIPT=" + path}, rss);
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), rss};
}

double RunProgram(const std::vector<std::string>& args) {
  const auto start = Clock::now();
  bench::RunQuietly(".", args, {});
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Samples of each kind, interleaved, in every iteration; the counters are their medians.
void BM_GeneratedPages(benchmark::State& state) {
  BigFolder& f = FolderOf(static_cast<int>(state.range(0)));
  const int laterPages = static_cast<int>(state.range(1));
  std::string paging = kFolder;
  for (int k = 0; k < laterPages; ++k) paging += kMore;
  std::vector<double> started, first, later, ls1, lsf;
  long rss = 0;
  for (auto _ : state) {
    const double s = RunShell(f, "").ms;
    std::filesystem::remove(f.data + "/tmp.dat");
    const Sample one = RunShell(f, kFolder);
    if (!harness::Exists(f.data + "/tmp.dat")) state.SkipWithError("no screen was generated");
    const Sample more = RunShell(f, paging);
    started.push_back(s);
    first.push_back(one.ms);
    later.push_back((more.ms - one.ms) / laterPages);
    rss = std::max({rss, one.rssKib, more.rssKib});
    ls1.push_back(RunProgram({"/bin/ls", "-1", f.folder}));
    lsf.push_back(RunProgram({"/bin/ls", "-f", f.folder}));
  }
  state.counters["start_ms"] = Median(started);
  state.counters["start_page1_ms"] = Median(first);
  state.counters["page1_ms"] = Median(first) - Median(started);
  state.counters["later_page_ms"] = Median(later);
  state.counters["ls1_ms"] = Median(ls1);
  state.counters["lsf_ms"] = Median(lsf);
  state.counters["vs_ls1"] = Median(first) / Median(ls1);
  state.counters["peak_MiB"] = static_cast<double>(rss) / 1024;
}
BENCHMARK(BM_GeneratedPages)
    ->ArgNames({"files", "pages"})
    ->Args({200000, 20})
    ->Args({1000000, 20})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Pages near the end of the folder: a saved page whose next-page button leads to entry
// `from`, opened in a run of its own (any page, the first of its run), then paged on.
void BM_LateGeneratedPages(benchmark::State& state) {
  BigFolder& f = FolderOf(static_cast<int>(state.range(0)));
  const int laterPages = static_cast<int>(state.range(1));
  const size_t from = static_cast<size_t>(state.range(0)) - 41 * (laterPages + 2);
  RunShell(f, kFolder);
  std::vector<ButtonRecord> slots;
  const std::string first = harness::ReadFile(f.data + "/tmp.dat");
  for (int k = 1; k <= kSlotCount; ++k) slots.push_back(fixtures::Slot(first, k));
  slots[47].Params = std::to_string(from);
  const std::string saved = fixtures::ScreenFile(slots);
  std::string paging = kMore;
  for (int k = 0; k < laterPages; ++k) paging += kMore;
  std::vector<double> started, any, later;
  for (auto _ : state) {
    auto run = [&](const std::string& script) {
      harness::WriteFile(f.data + "/tmp.dat", saved);
      const std::string path = f.dir / "input.script";
      harness::WriteFile(path, script);
      std::error_code ec;
      std::filesystem::remove(path + ".run", ec);
      harness::WriteFile(f.data + "/lastscrn.tmp", "tmp.dat\r\n");
      long rss = 0;
      const auto start = Clock::now();
      bench::RunMeasured(f.data, {ShellPath()}, {"ZORPLEX_SCRIPT=" + path}, rss);
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const double s = run("");
    const double one = run(kMore);
    if (fixtures::Slot(harness::ReadFile(f.data + "/tmp.dat"), 48).Params !=
        std::to_string(from + 40))
      state.SkipWithError("the saved page did not lead on");
    const double more = run(paging);
    started.push_back(s);
    any.push_back(one - s);
    later.push_back((more - one) / laterPages);
  }
  state.counters["from_entry"] = static_cast<double>(from);
  state.counters["page_ms"] = Median(any);
  state.counters["later_page_ms"] = Median(later);
}
BENCHMARK(BM_LateGeneratedPages)
    ->ArgNames({"files", "pages"})
    ->Args({1000000, 20})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
