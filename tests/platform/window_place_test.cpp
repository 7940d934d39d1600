// The file that keeps the window's place from run to run: what it holds is read back, and
// anything else in it (a damaged or foreign file) leaves the window in its first place.

#include "platform/window_place.h"

#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"

namespace {

TEST(WindowPlace, ReadsBackWhatItKeeps) {
  harness::TempDir dir;
  std::string path = dir / "window.cfg";
  WindowPlace place;
  EXPECT_FALSE(LoadWindowPlace(path, place)) << "no file, no place";

  for (const WindowPlace& kept :
       {WindowPlace{100, 50, 1000, 800, false}, WindowPlace{-20, 0, 640, 480, true}}) {
    SaveWindowPlace(path, kept);
    EXPECT_EQ(harness::ReadFile(path), FormatWindowPlace(kept));
    ASSERT_TRUE(LoadWindowPlace(path, place));
    EXPECT_EQ(place.x, kept.x);
    EXPECT_EQ(place.y, kept.y);
    EXPECT_EQ(place.width, kept.width);
    EXPECT_EQ(place.height, kept.height);
    EXPECT_EQ(place.fullscreen, kept.fullscreen);
  }
  EXPECT_EQ(harness::ReadFile(path), "640 480 1 -20 0\r\n");
  EXPECT_FALSE(harness::Exists(path + ".new"));

  // A folder that cannot be written keeps the old file, and the program goes on.
  SaveWindowPlace(dir / "missing/window.cfg", WindowPlace{0, 0, 800, 600, false});
  EXPECT_FALSE(harness::Exists(dir / "missing"));
}

TEST(WindowPlace, AnythingElseIsNoPlace) {
  const char* texts[] = {
      "",
      "\r\n",
      "1000 800 0 100",       // a number missing
      "1000 800 0 100 50 7",  // one too many
      "1000 800 2 100 50",    // full screen is 0 or 1
      "639 480 0 0 0",        // smaller than the screen
      "640 479 0 0 0",
      "40000 800 0 0 0",      // larger than any display
      "1000 800 0 100000 0",  // beyond any desktop
      "1000 800 0 100 50 junk",
      "1000x800 0 100 50",
      "\x1A",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    WindowPlace place{1, 2, 3, 4, true};
    EXPECT_FALSE(ParseWindowPlace(text, place));
    EXPECT_EQ(place.width, 3) << "the place is left as it was";
  }
  WindowPlace place;
  EXPECT_TRUE(ParseWindowPlace("1000 800 0 100 50\n", place));
  EXPECT_TRUE(ParseWindowPlace("  640 480 1 0 0", place));
  EXPECT_TRUE(place.fullscreen);

  // A file larger than any place holds none.
  harness::TempDir dir;
  harness::WriteFile(dir / "window.cfg", "1000 800 0 100 50\r\n" + std::string(200, '\n'));
  EXPECT_FALSE(LoadWindowPlace(dir / "window.cfg", place));
}

}  // namespace
