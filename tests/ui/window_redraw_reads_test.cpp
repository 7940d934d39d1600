// Drawing the screen again reads none of the files of the screens its window buttons show
// while those files stay as they were: the shell under strace, once drawing its screen and
// once drawing it again and again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editing/editing_support.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {

constexpr const char* kStrace = "/usr/bin/strace";

// How often each of the names was opened, in a trace of openat calls.
std::map<std::string, int> Opens(const std::string& trace, const std::vector<std::string>& names) {
  std::map<std::string, int> n;
  for (const std::string& name : names) n[name] = 0;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line))
    for (const std::string& name : names)
      if (line.find("openat(") != std::string::npos &&
          line.find("\"" + name + "\"") != std::string::npos)
        ++n[name];
  return n;
}

}  // namespace

TEST(WindowRedrawReads, DrawingAgainReadsNoFileOfAWindowsScreenThatStaysAsItWas) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  // A window onto a screen with an icon and a window onto a third screen.
  ButtonRecord pictured = fixtures::Button("noaction", 20, 20, 200, 150, "Icon", 7, 0);
  pictured.IconName = "inner.icn";
  std::string icon = {19, 0, 9, 0};
  icon.append(200, '\x0C');
  std::vector<ButtonRecord> main = fixtures::StandardButtons();
  main.push_back(fixtures::Button("window", 100, 300, 500, 700, "", 7, 0, "inner.dat"));
  const std::map<std::string, std::string> files = {
      {"startup.dat", fixtures::ScreenFile(main)},
      {"startup.da2", fixtures::Settings(3, 1, true)},
      {"inner.dat", fixtures::ScreenFile({pictured, fixtures::Button("window", 220, 20, 380, 300,
                                                                     "", 7, 0, "deep.dat")})},
      {"inner.da2", fixtures::Settings(1, 1, true)},
      {"inner.icn", icon},
      {"deep.dat", fixtures::ScreenFile({fixtures::Button("noaction", 20, 20, 100, 100, "D")})},
      {"deep.da2", fixtures::Settings(2, 1, true)},
  };
  const std::vector<std::string> windowFiles = {"inner.dat", "inner.da2", "inner.icn", "deep.dat",
                                                "deep.da2"};
  // The Help menu opened and closed: the whole screen is drawn again.
  const std::string again = editing_test::ClickV(550, 175) + editing_test::ClickV(450, 806);
  struct Case {
    const char* what;
    int drawings;
  } cases[] = {{"drawn once", 1}, {"drawn four times", 4}};
  std::map<std::string, int> once;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir dir;
    fixtures::WriteLoopBatchFiles(dir.path());
    for (const auto& [name, bytes] : files) harness::WriteFile(dir / name, bytes);
    std::string script;
    for (int i = 1; i < c.drawings; ++i) script += again;
    script += "snap last.png\n";
    harness::WriteFile(dir / "input.script", script);
    harness::RunResult r = harness::Run(
        kStrace, {"-f", "-e", "trace=openat", "-o", dir / "trace", ZORPLEX1_PATH}, dir.path(),
        // The leak checker cannot work under a tracer.
        {"ZORPLEX_SCRIPT=" + (dir / "input.script"), "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(r.exitCode, 98) << r.err;
    const std::map<std::string, int> opens = Opens(harness::ReadFile(dir / "trace"), windowFiles);
    if (c.drawings == 1) {
      once = opens;
      for (const auto& [name, n] : opens) EXPECT_GT(n, 0) << name << " was not read at all";
    } else {
      EXPECT_EQ(opens, once);
    }
  }
}
