// An SVG icon far larger than any real one (50 MB of shapes) drawn as a 20-pixel icon, against
// one just within the bound and a small real-sized one: the time each takes and the peak memory of
// this process and of the processes it waited for.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "desktop/icon_raster.h"
#include "support/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// An SVG of rectangles, about bytes long.
std::string SvgOf(size_t bytes) {
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1000 1000'>\n";
  for (size_t i = 0; svg.size() < bytes; ++i)
    svg += "<rect x='" + std::to_string(i % 997) + "' y='" + std::to_string(i % 991) +
           "' width='3' height='3' fill='#" + std::to_string(100000 + i % 899999) + "'/>\n";
  return svg + "</svg>\n";
}

long PeakKib(int who) {
  rusage u{};
  getrusage(who, &u);
  return u.ru_maxrss;
}

void DrawIcon(benchmark::State& state, size_t bytes) {
  harness::TempDir dir;
  const std::string path = dir / "icon.svg";
  harness::WriteFile(path, SvgOf(bytes));
  double seconds = 0;
  bool drawn = false;
  for (auto _ : state) {
    IconPicture picture;
    std::string reason;
    const auto start = Clock::now();
    drawn = RasterIcon(path, 20, 20, 7, picture, reason);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
  }
  state.counters["ms"] = 1000 * seconds;
  state.counters["drawn"] = drawn ? 1 : 0;
  state.counters["peak_kib"] = static_cast<double>(PeakKib(RUSAGE_SELF));
  state.counters["children_peak_kib"] = static_cast<double>(PeakKib(RUSAGE_CHILDREN));
}

void BM_SvgIconOf50Megabytes(benchmark::State& state) { DrawIcon(state, 50u << 20); }
BENCHMARK(BM_SvgIconOf50Megabytes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The largest drawn: just within the bound.
void BM_SvgIconOfAMegabyte(benchmark::State& state) { DrawIcon(state, (1u << 20) - 256); }
BENCHMARK(BM_SvgIconOfAMegabyte)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SvgIconOf20Kilobytes(benchmark::State& state) { DrawIcon(state, 20u << 10); }
BENCHMARK(BM_SvgIconOf20Kilobytes)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
