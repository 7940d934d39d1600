/*
 * Times single drawing primitives, then a whole screen composed of them. Each benchmark calls
 * Start before its loop, and the single-primitive ones also set their styles and colours there, so
 * just the drawing is timed. ClobberMemory ends each pass so that the compiler must treat the
 * drawn memory as used.
 */
#include <benchmark/benchmark.h>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "platform/test_seams.h"
#include "ui/draw.h"
#include "ui/panels.h"

namespace {

void Start() {
  // Graphics are started by whichever benchmark runs first and reused by the later ones; the
  // viewport is reset to the full screen each time.
  if (!GraphicsActive()) InitGraphWithoutInput();
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
}

void BM_BarWholeScreenWideDots(benchmark::State& state) {
  Start();
  SetFillStyle(10, 13);
  for (auto _ : state) {
    Bar(0, 0, GetMaxX(), GetMaxY());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BarWholeScreenWideDots);

void BM_FillPolyBevel(benchmark::State& state) {
  Start();
  SetFillStyle(1, 7);
  SetColor(0);
  SetLineStyle(0, 0, 2);
  // The fifth point repeats the first, which closes the outline of the four-cornered bevel.
  const PointType bevel[5] = {{58, 67}, {122, 67}, {128, 62}, {51, 62}, {58, 67}};
  for (auto _ : state) {
    FillPoly(5, bevel);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillPolyBevel);

void BM_OutTextSmall20Chars(benchmark::State& state) {
  Start();
  SetTextStyle(2, 0, 4);
  SetTextJustify(0, 2);
  SetColor(0);
  for (auto _ : state) {
    OutTextXY(100, 100, "Directory listing 12");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OutTextSmall20Chars);

void BM_OutTextTriplex20Chars(benchmark::State& state) {
  Start();
  SetTextStyle(1, 0, 4);
  SetTextJustify(0, 2);
  SetColor(0);
  for (auto _ : state) {
    OutTextXY(100, 100, "Directory listing 12");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OutTextTriplex20Chars);

// The label "Müll Ärger é ß Ø ½ ░" in code page 850: accented letters and bitmap glyphs.
void BM_OutTextTriplex20CharsBeyondAscii(benchmark::State& state) {
  Start();
  SetTextStyle(1, 0, 4);
  SetTextJustify(0, 2);
  SetColor(0);
  for (auto _ : state) {
    // A hex escape runs on through every following hex digit, so a label with a letter from a to f
    // right after one would need a split literal.
    OutTextXY(100, 100, "M\x81ll \x8Erger \x82 \xE1 \x9D \xAB \xB0");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OutTextTriplex20CharsBeyondAscii);

// A whole screen: patterned background and 50 buttons with a label and a change box.
void BM_FullScreenOf50Panels(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    SetFillStyle(10, 13);
    Bar(0, 0, GetMaxX(), GetMaxY());
    for (int i = 0; i < 50; ++i) {
      // Six columns 160 apart, rows 100 apart: i = 49 falls in column 1 of row 8, at x = 180, y =
      // 840.
      int x = 20 + (i % 6) * 160, y = 40 + (i / 6) * 100;
      DrawPanel(x, y, x + 120, y + 50, 0, 7 + i % 9, 10, true, false);
      SetTextStyle(2, 0, 4);
      SetColor(0);
      // The panels take x and y unconverted, while the text position goes through ToScreenX and
      // ToScreenY first.
      OutTextXY(ToScreenX(x + 5), ToScreenY(y + 5), "Button text");
      DrawPanel(x + 105, y + 5, x + 115, y + 15, 0, 7 + i % 9, 5, false, false);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenOf50Panels)->Unit(benchmark::kMicrosecond);

}  // namespace
