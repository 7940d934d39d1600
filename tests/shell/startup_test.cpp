// The program as a user starts it: first run, the first screen, the start-up picture.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "support/fixtures.h"
#include "support/harness.h"
#include "support/shots.h"

using harness::Colour;
using harness::RunZorplex;
using harness::Sx;
using harness::Sy;

namespace {

const char kFirstRunMessage[] =
    "\nZ O R P L E X\n\nVersion 3.5 (TM)\n\nTo run ZORPLEX, enter \"ZORPLEX\" at the dos "
    "prompt.\n\nPress a key to continue...\n\n";

}  // namespace

TEST(FirstRun, MakesBothLoopBatchFilesAndShowsTheMessage) {
  harness::TempDir dir;
  auto r = RunZorplex(dir.path(), "key x\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kFirstRunMessage);
  EXPECT_EQ(harness::ReadFile(dir / "zplx.bat"), "@echo off\r\nzorplex1\r\ngo\r\n");
  EXPECT_EQ(harness::ReadFile(dir / "zorplex.bat"), "@echo off\r\nzorplex1 start\r\nzplx\r\n");
  EXPECT_FALSE(harness::Exists(dir / "startup.dat"));
}

TEST(FirstRun, OnlyTheMissingFileIsMade) {
  harness::TempDir dir;
  harness::WriteFile(dir / "zplx.bat", "mine\r\n");
  auto r = RunZorplex(dir.path(), "key x\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kFirstRunMessage);
  EXPECT_EQ(harness::ReadFile(dir / "zplx.bat"), "mine\r\n");
  EXPECT_EQ(harness::ReadFile(dir / "zorplex.bat"), "@echo off\r\nzorplex1 start\r\nzplx\r\n");
}

TEST(StartUp, OnlyExactlyStartRunsTheIntro) {
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  harness::WriteFile(dir / "lastscrn.tmp", "startup.dat\r\n");
  auto intro = RunZorplex(dir.path(), "", {"start"});
  EXPECT_EQ(intro.exitCode, 0);
  for (const char* arg : {"START", "Start"}) {
    auto r = RunZorplex(dir.path(), "snap s.png\n", {arg});
    EXPECT_EQ(r.exitCode, 98) << arg << r.err;
    EXPECT_NE(r.err.find("input script ended"), std::string::npos);
    EXPECT_TRUE(harness::Exists(dir / "s.png")) << arg;
  }
}

TEST(StartUp, AMissingLastScreenShowsTheStandardButtonsOnTheDefaultBackground) {
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  harness::WriteFile(dir / "lastscrn.tmp", "gone.dat\r\n");
  auto r = RunZorplex(dir.path(), "snap s.png\n");
  ASSERT_EQ(r.exitCode, 98) << r.err;
  harness::Image img = harness::LoadPng(dir / "s.png");
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 480);
  struct Probe {
    int x, y, colour;
  } faces[] = {{100, 190, 1}, {250, 190, 11}, {400, 190, 14}, {550, 190, 10}, {900, 190, 4}};
  for (const Probe& p : faces) EXPECT_EQ(img.at(Sx(p.x), Sy(p.y)), Colour(p.colour)) << p.x;
  // Wide dots of colour 13 on black: most of an empty area is black, some magenta.
  int magenta = 0, black = 0;
  for (int y = Sy(600); y < Sy(800); ++y)
    for (int x = Sx(100); x < Sx(300); ++x) {
      magenta += img.at(x, y) == Colour(13);
      black += img.at(x, y) == Colour(0);
    }
  EXPECT_GT(magenta, 50);
  EXPECT_GT(black, magenta * 4);
  EXPECT_FALSE(harness::Exists(dir / "startup.dat")) << "nothing was changed, nothing saved";
}

TEST(StartUp, TheScreenNamedInLastScreenIsShown) {
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  harness::WriteFile(
      dir / "games.dat",
      fixtures::ScreenFile({fixtures::Button("noaction", 100, 500, 400, 700, "", 2)}));
  harness::WriteFile(dir / "games.da2", fixtures::Settings(1, 1, false));
  harness::WriteFile(dir / "lastscrn.tmp", "games.dat\r\n");
  auto r = RunZorplex(dir.path(), "snap s.png\n");
  ASSERT_EQ(r.exitCode, 98);
  harness::Image img = harness::LoadPng(dir / "s.png");
  EXPECT_EQ(img.at(Sx(250), Sy(600)), Colour(2));
  EXPECT_EQ(img.at(Sx(700), Sy(600)), Colour(1));
  EXPECT_EQ(img.at(Sx(100), Sy(190)), Colour(1)) << "no standard buttons on a saved screen";
}

// The whole start-up picture of a screen holding every kind of button against a stored one
// (the README shows the same picture). Set ZORPLEX_REGENERATE_GOLDEN=1 to write the current
// picture as the new reference, then look at it before committing.
TEST(StartUp, GoldenStartupScreen) {
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  const char* names[] = {"System", "Triplex", "Small", "Sanserif", "Gothic"};
  for (int font = 0; font < 5; ++font) {
    ButtonRecord b = fixtures::Button("noaction", 40 + 190 * font, 260, 190 + 190 * font, 360,
                                      names[font], 9 + font, font == 2 ? 15 : 0);
    b.Font = static_cast<uint8_t>(font);
    b.TextSize = static_cast<uint8_t>(font == 0 ? 1 : 4);
    b.TextY = 290;
    slots.push_back(b);
  }
  ButtonRecord up = fixtures::Button("batch", 40, 420, 120, 720, "Upwards", 2, 14, "up.bat");
  up.Orientation = 1;
  up.Font = 3;
  up.TextX = 60;
  up.TextY = 440;
  slots.push_back(up);
  slots.push_back(fixtures::Button("window", 180, 420, 560, 720, "", 7, 0, "inner.dat"));
  ButtonRecord icon =
      fixtures::Button("program", 620, 420, 780, 600, "Paint", 15, 1, "C:\\usr\\bin\\paint");
  icon.IconName = "paint.icn";
  icon.TextY = 570;
  slots.push_back(icon);
  slots.push_back(fixtures::Button("showfile", 820, 420, 960, 500, "Read me", 6, 15, "readme.txt"));
  slots.push_back(fixtures::Button("screen", 820, 560, 960, 640, "More...", 0, 11, "more.dat"));
  ButtonRecord title = fixtures::Button("noaction", 40, 790, 960, 930, "ZORPLEX", 1, 14);
  title.Font = 1;
  title.TextSize = 8;
  title.TextX = 300;
  title.TextY = 790;
  slots.push_back(title);
  harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(slots));

  // The window's screen: its own background and two buttons.
  harness::WriteFile(
      dir / "inner.dat",
      fixtures::ScreenFile({fixtures::Button("noaction", 20, 30, 180, 110, "Inside", 14),
                            fixtures::Button("noaction", 220, 150, 360, 250, "", 12)}));
  harness::WriteFile(dir / "inner.da2", fixtures::Settings(3, 9, true));
  // The icon: an image block of the button's interior, rings of colour.
  int x1 = Sx(620) + 1, y1 = Sy(420) + 1, x2 = Sx(780) - 1, y2 = Sy(600) - 1;
  int w = x2 - x1 + 1, h = y2 - y1 + 1;
  std::string block = {static_cast<char>((w - 1) & 0xFF), static_cast<char>((w - 1) >> 8),
                       static_cast<char>((h - 1) & 0xFF), static_cast<char>((h - 1) >> 8)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int ring = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y)) / 4;
      block += static_cast<char>(ring % 2 ? 15 : 9 + ring / 2 % 6);
    }
  harness::WriteFile(dir / "paint.icn", block);
  auto r = RunZorplex(dir.path(), "snap s.png\n");
  ASSERT_EQ(r.exitCode, 98) << r.err;
  std::string golden = std::string(ZORPLEX_SOURCE_DIR) + "/tests/golden/startup.png";
  harness::Image now = harness::LoadPng(dir / "s.png");
  if (std::getenv("ZORPLEX_REGENERATE_GOLDEN")) {
    ASSERT_TRUE(harness::SavePng(golden, now));
    GTEST_SKIP() << "wrote " << golden;
  }
  harness::Image want = harness::LoadPng(golden);
  ASSERT_EQ(want.width, 640) << "missing " << golden;
  int differing = 0;
  for (size_t i = 0; i < want.rgb.size(); ++i) differing += want.rgb[i] != now.rgb[i];
  const std::string actual =
      differing ? harness::KeepFailureShot("golden-actual-startup.png", now) : "";
  EXPECT_EQ(differing, 0) << "the start-up picture changed; see " << actual;
}

// A save writes a hidden file beside the one it replaces and renames it over the old one; a
// run killed in between leaves that file behind. The next start removes such leftovers, and
// nothing else.
TEST(StartUp, LeftoversOfAnInterruptedSaveAreRemoved) {
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  const std::vector<std::string> leftovers = {".zorplex-save-Ab12Cd", ".zorplex-save-000000"};
  const std::vector<std::string> kept = {".zorplex-save-Ab12C",  ".zorplex-save-Ab12Cd.txt",
                                         "zorplex-save-Ab12Cd",  ".zorplex-save-Ab-2Cd",
                                         ".ZORPLEX-SAVE-Ab12Cd", "notes.txt"};
  for (const std::string& name : leftovers) harness::WriteFile(dir / name, "half a save");
  for (const std::string& name : kept) harness::WriteFile(dir / name, "mine");
  // One that a running save still holds open, a folder and a link of the same form.
  const std::string busy = dir / ".zorplex-save-Busy12";
  harness::WriteFile(busy, "being written");
  int fd = open(busy.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  ASSERT_EQ(mkdir((dir / ".zorplex-save-Dir123").c_str(), 0755), 0);
  ASSERT_EQ(symlink("notes.txt", (dir / ".zorplex-save-Lnk123").c_str()), 0);

  auto r = RunZorplex(dir.path(), "snap s.png\n");
  close(fd);
  ASSERT_EQ(r.exitCode, 98) << r.out << r.err;
  for (const std::string& name : leftovers) EXPECT_FALSE(harness::Exists(dir / name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(harness::ReadFile(dir / name), "mine") << name;
  EXPECT_TRUE(harness::Exists(busy));
  EXPECT_TRUE(harness::Exists(dir / ".zorplex-save-Dir123"));
  EXPECT_TRUE(harness::Exists(dir / ".zorplex-save-Lnk123"));
}

// GIO, GLib and what they bring are loaded with the desktop module when applications are
// shown, never at the start of every run: the program's file does not name them.
TEST(StartUp, TheProgramNeedsNoGLibLibraryToStart) {
  if (access("/usr/bin/ldd", X_OK) != 0) GTEST_SKIP() << "ldd is not installed";
  harness::TempDir dir;
  const harness::RunResult r = harness::Run("/usr/bin/ldd", {ZORPLEX1_PATH}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_NE(r.out.find("libSDL2"), std::string::npos) << r.out;
  for (const char* lib : {"libgio-2.0", "libgobject-2.0", "libglib-2.0", "libgmodule-2.0"})
    EXPECT_EQ(r.out.find(lib), std::string::npos) << lib << " in\n" << r.out;
}
