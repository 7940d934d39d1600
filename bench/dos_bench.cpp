// Reading a text file of 1,000,000 lines line by line, as the viewer does, a listing of a
// folder of 2,000 names, and the save of a file with two names, rewritten where it is under
// a journal.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "platform/dos.h"
#include "platform/dos_saves.h"
#include "support/harness.h"

namespace {

// Writes the file once; the static instance in the benchmark keeps it for every later call, since
// the library may call the function several times.
struct BigText {
  harness::TempDir dir;
  std::string path;
  BigText() {
    std::string text;
    text.reserve(40 * 1000000);
    for (int i = 0; i < 1000000; ++i)
      text += "Line " + std::to_string(i) + " of a long text file, CR LF ended\r\n";
    path = dir / "big.txt";
    harness::WriteFile(path, text);
  }
};

void BM_ReadMillionLines(benchmark::State& state) {
  static BigText big;
  for (auto _ : state) {
    DosFile f;
    OpenRead(f, "C:" + big.path);
    size_t lines = 0;
    while (!TextEof(f)) {
      // The position is asked for before each line, so its cost is part of the measure;
      // DoNotOptimize keeps the call's result in use.
      benchmark::DoNotOptimize(FilePos(f));
      std::string line = ReadLn(f, 255);
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    CloseFile(f);
    // A reader that stopped early or split lines would look faster or slower for the wrong reason,
    // so any other count marks the run as an error.
    if (lines != 1000000) state.SkipWithError("wrong line count");
  }
}
BENCHMARK(BM_ReadMillionLines)->Unit(benchmark::kMillisecond);

void BM_ListFolder(benchmark::State& state) {
  static harness::TempDir dir;
  static bool made = false;
  // The flag keeps the 2,000 files from being written again when the library calls this function
  // anew.
  if (!made) {
    for (int i = 0; i < 2000; ++i)
      harness::WriteFile(dir / ("File" + std::to_string(i) + ".txt"), "x");
    made = true;
  }
  for (auto _ : state) {
    SearchRec rec;
    int n = 0;
    // A result of 0 means that rec holds an entry; any other value ends the listing.
    for (int r = FindFirst("C:" + dir.path() + "\\*.*", faDirectory, rec); r == 0;
         r = FindNext(rec))
      ++n;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

// Each save alternates between two texts of the size given, so that every block changes.
void BM_RewriteFileWithTwoNames(benchmark::State& state) {
  harness::TempDir dir;
  SetJournalFolder(dir.path());
  const size_t size = static_cast<size_t>(state.range(0));
  const std::string texts[2] = {std::string(size, 'a'), std::string(size, 'b')};
  harness::WriteFile(dir / "file.txt", texts[1]);
  if (link((dir / "file.txt").c_str(), (dir / "other.txt").c_str()) != 0)
    state.SkipWithError("no hard link");
  int k = 0;
  for (auto _ : state) WriteFileReplacing("C:" + (dir / "file.txt"), texts[k++ % 2]);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RewriteFileWithTwoNames)
    ->Arg(64 << 10)
    ->Arg(1100 << 10)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
