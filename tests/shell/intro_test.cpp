// "zorplex1 start": the title in the menu colours, the wipe with its sparkles, and the run
// ending with code 0 after deleting lastscrn.tmp and touching nothing else. The intro's two
// waits pass on the scripted clock, so the snapshots are taken during them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/harness.h"

using harness::Colour;
using harness::Sx;
using harness::Sy;

namespace {

struct Counts {
  int colour = 0, other = 0, all = 0;
};

// Pixels of the colour, and pixels neither of it nor black, in the virtual box.
Counts CountIn(const harness::Image& img, int x1, int y1, int x2, int y2, int colour) {
  Counts n;
  for (int y = Sy(y1); y <= Sy(y2); ++y)
    for (int x = Sx(x1); x <= Sx(x2); ++x) {
      ++n.all;
      if (img.at(x, y) == Colour(colour))
        ++n.colour;
      else if (img.at(x, y) != Colour(0))
        ++n.other;
    }
  return n;
}

// Non-black pixels of the ring between the squares of half sides inner and outer round the
// centre.
int LitInRing(const harness::Image& img, int inner, int outer) {
  int n = 0;
  for (int y = Sy(500 - outer); y <= Sy(500 + outer); ++y)
    for (int x = Sx(500 - outer); x <= Sx(500 + outer); ++x) {
      bool inside =
          x > Sx(500 - inner) && x < Sx(500 + inner) && y > Sy(500 - inner) && y < Sy(500 + inner);
      if (!inside && img.at(x, y) != Colour(0)) ++n;
    }
  return n;
}

}  // namespace

TEST(Intro, TitleInTheMenuColoursThenWipedAndTheRunEnds) {
  struct Case {
    const char* cnf;  // null: no program settings file
    int text, face;
  } cases[] = {{"4\r\n2\r\n", 4, 2}, {nullptr, 0, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cnf ? c.cnf : "no settings file");
    harness::TempDir dir;
    if (c.cnf) harness::WriteFile(dir / "zorplex1.cnf", c.cnf);
    harness::WriteFile(dir / "lastscrn.tmp", "other.dat\r\n");
    // The title during the first wait (4 s), the wiped picture during the second (3 s).
    auto r = harness::RunZorplex(
        dir.path(),
        "snap " + (dir / "title.png") + "\nwait 6500\nsnap " + (dir / "wiped.png") + "\n",
        {"start"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(harness::Exists(dir / "lastscrn.tmp"));
    for (const char* name : {"zplx.bat", "zorplex.bat", "go.bat", "tmp.bat", "startup.dat"})
      EXPECT_FALSE(harness::Exists(dir / name)) << name;

    harness::Image title = harness::LoadPng(dir / "title.png");
    harness::Image wiped = harness::LoadPng(dir / "wiped.png");
    ASSERT_EQ(title.width, 640);
    ASSERT_EQ(wiped.width, 640);
    // The last panel's face, where no text lies.
    for (auto [x, y] : {std::pair{150, 400}, {500, 500}, {850, 750}, {300, 700}})
      EXPECT_EQ(title.at(Sx(x), Sy(y)), Colour(c.face)) << x << "," << y;
    // "ZORPLEX" and "(TM)" in the text colour on the face.
    Counts name = CountIn(title, 250, 120, 750, 280, c.text);
    EXPECT_GT(name.colour, 500);
    EXPECT_EQ(name.colour + CountIn(title, 250, 120, 750, 280, c.face).colour, name.all);
    EXPECT_GT(CountIn(title, 820, 285, 880, 315, c.text).colour, 10);
    // Stars round the panel, most of them white.
    EXPECT_GT(CountIn(title, 0, 0, 1000, 60, 15).colour, 5);

    // Inside the wiped square only sparkles are left; outside it nothing has changed.
    Counts square = CountIn(wiped, 55, 55, 945, 945, c.face);
    EXPECT_LT(square.colour + square.other, square.all / 50);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (x < Sx(45) || x > Sx(955) || y < Sy(45) || y > Sy(955)) {
          ASSERT_EQ(wiped.at(x, y), title.at(x, y)) << x << "," << y;
        }
    // Sparkles on every step down to v = 300, ever fewer below.
    int outer = LitInRing(wiped, 300, 450), middle = LitInRing(wiped, 150, 300),
        inner = LitInRing(wiped, 0, 150);
    EXPECT_GT(outer, 150);
    EXPECT_GT(outer, middle);
    EXPECT_GT(middle, 2 * inner);
  }
}
