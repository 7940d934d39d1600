#include <benchmark/benchmark.h>

#include "platform/graph.h"

namespace {

const uint8_t kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

void Start() {
  if (!GraphicsActive()) InitGraphForTests();
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
}

// One raised panel with shadow as the 3-D panels are drawn: shadow strips, face, four
// bevels, two outlines again and four edge lines, all outlines two pixels thick.
void Panel(int x1, int y1, int x2, int y2, int face) {
  const int dx = 6, dy = 5;
  SetFillPattern(kChecker, 8);
  SetColor(8);
  Bar(x2 + dx, y1, x2 + 2 * dx, y2 + 2 * dy);
  Bar(x1, y2 + dy, x2 + dx, y2 + 2 * dy);
  SetColor(face);
  SetFillStyle(1, face);
  Bar(x1, y1, x2, y2);
  SetColor(0);
  SetFillStyle(1, face);
  SetLineStyle(0, 0, 2);
  PointType otl{x1 - dx, y1 - dy}, otr{x2 + dx, y1 - dy}, obr{x2 + dx, y2 + dy},
      obl{x1 - dx, y2 + dy};
  PointType itl{x1, y1}, itr{x2, y1}, ibr{x2, y2}, ibl{x1, y2};
  const PointType left[5] = {otl, itl, ibl, obl, otl};
  const PointType top[5] = {otl, otr, itr, itl, otl};
  const PointType right[5] = {itr, otr, obr, ibr, itr};
  const PointType bottom[5] = {ibl, ibr, obr, obl, ibl};
  FillPoly(5, left);
  FillPoly(5, top);
  SetFillStyle(1, face - 8 < 0 ? 8 : face - 8);
  FillPoly(5, right);
  FillPoly(5, bottom);
  DrawPoly(5, left);
  DrawPoly(5, right);
  Line(otl.x, otl.y, otr.x, otr.y);
  Line(itl.x, itl.y, itr.x, itr.y);
  Line(ibl.x, ibl.y, ibr.x, ibr.y);
  Line(obl.x, obl.y, obr.x, obr.y);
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

// A whole screen: patterned background and 50 buttons with a label and a change box.
void BM_FullScreenOf50Panels(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    SetFillStyle(10, 13);
    Bar(0, 0, GetMaxX(), GetMaxY());
    for (int i = 0; i < 50; ++i) {
      int x = 14 + (i % 6) * 102, y = 20 + (i / 6) * 48;
      Panel(x, y, x + 77, y + 24, 7 + i % 9);
      SetTextStyle(2, 0, 4);
      SetColor(0);
      OutTextXY(x + 3, y + 3, "Button text");
      Panel(x + 67, y + 2, x + 73, y + 7, 7);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenOf50Panels)->Unit(benchmark::kMicrosecond);

}  // namespace
