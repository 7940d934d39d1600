// The loaders read what their formats hold and nothing more: devices, pipes and folders
// under a file's name count as no file, a name with wildcards names no file, and a screen
// file is read only as far as its 50 records.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "support/fixtures.h"
#include "support/harness.h"
#include "support/spawn.h"

namespace {

using harness::ReadFile;
using harness::WriteFile;

constexpr int kTimeoutSec = 20;

// A run that ends because the script is over, having loaded what it could.
::testing::AssertionResult EndedWaiting(const harness::RunResult& r) {
  if (r.exitCode == 98 && r.out.find("Runtime error") == std::string::npos)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "exit " << r.exitCode << "\n" << r.out << r.err;
}

class BoundedLoads : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::WriteLoopBatchFiles(dir_.path()); }
  harness::RunResult Start(const std::string& snap) {
    const std::string script = dir_ / "input.script";
    WriteFile(script, "snap " + snap + "\n");
    unlink((script + ".run").c_str());
    return harness::Run(ZORPLEX1_PATH, {}, dir_.path(), {"ZORPLEX_SCRIPT=" + script}, "",
                        kTimeoutSec);
  }
  harness::Image Snap(const std::string& name) { return harness::LoadPng(dir_ / name); }
  harness::TempDir dir_;
};

TEST_F(BoundedLoads, ALastScreenThatIsNoRegularFileShowsTheFirstScreen) {
  ASSERT_TRUE(EndedWaiting(Start("plain.png")));
  ASSERT_EQ(mkfifo((dir_ / "pipe.dat").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((dir_ / "folder.dat").c_str(), 0755), 0);
  struct Case {
    const char* what;
    std::string lastScreen;
  } cases[] = {
      {"a device", "/dev/zero\r\n"},
      {"a pipe", "pipe.dat\r\n"},
      {"a folder", "folder.dat\r\n"},
      {"a name with wildcards", "*.dat\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir_ / "lastscrn.tmp", c.lastScreen);
    ASSERT_TRUE(EndedWaiting(Start("s.png")));
    EXPECT_EQ(Snap("s.png").rgb, Snap("plain.png").rgb) << "the five standard buttons";
  }
  // The last-screen file itself as a pipe or a device is no last-screen file.
  unlink((dir_ / "lastscrn.tmp").c_str());
  ASSERT_EQ(mkfifo((dir_ / "lastscrn.tmp").c_str(), 0644), 0);
  EXPECT_TRUE(EndedWaiting(Start("fifo.png")));
  unlink((dir_ / "lastscrn.tmp").c_str());
  ASSERT_EQ(symlink("/dev/zero", (dir_ / "lastscrn.tmp").c_str()), 0);
  EXPECT_TRUE(EndedWaiting(Start("zero.png")));
  EXPECT_EQ(Snap("zero.png").rgb, Snap("plain.png").rgb);
}

TEST_F(BoundedLoads, SettingsAndIconFilesThatAreNoRegularFilesCountAsMissing) {
  ButtonRecord b = fixtures::Button("noaction", 400, 400, 600, 600, "Icon", 2);
  b.IconName = "b.icn";
  WriteFile(dir_ / "startup.dat", fixtures::ScreenFile({b}));
  ASSERT_TRUE(EndedWaiting(Start("plain.png")));
  ASSERT_EQ(symlink("/dev/zero", (dir_ / "startup.da2").c_str()), 0);
  ASSERT_EQ(mkfifo((dir_ / "b.icn").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir_ / "zorplex1.cnf").c_str()), 0);
  ASSERT_TRUE(EndedWaiting(Start("s.png")));
  EXPECT_EQ(Snap("s.png").rgb, Snap("plain.png").rgb);
}

TEST_F(BoundedLoads, NamesWithWildcardsNameNoFile) {
  // Files the wildcards would match, one of them an older screen file.
  WriteFile(dir_ / "a.dat", std::string(900, '\0'));
  WriteFile(dir_ / "b.dat", fixtures::ScreenFile(fixtures::StandardButtons()));
  WriteFile(dir_ / "x.icn", std::string(100000, '\x0f'));
  ButtonRecord window = fixtures::Button("window", 100, 300, 500, 700, "W", 3, 0, "*.dat");
  ButtonRecord icon = fixtures::Button("noaction", 600, 300, 900, 700, "I", 2);
  icon.IconName = "?.icn";
  WriteFile(dir_ / "startup.dat", fixtures::ScreenFile({window, icon}));
  WriteFile(dir_ / "lastscrn.tmp", "startup.dat\r\n");
  ASSERT_TRUE(EndedWaiting(Start("s.png")));
  EXPECT_EQ(ReadFile(dir_ / "a.dat").size(), 900u) << "not converted";
  EXPECT_FALSE(harness::Exists(dir_ / "a.old"));
  // The window shows a screen without a file: its lone New button on the default background.
  const harness::Image img = Snap("s.png");
  EXPECT_EQ(img.at(harness::Sx(750), harness::Sy(500)), harness::Colour(2)) << "no icon drawn";
}

// Starts the program and gives the most memory it held at once, in KiB.
long PeakMemoryKiB(const std::string& dir, const std::string& script) {
  spawn::Command command;
  command.program = ZORPLEX1_PATH;
  command.dir = dir;
  command.env = {"ZORPLEX_SCRIPT=" + script};
  command.out = command.err = spawn::Of(spawn::Io::kNull);
  spawn::Process p;
  EXPECT_TRUE(spawn::Start(command, p));
  if (!spawn::Wait(p, kTimeoutSec * 1000)) spawn::Kill(p);
  EXPECT_EQ(spawn::ExitCode(p), 98) << p.status;
  return p.usage.ru_maxrss;
}

TEST_F(BoundedLoads, AHugeScreenFileIsReadOnlyAsFarAsItsRecords) {
  const std::string script = dir_ / "input.script";
  WriteFile(script, "snap small.png\n");
  WriteFile(dir_ / "startup.dat", fixtures::ScreenFile(fixtures::StandardButtons()));
  const long small = PeakMemoryKiB(dir_.path(), script);

  // The same records followed by a gigabyte of nothing (a sparse file costs no disk).
  WriteFile(script, "snap huge.png\n");
  const std::string screen = dir_ / "startup.dat";
  ASSERT_EQ(truncate(screen.c_str(), 1L << 30), 0);
  const long huge = PeakMemoryKiB(dir_.path(), script);
  EXPECT_LT(huge, small + 64 * 1024) << "KiB held with a 1 GiB screen file";
  EXPECT_EQ(Snap("huge.png").rgb, Snap("small.png").rgb);
}

}  // namespace
