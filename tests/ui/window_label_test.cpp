// The label of a window button stands on a plate of the button's colour, so that it can be
// read over whatever the screen in the window shows: here a black screen under black labels.

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {

using harness::Sx;
using harness::Sy;

struct Label {
  const char* what;
  int font, size, orientation;
  // The box the letters take, in virtual units from the text point.
  int width, height;
};

}  // namespace

TEST(WindowLabel, StandsOnAPlateOfTheButtonsColour) {
  const Label labels[] = {
      {"Small, horizontal", 2, 4, 0, 110, 20},
      {"Triplex, vertical", 1, 2, 1, 20, 120},
      {"bitmap font", 0, 2, 0, 170, 30},
  };
  for (const Label& l : labels) {
    SCOPED_TRACE(l.what);
    harness::TempDir dir;
    fixtures::WriteLoopBatchFiles(dir.path());
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    ButtonRecord w = fixtures::Button("window", 100, 300, 900, 900, l.what, 7, 0, "inner.dat");
    w.TextX = 120;
    w.TextY = 320;
    w.Font = static_cast<uint8_t>(l.font);
    w.TextSize = static_cast<uint8_t>(l.size);
    w.Orientation = static_cast<uint8_t>(l.orientation);
    slots.push_back(w);
    harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(slots));
    // The window's screen: black, no stars, only its "New" button far from the label.
    harness::WriteFile(dir / "inner.da2", fixtures::Settings(0, 1, false));
    harness::RunResult r = harness::RunZorplex(dir.path(), "snap shot.png\n");
    ASSERT_EQ(r.exitCode, 98) << r.err;
    const harness::Image snap = harness::LoadPng(dir / "shot.png");
    ASSERT_GT(snap.width, 0);
    int ink = 0, plate = 0, other = 0;
    for (int y = Sy(320); y < Sy(320 + l.height); ++y)
      for (int x = Sx(120); x < Sx(120 + l.width); ++x) {
        const uint32_t c = snap.at(x, y);
        if (c == harness::Colour(0))
          ++ink;
        else if (c == harness::Colour(7))
          ++plate;
        else
          ++other;
      }
    EXPECT_GT(ink, 20) << "the letters";
    EXPECT_GT(plate, ink) << "the letters stand on the button's colour";
    EXPECT_EQ(other, 0);
  }
}
