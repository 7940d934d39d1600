// A second start of ZORPLEX on a folder whose chain runs, as the desktop menu starts it: in a
// terminal of its own that closes when the launcher ends. Where the chain's shell has its
// window open, that window comes to the front and the launcher ends at once; where it has
// none (the chain runs a program in its terminal), the message stays until a key.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.h"
#include "support/harness.h"
#include "support/terminal.h"
#include "window/x11_session.h"

namespace {

class SecondStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11::Installed(x11::kXvfb)) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* tool : {x11::kXdotool, x11::kOpenbox, x11::kXprop})
      ASSERT_TRUE(x11::Installed(tool)) << "the window tests need " << tool;
    ASSERT_TRUE(server_.Start()) << server_.error();
    ASSERT_TRUE(server_.StartWindowManager()) << server_.error();
    // Leak checks of the shell's runs pass over what the D-Bus library that SDL starts keeps.
    harness::WriteFile(tools_ / "lsan.supp", "leak:libdbus-1.so\n");
  }

  // A chain that a failed check left running ends with the test, the programs its launcher
  // started first: killed alone, the launcher would leave them running.
  void TearDown() override {
    if (chain_.pid > 0) KillDescendants(chain_.pid);
    chain_.Stop();
  }

  static void KillDescendants(pid_t pid) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string stat = harness::ReadFile(e.path().string() + "/stat");
      const size_t end = stat.rfind(')');
      if (end == std::string::npos) continue;
      // After the name: the state, then the parent's number.
      if (std::atoi(stat.c_str() + end + 4) != pid) continue;
      const pid_t child = static_cast<pid_t>(std::atoi(e.path().filename().c_str()));
      KillDescendants(child);
      kill(child, SIGKILL);
    }
  }

  std::vector<std::string> Env() {
    return {"DISPLAY=" + server_.display(),
            "LSAN_OPTIONS=suppressions=" + (tools_ / "lsan.supp") + ":print_suppressions=0"};
  }

  // The chain of the folder, started by the launcher as a person starts it.
  void StartChain(const harness::TempDir& dir) {
    ASSERT_TRUE(chain_.Start(LAUNCHER_PATH, {dir.path()}, dir.path(), Env(),
                             {"ZORPLEX_SCRIPT", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"},
                             dir / "stdout.txt", dir / "stderr.txt"));
  }

  // A shell run by hand on a folder of its own, with its own window; shown, it is the active
  // window instead of before.
  unsigned long StartOtherShell(unsigned long before) {
    fixtures::WriteLoopBatchFiles(other_.path());
    EXPECT_TRUE(otherShell_.Start(ZORPLEX1_PATH, {}, other_.path(), Env(),
                                  {"ZORPLEX_SCRIPT", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"},
                                  other_ / "stdout.txt", other_ / "stderr.txt"));
    return WaitForActive([before](unsigned long w) { return w != 0 && w != before; }, 15000);
  }

  // The client window the window manager stacks on top of the others.
  unsigned long TopWindow() {
    const std::string list = server_.Tool({x11::kXprop, "-root", "_NET_CLIENT_LIST_STACKING"});
    const size_t last = list.find_last_of(" ,#");
    return last == std::string::npos ? 0 : std::strtoul(list.c_str() + last + 1, nullptr, 16);
  }

  bool Viewable(unsigned long window) {
    int x, y, w, h;
    return server_.Geometry(window, x, y, w, h);
  }

  unsigned long ActiveWindow() {
    return std::strtoul(server_.Tool({x11::kXdotool, "getactivewindow"}).c_str(), nullptr, 10);
  }

  template <typename Pred>
  unsigned long WaitForActive(Pred pred, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    unsigned long w = ActiveWindow();
    while (!pred(w) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      w = ActiveWindow();
    }
    return pred(w) ? w : 0;
  }

  x11::Server server_;
  harness::TempDir tools_, other_;
  x11::Child chain_, otherShell_;
};

TEST_F(SecondStart, FromTheMenuTheRunningShellsWindowComesToTheFrontAndTheLauncherEnds) {
  harness::TempDir dir;
  // The chain opens the shell at once, without the intro.
  harness::WriteFile(dir / "zplx.bat", "@echo off\r\nzorplex1\r\ngo\r\n");
  harness::WriteFile(dir / "zorplex.bat", "@echo off\r\nzplx\r\n");
  StartChain(dir);
  const unsigned long shell = server_.FindWindow("ZORPLEX", 15000);
  ASSERT_NE(shell, 0ul) << harness::ReadFile(dir / "stderr.txt");
  // Another shell's window, on another folder, comes in front of it and takes the focus.
  const unsigned long other = StartOtherShell(shell);
  ASSERT_NE(other, 0ul);
  ASSERT_NE(other, shell);

  const std::string real = std::filesystem::canonical(dir.path()).string();
  char rootSays[64];
  std::snprintf(rootSays, sizeof rootSays, "window id # 0x%lx", shell);
  for (const char* how : {"behind another window", "minimized"}) {
    SCOPED_TRACE(how);
    if (std::string(how) == "minimized") {
      server_.Tool({x11::kXdotool, "windowminimize", "--sync", std::to_string(shell)});
      // Its unmapping is waited for: xdotool's own wait may end before it.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (Viewable(shell) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_FALSE(Viewable(shell));
    }
    ASSERT_NE(WaitForActive([shell](unsigned long w) { return w != shell; }, 5000), 0ul);
    terminal::PtyRun second;
    ASSERT_TRUE(second.Start(LAUNCHER_PATH, {"--from-menu", dir.path()}, dir.path(), Env()));
    // It ends by itself: no key is typed.
    ASSERT_TRUE(second.Wait(20000)) << second.output();
    EXPECT_EQ(second.exitCode(), 0) << second.output();
    EXPECT_EQ(second.output(),
              "zorplex: the folder " + real + " is in use: its shell is brought to the front.\r\n");
    EXPECT_EQ(ActiveWindow(), shell);
    EXPECT_NE(server_.Tool({x11::kXprop, "-root", "_NET_ACTIVE_WINDOW"}).find(rootSays),
              std::string::npos);
    EXPECT_TRUE(Viewable(shell));
    EXPECT_EQ(TopWindow(), shell) << "in front of the other window";
  }
  EXPECT_TRUE(chain_.Running()) << "the chain goes on";

  ASSERT_TRUE(server_.RequestClose(shell));
  ASSERT_TRUE(chain_.Wait(15000)) << harness::ReadFile(dir / "stderr.txt");
  EXPECT_EQ(chain_.exitCode, 0);
  EXPECT_EQ(harness::ReadFile(dir / "go.bat"), "");
  ASSERT_TRUE(server_.RequestClose(other));
  EXPECT_TRUE(otherShell_.Wait(15000));
}

// The chain runs a program in its terminal, so its shell has no window (another folder's
// shell has one). Started from the menu in a terminal, the launcher waits for a key after its
// message; without a terminal it cannot wait, and typed in one it has no reason to.
TEST_F(SecondStart, WithoutTheShellsWindowTheMessageStaysUntilAKeyInTheMenusTerminal) {
  harness::TempDir dir;
  harness::WriteFile(dir / "zplx.bat", "@echo off\r\nzorplex1\r\ngo\r\n");
  // The program the chain runs waits until the test lets it end.
  harness::WriteFile(dir / "zorplex.bat",
                     "@echo off\r\necho x> holding\r\nsh -c \"i=0; while [ ! -e release ] && "
                     "[ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\"\r\n");
  StartChain(dir);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!harness::Exists(dir / "holding") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(harness::Exists(dir / "holding")) << harness::ReadFile(dir / "stderr.txt");
  ASSERT_NE(StartOtherShell(ActiveWindow()), 0ul);

  const std::string real = std::filesystem::canonical(dir.path()).string();
  const std::string inUse =
      "zorplex: the folder " + real + " is in use: a shell is already running there.\r\n";
  const std::string prompt = "Press any key to close this window . . .";

  {
    SCOPED_TRACE("from the menu, in a terminal");
    terminal::PtyRun second;
    ASSERT_TRUE(second.Start(LAUNCHER_PATH, {"--from-menu", dir.path()}, dir.path(), Env()));
    ASSERT_TRUE(second.WaitForOutput(prompt, 20000)) << second.output();
    ASSERT_TRUE(second.WaitUntilReadingInput(5000)) << second.output();
    EXPECT_EQ(second.output(), inUse + prompt);
    second.Type("q");
    ASSERT_TRUE(second.Wait(5000)) << second.output();
    EXPECT_EQ(second.exitCode(), 1);
  }
  {
    SCOPED_TRACE("typed in a terminal");
    terminal::PtyRun second;
    ASSERT_TRUE(second.Start(LAUNCHER_PATH, {dir.path()}, dir.path(), Env()));
    ASSERT_TRUE(second.Wait(20000)) << second.output();
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(second.output(), inUse);
  }
  {
    SCOPED_TRACE("from the menu, without a terminal");
    harness::RunResult r =
        harness::Run(LAUNCHER_PATH, {"--from-menu", dir.path()}, dir.path(), Env(), "", 20);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err + r.out,
              "zorplex: the folder " + real + " is in use: a shell is already running there.\n");
  }
  EXPECT_TRUE(chain_.Running()) << "the chain goes on";
  harness::WriteFile(dir / "release", "");
  EXPECT_TRUE(chain_.Wait(15000));
}

}  // namespace
