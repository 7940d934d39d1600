// Every name a button holds opens what it names: names starting with "." (which listings
// leave out), and screens whose name ends in "2", which must not share their file with their
// settings.

#include <gtest/gtest.h>

#include <string>

#include "core/screen_files.h"
#include "editing/editing_support.h"
#include "platform/graph.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "viewer/viewer_support.h"

using editing_test::ClickV;
using editing_test::Program;
using editing_test::WithStandard;
using fixtures::Button;

namespace {

// The options menu's Done saves the screen shown.
const std::string kSave = ClickV(240, 175) + ClickV(500, 680);
const std::string kButton = ClickV(350, 550);

ButtonRecord OpenButton(const std::string& typeKey, const std::string& fileName) {
  return Button(typeKey, 300, 500, 500, 600, "Open", 14, 0, fileName);
}

// A screen of its own: the standard buttons and one more, on a red background.
void WriteRedScreen(const Program& p, const std::string& name) {
  harness::WriteFile(
      p.dir / name,
      fixtures::ScreenFile(WithStandard({Button("noaction", 600, 700, 800, 800, "Kept", 2, 0)})));
  harness::WriteFile(p.dir / SettingsFileName(name), fixtures::Settings(4, 1, false));
}

int PixelsOf(const harness::Image& img, int colour, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = harness::Sy(y1); y <= harness::Sy(y2); ++y)
    for (int x = harness::Sx(x1); x <= harness::Sx(x2); ++x)
      if (img.at(x, y) == harness::Colour(colour)) ++n;
  return n;
}

}  // namespace

TEST(SettingsFileName, NeverTheScreensOwnName) {
  struct Case {
    const char *screen, *settings;
  } cases[] = {
      {"startup.dat", "startup.da2"},
      {"menu.dat", "menu.da2"},
      {"abc", "ab2"},
      {"menu2", "menu22"},
      {"menu22", "menu222"},
      {"2", "22"},
      {"", "2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsFileName(c.screen), c.settings) << c.screen;
    EXPECT_NE(SettingsFileName(c.screen), c.screen);
  }
}

TEST(NamedFiles, AScreenNamedWithATwoKeepsItsButtonsAcrossSavesAndStarts) {
  Program p(WithStandard({OpenButton("screen", "menu2")}));
  WriteRedScreen(p, "menu2");
  const std::string screen = p.File("menu2");
  // Open it and save it, then start on it as the chain does, and save it again.
  auto r = p.Run(kButton + kSave);
  EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
  harness::WriteFile(p.dir / "lastscrn.tmp", "menu2\r\n");
  const std::string shot = p.Snap("menu2.png");
  r = p.Run("snap " + shot + "\n" + kSave);
  ASSERT_EQ(r.exitCode, 98) << r.out << r.err;
  EXPECT_EQ(p.File("menu2"), screen);
  EXPECT_EQ(p.File("menu22"), fixtures::Settings(4, 1, false));
  EXPECT_GT(PixelsOf(harness::LoadPng(shot), 4, 0, 300, 200, 500), 1000) << "the red background";
}

TEST(NamedFiles, ANameStartingWithADotOpensWhatItNames) {
  // A screen switched to and saved keeps the buttons it had.
  {
    Program p(WithStandard({OpenButton("screen", ".dat")}));
    WriteRedScreen(p, ".dat");
    const std::string screen = p.File(".dat");
    const std::string shot = p.Snap("dat.png");
    auto r = p.Run(kButton + "snap " + shot + "\n" + kSave);
    EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
    EXPECT_EQ(p.File(".dat"), screen) << "the Kept button is still there";
    EXPECT_GT(PixelsOf(harness::LoadPng(shot), 4, 0, 300, 200, 500), 1000);
  }
  // A window button shows the screen inside its face.
  {
    ButtonRecord window = Button("window", 300, 400, 700, 900, "", 7, 0, ".dat");
    Program p(WithStandard({window}));
    WriteRedScreen(p, ".dat");
    const std::string shot = p.Snap("window.png");
    auto r = p.Run("snap " + shot + "\n");
    EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
    EXPECT_GT(PixelsOf(harness::LoadPng(shot), 4, 320, 420, 680, 880), 3000)
        << "the window's screen on its red background";
  }
  // A show file button opens the viewer on its file.
  {
    Program p(WithStandard({OpenButton("showfile", ".notes")}));
    harness::WriteFile(p.dir / ".notes", "hidden notes\r\nsecond line\r\n");
    const std::string shot = p.Snap("notes.png");
    auto r = p.Run(kButton + "snap " + shot + "\n");
    EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
    viewer_test::StartHeadless();
    viewer_test::WindowView view;
    view.path = p.dir / ".notes";
    EXPECT_TRUE(viewer_test::SnapshotShows(harness::LoadPng(shot), view));
    CloseGraph();
  }
}
