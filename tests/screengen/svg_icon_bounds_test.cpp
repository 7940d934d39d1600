// An application whose SVG icon is far larger than any real one: its button is made at once
// without an icon, as for an icon that cannot be found, and no icon file is made for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "editing/editing_support.h"
#include "screengen/applications_screen.h"
#include "support/desktop_fixture.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/shots.h"

namespace {

// A red square with a comment that makes the file the size asked for.
std::string RedSquareSvg(size_t bytes) {
  std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
      "<rect width='48' height='48' fill='#aa0000'/><!--";
  const std::string end = "--></svg>";
  svg.append(bytes - svg.size() - end.size(), 'x');
  return svg + end;
}

}  // namespace

TEST(SvgIconBounds, AnApplicationWithAHugeSvgIconGetsItsButtonWithoutTheIcon) {
  struct Case {
    const char* what;
    size_t bytes;
    bool icon;
  } cases[] = {
      {"an icon of a few kilobytes", 4 << 10, true},
      {"an icon of 40 megabytes", 40 << 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir root;
    desktop_fixture::Desktop desk(root.path());
    desk.Entry("chess.desktop", "Name=Chess\nIcon=chess\nCategories=Game;\nExec=/bin/true\n");
    harness::WriteFile(desk.Icon("scalable/apps", "chess", ".svg"), RedSquareSvg(c.bytes));
    editing_test::Program p(editing_test::WithStandard(
        {fixtures::Button(kAppsKey, 300, 500, 500, 600, "Apps", 11, 0, "Game")}));
    harness::WriteFile(p.dir / "startup.da2", fixtures::Settings(13, 10, false));
    const std::string snap = p.Snap("game.png");
    const std::string script = p.dir / "input.script";
    harness::WriteFile(script, editing_test::ClickV(400, 550) + "move 2 478\nsnap " + snap + "\n");
    std::vector<std::string> env = desk.Env();
    env.push_back("ZORPLEX_SCRIPT=" + script);
    harness::RunResult r = harness::Run(ZORPLEX1_PATH, {}, p.dir.path(), env);
    ASSERT_EQ(r.exitCode, 98) << r.out << r.err;
    harness::KeepShot(std::string("svg-icon-bounds-") + (c.icon ? "small" : "huge") + ".png",
                      harness::LoadPng(snap));

    // Slot 8 holds the application, in the second place of the screen's grid, (180, 300)-(300,
    // 350).
    const ButtonRecord b = fixtures::Slot(p.File("tmp.dat"), 8);
    EXPECT_EQ(b.Text, "Chess");
    EXPECT_EQ(!b.IconName.empty(), c.icon) << b.IconName;
    size_t iconFiles = 0;
    if (std::filesystem::exists(p.dir / "apps"))
      for (const auto& e : std::filesystem::recursive_directory_iterator(p.dir / "apps"))
        iconFiles += e.is_regular_file() && e.path().extension() == ".icn";
    EXPECT_EQ(iconFiles, c.icon ? 1u : 0u);
    // The icon's place on the face: red where the picture is drawn, none where it is not.
    const harness::Image img = harness::LoadPng(snap);
    int red = 0;
    for (int y = harness::Sy(300) + 3; y <= harness::Sy(350) - 3; ++y)
      for (int x = harness::Sx(180) + 3; x <= harness::Sx(220) - 3; ++x)
        red += harness::ColourIndex(img.at(x, y)) == 4;
    if (c.icon) {
      EXPECT_GT(red, 100);
    } else {
      EXPECT_EQ(red, 0);
    }
  }
}
