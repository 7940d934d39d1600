// Two shells on one data folder: while a chain runs there, a second zorplex and a zorplex1
// started by hand say which folder is in use and end with a non-zero status, changing
// nothing; the chain's own shell runs and saves as always; the chain keeps the folder when its
// launcher alone is killed; once the whole chain is killed, the next shell starts at once.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "support/fixtures.h"
#include "support/harness.h"
#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

Files FilesIn(const std::string& dir) {
  Files files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] =
        e.is_regular_file() ? harness::ReadFile(e.path().string()) : "<not a file>";
  return files;
}

// Starts the launcher on data in a process group of its own; its output goes to log.
bool StartChain(const std::string& data, const std::string& script, const std::string& log,
                spawn::Process& chain) {
  spawn::Command command;
  command.program = LAUNCHER_PATH;
  command.args = {data};
  command.in = spawn::Of(spawn::Io::kNull);
  command.out = spawn::File(log);
  command.err = spawn::Of(spawn::Io::kAsOut);
  command.ownGroup = true;
  command.unset = {"DISPLAY", "WAYLAND_DISPLAY", "ZORPLEX_CHAIN_FOLDER"};
  command.env = {"ZORPLEX_SCRIPT=" + script, "PATH=/usr/bin:/bin"};
  return spawn::Start(command, chain);
}

bool WaitFor(const std::string& path) {
  for (int i = 0; i < 2000 && !harness::Exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return harness::Exists(path);
}

TEST(OneChainPerFolder, ASecondShellIsRefusedAndTheFirstKeepsItsFiles) {
  harness::TempDir root;
  const std::string data = root / "data";
  fs::create_directories(data);
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(fixtures::Button("noaction", 400, 400, 500, 450, "Move", 2));
  harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(slots));
  harness::WriteFile(data + "/startup.da2", fixtures::Settings(1, 1, false));
  harness::WriteFile(data + "/zplx.bat", "@echo off\r\nzorplex1\r\ngo\r\n");
  // The chain starts a program that stays when the chain ends, its shell moves the button (a
  // save) and quits, then the chain waits in a program.
  harness::WriteFile(data + "/zorplex.bat",
                     "@echo off\r\nsetsid -f sh -c \"echo $$ > ../daemon; exec sleep 30\"\r\n"
                     "zorplex1\r\necho x> running\r\nsleep 60\r\n");
  const int px = harness::Sx(450), py = harness::Sy(425);
  const std::string script = root / "first.script";
  harness::WriteFile(
      script, "move " + std::to_string(px) + " " + std::to_string(py) + "\npress\nwait 50\nmove " +
                  std::to_string(px + 4) + " " + std::to_string(py) + "\nwait 50\nmove " +
                  std::to_string(harness::Sx(650)) + " " + std::to_string(harness::Sy(700)) +
                  "\nwait 50\nrelease\n" + harness::ClickAt(900, 175));

  spawn::Process first;
  ASSERT_TRUE(StartChain(data, script, root / "first.log", first));
  ASSERT_TRUE(WaitFor(data + "/running")) << harness::ReadFile(root / "first.log");
  EXPECT_NE(fixtures::Slot(harness::ReadFile(data + "/startup.dat"), 6).X1, 400)
      << "the chain's own shell saved its move";
  const Files held = FilesIn(data);
  const std::string real = fs::canonical(data).string();
  const std::string inUse =
      "the folder " + real + " is in use: a shell is already running there.\n";

  // A second zorplex on the same folder, as another terminal or a second click starts it.
  const std::string second = root / "second.script";
  harness::WriteFile(second, harness::ClickAt(900, 175));
  harness::RunResult r = harness::Run(
      LAUNCHER_PATH, {data}, root.path(),
      {"ZORPLEX_SCRIPT=" + second, "DISPLAY=", "WAYLAND_DISPLAY=", "ZORPLEX_CHAIN_FOLDER="});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_EQ(r.err, "zorplex: " + inUse);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(FilesIn(data), held);

  // The shell started by hand there, from a terminal of its own or from another chain, also
  // where the environment names this folder.
  for (const std::string& chain : {std::string(), root.path(), real}) {
    SCOPED_TRACE("ZORPLEX_CHAIN_FOLDER=" + chain);
    r = harness::Run(ZORPLEX1_PATH, {}, data,
                     {"ZORPLEX_SCRIPT=" + second, "ZORPLEX_CHAIN_FOLDER=" + chain});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "zorplex1: " + inUse);
    EXPECT_EQ(FilesIn(data), held);
  }

  // The launcher killed alone: the chain it started goes on, and holds the folder still.
  kill(first.pid, SIGKILL);
  ASSERT_TRUE(spawn::Wait(first, 20000));
  r = harness::Run(
      LAUNCHER_PATH, {data}, root.path(),
      {"ZORPLEX_SCRIPT=" + second, "DISPLAY=", "WAYLAND_DISPLAY=", "ZORPLEX_CHAIN_FOLDER="});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_EQ(FilesIn(data), held);

  // A killed chain leaves no lock behind: the next shell starts as soon as it is gone.
  spawn::Signal(first, SIGKILL);
  // The kill takes a moment to arrive.
  for (int i = 0; i < 40; ++i) {
    r = harness::RunZorplex(data, "snap after.png\n");
    if (r.exitCode != 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
  // The program that outlived the chain holds no lock either.
  EXPECT_EQ(kill(std::stoi(harness::ReadFile(root / "daemon")), 0), 0);
  kill(std::stoi(harness::ReadFile(root / "daemon")), SIGKILL);
  harness::WriteFile(data + "/zorplex.bat", "@echo off\r\nzorplex1\r\n");
  r = harness::Run(
      LAUNCHER_PATH, {data}, root.path(),
      {"ZORPLEX_SCRIPT=" + second, "DISPLAY=", "WAYLAND_DISPLAY=", "ZORPLEX_CHAIN_FOLDER="});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

}  // namespace
