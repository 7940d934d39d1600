// lastscrn.tmp brings the chain back to the screen it left, whatever bytes the screen's name
// holds: a name that would end the line is written with "^XX" escapes, any other name as
// older versions wrote it.

#include "core/last_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "core/screen_files.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {

TEST(LastScreen, TodaysNamesAreWrittenAsTheyAreAndOthersEscaped) {
  struct Case {
    std::string name, line;
  } cases[] = {
      {"startup.dat", "startup.dat"},
      {"C:\\MENUS\\GAMES.DAT", "C:\\MENUS\\GAMES.DAT"},
      {"my games.dat", "my games.dat"},
      {"a\rb.dat", "a^0Db.dat"},
      {"a\nb.dat", "a^0Ab.dat"},
      {"a\x1a"
       "b.dat",
       "a^1Ab.dat"},
      {"a^b.dat", "a^5Eb.dat"},
      {"^41.dat", "^5E41.dat"},
      {std::string("a\0b", 3), "a^00b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(EncodeLastScreen(c.name), c.line);
    EXPECT_EQ(DecodeLastScreen(c.line), c.name);
  }
  // A caret that no two hexadecimal digits follow stands for itself.
  EXPECT_EQ(DecodeLastScreen("a^b.dat"), "a^b.dat");
  EXPECT_EQ(DecodeLastScreen("a^4"), "a^4");
  EXPECT_EQ(DecodeLastScreen("a^4g^"), "a^4g^");
  EXPECT_EQ(DecodeLastScreen("^6d^6D"), "mm");
}

TEST(LastScreen, EveryNameReadsBackWhole) {
  harness::TempDir dir;
  char* was = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  std::vector<std::string> names = fixtures::HostileNames();
  names.push_back(std::string(kScreenNameMax, '\r'));
  names.push_back(std::string(kScreenNameMax, '^'));
  names.push_back("^5E41.dat");
  for (const std::string& name : names) {
    WriteLastScreen(name);
    EXPECT_EQ(ReadLastScreen(), name) << EncodeLastScreen(name);
  }
  ASSERT_EQ(chdir(was), 0);
  std::free(was);
}

// A screen button leads to a screen whose file another tool named; its batch button hands
// over, and the next run of the chain shows that screen again (its red background). A file
// that an older version wrote still names its screen.
TEST(LastScreen, TheChainComesBackToAScreenOfAnyName) {
  struct Case {
    const char* what;
    std::string name, line;
  } cases[] = {
      {"an ordinary name", "games.dat", "games.dat"},
      {"a CR", "a\rb.dat", "a^0Db.dat"},
      {"an LF", "two\nlines.dat", "two^0Alines.dat"},
      {"a Ctrl+Z", "ctrl\x1az.dat", "ctrl^1Az.dat"},
      {"a caret and two digits", "caret^0D.dat", "caret^5E0D.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir dir;
    fixtures::WriteLoopBatchFiles(dir.path());
    std::vector<ButtonRecord> first = fixtures::StandardButtons();
    first.push_back(fixtures::Button("screen", 400, 400, 500, 450, "Go", 7, 0, c.name));
    harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(first));
    std::vector<ButtonRecord> other = fixtures::StandardButtons();
    other.push_back(fixtures::Button("batch", 400, 600, 500, 650, "Run", 7, 0, "x.bat"));
    harness::WriteFile(dir / c.name, fixtures::ScreenFile(other));
    harness::WriteFile(dir / SettingsFileName(c.name), fixtures::Settings(4, 1, false));

    harness::RunResult r =
        harness::RunZorplex(dir.path(), harness::ClickAt(450, 425) + harness::ClickAt(450, 625));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(harness::ReadFile(dir / "go.bat"), "x.bat\r\n");
    EXPECT_EQ(harness::ReadFile(dir / "lastscrn.tmp"), c.line + "\r\n");

    r = harness::RunZorplex(dir.path(), "snap back.png\n");
    ASSERT_EQ(r.exitCode, 98) << r.err;
    const harness::Image back = harness::LoadPng(dir / "back.png");
    EXPECT_EQ(back.at(harness::Sx(50), harness::Sy(950)), harness::Colour(4));
    EXPECT_EQ(back.at(harness::Sx(450), harness::Sy(625)), harness::Colour(7)) << "its button";
  }

  // An older version wrote every name as it is: a caret and two digits in it name the screen
  // of that very name when no screen has the decoded name.
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  harness::WriteFile(dir / "old^41.dat", fixtures::ScreenFile(fixtures::StandardButtons()));
  harness::WriteFile(dir / SettingsFileName("old^41.dat"), fixtures::Settings(4, 1, false));
  harness::WriteFile(dir / "lastscrn.tmp", "old^41.dat\r\n");
  const harness::RunResult r = harness::RunZorplex(dir.path(), "snap back.png\n");
  ASSERT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(harness::LoadPng(dir / "back.png").at(harness::Sx(50), harness::Sy(950)),
            harness::Colour(4));
}

}  // namespace
