// The file that keeps the window's place from run to run: what it holds is read back, and
// anything else in it (a damaged or foreign file) leaves the window in its first place.

#include "platform/window_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/fixtures.h"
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
      "40000 800 0 0 0",       // larger than any display
      "1000 800 0 100000 0",   // beyond any desktop
      "4294968000 800 0 0 0",  // beyond what an int holds, which would wrap round to 704
      "1000 800 0 0 -12200200020020060011",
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

// The file is saved as every other save of the shell: no other name beside it is ever
// written, so a link planted under the name older versions used leads nowhere.
TEST(WindowPlace, NoOtherFileBesideItIsWrittenThrough) {
  harness::TempDir dir;
  const std::string path = dir / "window.cfg";
  harness::WriteFile(dir / "victim.txt", "not the window's\r\n");
  std::filesystem::create_symlink(dir / "victim.txt", dir / "window.cfg.new");
  SaveWindowPlace(path, WindowPlace{10, 20, 800, 600, false});
  EXPECT_EQ(harness::ReadFile(path), "800 600 0 10 20\r\n");
  EXPECT_EQ(harness::ReadFile(dir / "victim.txt"), "not the window's\r\n");
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().rfind(".zorplex-", 0), 0u) << e.path();
}

// A window.cfg.new that a killed older version left is removed when the shell starts, where
// it is a plain file of this user's; anything else of that name stays as it is.
TEST(WindowPlace, TheStartRemovesTheTemporaryFileOfOlderVersions) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> make;
    bool removed;
  } cases[] = {
      {"a file", [](const std::string& d) { harness::WriteFile(d + "/window.cfg.new", "800 60"); },
       true},
      {"a link to a file",
       [](const std::string& d) {
         std::filesystem::create_symlink(d + "/victim.txt", d + "/window.cfg.new");
       },
       false},
      {"a folder",
       [](const std::string& d) { std::filesystem::create_directory(d + "/window.cfg.new"); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir dir;
    fixtures::WriteLoopBatchFiles(dir.path());
    harness::WriteFile(dir / "victim.txt", "kept\r\n");
    c.make(dir.path());
    const harness::RunResult r = harness::RunZorplex(dir.path(), "snap start.png\n");
    EXPECT_EQ(r.exitCode, 98) << r.err;
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(dir / "window.cfg.new")),
              !c.removed);
    EXPECT_EQ(harness::ReadFile(dir / "victim.txt"), "kept\r\n");
  }
}

}  // namespace
