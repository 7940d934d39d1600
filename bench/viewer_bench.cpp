// The text window on a file of 1,000,000 lines: one redraw of the text at the top and at
// the end (which should cost about the same), opening the file, and keys in edit mode. Also
// a text of 1 GB opened and shown at its end, beside `wc -l` counting the same file's lines.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_spawn.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/input.h"
#include "platform/test_seams.h"
#include "support/harness.h"
#include "ui/draw.h"
#include "viewer/text_editor.h"
#include "viewer/viewer_window.h"

namespace {

void StartHeadless() {
  if (GraphicsActive()) return;
  UseScriptBackendForTests("");
  StartGraphics();
}

struct MillionLines {
  harness::TempDir dir;
  std::string path;
  MillionLines() {
    // The ten lines at the top and the ten at the end read the same, so that the two
    // redraws draw the same text and differ only in finding their first line.
    std::string text;
    text.reserve(45 * 1000000);
    for (int i = 0; i < 1000000; ++i)
      text += "A line of a long text file, " + std::string(i % 10, '-') + "\r\n";
    path = dir / "big.txt";
    harness::WriteFile(path, text);
  }
};

MillionLines& Big() {
  static MillionLines big;
  return big;
}

ViewerWindow& BigWindow() {
  static ViewerWindow w = [] {
    StartHeadless();
    ViewerWindow v;
    OpenViewerWindow(v, 200, 200, 800, 800, 0, 7, 15, Big().path, false);
    return v;
  }();
  return w;
}

// 0: the first line; 1: the end (maxTop); 2: near the end where the most lines lie
// between the remembered line and the top line.
void BM_DrawContents(benchmark::State& state) {
  ViewerWindow& w = BigWindow();
  const int64_t stride = w.index.stride;
  switch (state.range(0)) {
    case 0:
      w.topLine = 0;
      break;
    case 1:
      w.topLine = MaxTop(w);
      break;
    default:
      w.topLine = static_cast<int32_t>((MaxTop(w) / stride - 1) * stride + stride - 1);
      break;
  }
  for (auto _ : state) DrawContents(w);
  state.counters["topLine"] = w.topLine;
  state.counters["stride"] = static_cast<double>(stride);
  state.counters["indexBytes"] = static_cast<double>(w.index.offsets.size() * sizeof(uint64_t));
}
BENCHMARK(BM_DrawContents)->ArgName("view")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// What each step of a scroll near the end would cost if the text were read from the start
// of the file every time.
void BM_SkipFromFileStart(benchmark::State& state) {
  ViewerWindow& w = BigWindow();
  const int32_t top = MaxTop(w);
  for (auto _ : state) {
    SeekFile(w.file, 0);
    for (int32_t k = 0; k < top && !TextEof(w.file); ++k) ReadLn(w.file, 0);
    benchmark::DoNotOptimize(FilePos(w.file));
  }
}
BENCHMARK(BM_SkipFromFileStart)->Unit(benchmark::kMillisecond);

void BM_OpenMillionLines(benchmark::State& state) {
  StartHeadless();
  for (auto _ : state) {
    ViewerWindow w;
    OpenViewerWindow(w, 200, 200, 800, 800, 0, 7, 15, Big().path, false);
    benchmark::DoNotOptimize(w.lineCount);
    CloseViewerFile(w);
  }
}
BENCHMARK(BM_OpenMillionLines)->Unit(benchmark::kMillisecond);

// 1 GiB of lines of many lengths (CR LF, as DOS texts end them), made once for the run.
struct GigabyteText {
  harness::TempDir dir;
  std::string path = dir / "huge.txt";
  GigabyteText() {
    std::string block;
    for (int i = 0; block.size() < (1u << 20) - 100; ++i)
      block += "Line " + std::to_string(i) + " of a text far too long to read " +
               std::string(static_cast<size_t>(i % 40), '.') + "\r\n";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return;
    for (int k = 0; k < 1024; ++k) std::fwrite(block.data(), 1, block.size(), out);
    std::fclose(out);
  }
};

GigabyteText& Huge() {
  static GigabyteText huge;
  return huge;
}

// Opening counts the lines; the last page is then drawn as a click on the track's end does.
void BM_OpenGigabyteAndShowEnd(benchmark::State& state) {
  StartHeadless();
  const std::string& path = Huge().path;
  int32_t lines = 0;
  for (auto _ : state) {
    ViewerWindow w;
    OpenViewerWindow(w, 200, 200, 800, 800, 0, 7, 15, path, false);
    w.topLine = MaxTop(w);
    DrawContents(w);
    lines = w.lineCount;
    state.counters["indexBytes"] = static_cast<double>(w.index.offsets.size() * sizeof(uint64_t));
    CloseViewerFile(w);
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_OpenGigabyteAndShowEnd)->Unit(benchmark::kMillisecond)->MinTime(3);

// The peer: `wc -l` on the same file, started as a program.
void BM_WcLinesOfGigabyte(benchmark::State& state) {
  const std::string& path = Huge().path;
  for (auto _ : state)
    if (bench::RunQuietly(".", {"/usr/bin/wc", "-l", path}, {}) != 0)
      state.SkipWithError("wc failed");
}
BENCHMARK(BM_WcLinesOfGigabyte)->Unit(benchmark::kMillisecond)->MinTime(3);

struct EditSession {
  harness::TempDir dir;
  ViewerWindow w;
  TextEditor e;
  EditSession() {
    StartHeadless();
    std::string text;
    for (int i = 0; i < 100; ++i)
      text += "A line of a batch file, number " + std::to_string(i) + "\r\n";
    harness::WriteFile(dir / "edit.txt", text);
    OpenViewerWindow(w, 200, 200, 800, 800, 0, 7, 15, dir / "edit.txt", true);
    StartEditing(e, w);
    for (int i = 0; i < 12; ++i) EditKey(e, 0, kScanRight);
  }
};

// A typed character and a Backspace: each changes the cursor's line and redraws only its row.
void BM_EditKeyOneRow(benchmark::State& state) {
  EditSession s;
  for (auto _ : state) {
    EditKey(s.e, 'x', 0);
    EditKey(s.e, 8, 0);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EditKeyOneRow)->Unit(benchmark::kMicrosecond);

// For comparison: Enter splitting the line and Backspace joining it again redraw all rows.
void BM_EditKeyAllRows(benchmark::State& state) {
  EditSession s;
  for (auto _ : state) {
    EditKey(s.e, 13, 0);
    EditKey(s.e, 8, 0);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EditKeyAllRows)->Unit(benchmark::kMicrosecond);

// A cursor move that does not scroll: the cursor is erased and drawn again.
void BM_EditKeyMove(benchmark::State& state) {
  EditSession s;
  for (auto _ : state) {
    EditKey(s.e, 0, kScanRight);
    EditKey(s.e, 0, kScanLeft);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EditKeyMove)->Unit(benchmark::kMicrosecond);

}  // namespace
