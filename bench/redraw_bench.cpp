// Drawing a full screen: 50 buttons with text in every font, 10 icons, 2 window buttons and
// the stars, against filling one frame and converting it to 32-bit pixels.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "core/icon_files.h"
#include "core/screen_files.h"
#include "platform/graph.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/headless.h"
#include "ui/rendering.h"

namespace {

// Builds a crowded screen once in a temporary folder, then times redrawing it against a plain fill
// and palette conversion of one 640 x 480 frame. Each benchmark keeps its own static instance, so
// setup stays outside the timed loop and is not repeated when the library calls the function
// again. The constructor changes the working directory because the screen and icon files go by
// relative names.
struct FullScreen {
  harness::TempDir dir;
  FullScreen() {
    if (chdir(dir.path().c_str()) != 0) std::abort();
    harness::StartHeadlessGraphics();
    // The two windows' screens: a few buttons each.
    std::vector<ButtonRecord> inner = fixtures::StandardButtons();
    harness::WriteFile("win1.dat", fixtures::ScreenFile(inner));
    harness::WriteFile("win2.dat", fixtures::ScreenFile(inner));
    FreeIcons();
    ClearTable();
    ScreenSettings = {13, 10, true};
    for (int k = 1; k <= kSlotCount; ++k) {
      // Slots count from 1 and fill rows of ten: slot 25 gets column 4, row 2, so its box runs
      // from (412, 400) to (482, 530).
      int col = (k - 1) % 10, row = (k - 1) / 10;
      ButtonRecord b =
          fixtures::Button("noaction", 20 + col * 98, 20 + row * 190, 90 + col * 98,
                           150 + row * 190, "Button " + std::to_string(k), k % 16, (k + 7) % 16);
      // Fonts cycle through 0 to 4; every fifth slot has font 0 and takes size 1 instead of 4.
      b.Font = static_cast<uint8_t>(k % 5);
      b.TextSize = static_cast<uint8_t>(b.Font == 0 ? 1 : 4);
      if (k == 25 || k == 26) {
        b.TypeKey = "window";
        b.FileName = k == 25 ? "win1.dat" : "win2.dat";
      }
      ScreenTable[k] = b;
    }
    SaveScreen("startup.dat");
    RedrawScreen();
    for (int k = 1; k <= 10; ++k) {
      ScreenTable[k].IconName = "i" + std::to_string(k) + ".icn";
      CaptureIcon(ScreenTable[k]);
      SaveIcon(ScreenTable[k]);
    }
    // Saved again because the first ten slots gained their icon names after the first save.
    SaveScreen("startup.dat");
  }
};

void BM_RedrawScreen(benchmark::State& state) {
  static FullScreen screen;
  for (auto _ : state) {
    RedrawScreen();
    benchmark::DoNotOptimize(Framebuffer());
  }
}
BENCHMARK(BM_RedrawScreen)->Unit(benchmark::kMicrosecond);

void BM_FillAndConvertFrame(benchmark::State& state) {
  static FullScreen screen;
  std::vector<uint32_t> rgb(640 * 480);
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = PaletteRgb(i);
  for (auto _ : state) {
    SetFillStyle(1, 3);
    Bar(0, 0, 639, 479);
    const uint8_t* fb = Framebuffer();
    // The mask keeps the index within the 16 palette entries.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = palette[fb[i] & 15];
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_FillAndConvertFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
