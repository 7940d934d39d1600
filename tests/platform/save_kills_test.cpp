// The real program killed with SIGKILL at random moments of a run that saves its screen
// again and again: every screen file stays whole, and no temporary files pile up, since
// each start removes what a killed save left.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "support/fixtures.h"
#include "support/harness.h"
#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool Spawn(const std::string& dir, const std::string& script, spawn::Process& p) {
  spawn::Command command;
  command.program = ZORPLEX1_PATH;
  command.dir = dir;
  command.env = {"ZORPLEX_SCRIPT=" + script};
  command.out = command.err = spawn::Of(spawn::Io::kNull);
  return spawn::Start(command, p);
}

int Leftovers(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    n += e.path().filename().string().rfind(".zorplex-", 0) == 0;
  return n;
}

std::string Move(int px, int py) {
  return "move " + std::to_string(px) + " " + std::to_string(py) + "\n";
}

TEST(SaveKills, KilledSavesLeaveWholeScreenFilesAndNoPileOfTemporaryFiles) {
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(fixtures::Button("noaction", 400, 400, 500, 450, "Move", 2));
  harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(slots));
  const std::string settings = fixtures::Settings(1, 1, false);
  harness::WriteFile(dir / "startup.da2", settings);

  // Drags the button between two places; every drop saves the screen and its settings.
  std::string script;
  for (int i = 0; i < 6; ++i) {
    const int from = i % 2 ? 600 : 400, to = i % 2 ? 400 : 600;
    const int px = harness::Sx(from + 50), py = harness::Sy(425);
    script += Move(px, py) + "press\nwait 20\n" + Move(px + 4, py) + "wait 20\n" +
              Move(harness::Sx(to), harness::Sy(400)) + "wait 20\nrelease\nwait 20\n";
  }
  const std::string scriptPath = dir / "input.script";
  harness::WriteFile(scriptPath, script);
  const std::string runPath = scriptPath + ".run";

  // The shortest of a few whole runs: kills at random moments within it come while it runs.
  long wholeRunUs = 0;
  for (int i = 0; i < 3; ++i) {
    unlink(runPath.c_str());
    const auto start = Clock::now();
    spawn::Process run;
    ASSERT_TRUE(Spawn(dir.path(), scriptPath, run));
    ASSERT_TRUE(spawn::Wait(run, 60000));
    const long us = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    ASSERT_EQ(spawn::ExitCode(run), 98) << run.status;
    wholeRunUs = i == 0 ? us : std::min(wholeRunUs, us);
  }
  const int16_t endX = fixtures::Slot(harness::ReadFile(dir / "startup.dat"), 6).X1;
  ASSERT_TRUE(endX >= 390 && endX <= 410) << "an even number of drags brings it back: " << endX;

  std::mt19937 random(20261220);
  const int kKills = 300;
  int killedInRun = 0, leftoversSeen = 0;
  for (int i = 0; i < kKills; ++i) {
    unlink(runPath.c_str());
    std::uniform_int_distribution<long> moment(0, wholeRunUs);
    const auto start = Clock::now();
    spawn::Process run;
    ASSERT_TRUE(Spawn(dir.path(), scriptPath, run));
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    spawn::Kill(run);
    const int status = run.status;
    killedInRun += WIFSIGNALED(status);
    // A run that ended before its kill was quicker than the ones measured (the machine's load
    // changes): later kills are drawn within the time it had ended by.
    if (!WIFSIGNALED(status))
      wholeRunUs = std::min(
          wholeRunUs,
          static_cast<long>(
              std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count()));

    const std::string screen = harness::ReadFile(dir / "startup.dat");
    ASSERT_EQ(screen.size(), 11200u) << "kill " << i;
    const ButtonRecord moved = fixtures::Slot(screen, 6);
    ASSERT_EQ(moved.TypeKey, "noaction") << "kill " << i;
    ASSERT_TRUE(moved.X1 >= 390 && moved.X1 <= 610) << moved.X1;
    ASSERT_EQ(harness::ReadFile(dir / "startup.da2"), settings) << "kill " << i;
    // A kill leaves at most the one file of the save it interrupted.
    const int left = Leftovers(dir.path());
    ASSERT_LE(left, 1) << "kill " << i;
    leftoversSeen += left;
  }

  unlink(runPath.c_str());
  harness::WriteFile(scriptPath, "snap end.png\n");
  spawn::Process last;
  ASSERT_TRUE(Spawn(dir.path(), scriptPath, last));
  ASSERT_TRUE(spawn::Wait(last, 60000));
  EXPECT_EQ(spawn::ExitCode(last), 98) << "the next start loads";
  EXPECT_EQ(Leftovers(dir.path()), 0);
  EXPECT_GT(killedInRun, kKills / 2) << "most kills came during the run";
  std::printf("%d kills, %d during the run, %d interrupted saves left a file (run %ld us)\n",
              kKills, killedInRun, leftoversSeen, wholeRunUs);
}

}  // namespace
