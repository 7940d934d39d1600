// The real program in a real window on a private X display: what it shows must be what the
// headless run draws, scaled to fill the window at 4:3 (pixel for pixel at whole multiples),
// and the window must answer the mouse, the keyboard and a close request as a person's
// desktop sends them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editing/editing_support.h"
#include "platform/graph.h"
#include "support/desktop_fixture.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/shots.h"
#include "viewer/viewer_support.h"
#include "window/x11_session.h"

namespace {

using harness::Sx;
using harness::Sy;

// Where the framebuffer lies in a window of this size: as large as 4:3 allows, centred.
struct Placement {
  int x = 0, y = 0, w = 640, h = 480;
  int scale = 1;  // the whole multiple, or 0 at any other size
  // The screen pixel at the centre of framebuffer pixel (fx, fy).
  int X(int fx) const { return x + (2 * fx + 1) * w / 1280; }
  int Y(int fy) const { return y + (2 * fy + 1) * h / 960; }
};

Placement PlaceIn(int wx, int wy, int w, int h) {
  Placement p;
  if (w * 3 <= h * 4) {
    p.w = w;
    p.h = w * 3 / 4;
  } else {
    p.h = h;
    p.w = h * 4 / 3;
  }
  p.scale = p.w % 640 == 0 && p.h == p.w / 640 * 480 ? p.w / 640 : 0;
  p.x = wx + (w - p.w) / 2;
  p.y = wy + (h - p.h) / 2;
  return p;
}

// Whether the framebuffer pixel and its eight neighbours have one colour: at a size that is no
// whole multiple, only there does the window show the colour itself.
bool Flat(const harness::Image& img, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int nx = std::clamp(x + dx, 0, 639), ny = std::clamp(y + dy, 0, 479);
      if (img.at(nx, ny) != img.at(x, y)) return false;
    }
  return true;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11::Installed(x11::kXvfb)) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(x11::Installed(x11::kXdotool)) << "the window tests need xdotool";
    ASSERT_TRUE(server_.Start(screenW_, screenH_)) << server_.error();
    fixtures::WriteLoopBatchFiles(dir_.path());
  }

  void TearDown() override { program_.Stop(); }

  // The same start-up without a window: the snapshot at the first poll for input.
  harness::Image HeadlessStartUp() {
    harness::TempDir ref;
    fixtures::WriteLoopBatchFiles(ref.path());
    for (const auto& [name, bytes] : extraFiles_) harness::WriteFile(ref / name, bytes);
    harness::RunResult r = harness::RunZorplex(ref.path(), "snap start.png\n");
    EXPECT_EQ(r.exitCode, 98) << r.err;
    return harness::LoadPng(ref / "start.png");
  }

  // The same start-up without a window, then each step of input: the snapshot after each.
  std::vector<harness::Image> HeadlessSteps(const std::vector<std::string>& steps) {
    harness::TempDir ref;
    fixtures::WriteLoopBatchFiles(ref.path());
    for (const auto& [name, bytes] : extraFiles_) harness::WriteFile(ref / name, bytes);
    std::string script;
    for (size_t i = 0; i < steps.size(); ++i)
      script += steps[i] + "snap " + std::to_string(i) + ".png\n";
    harness::RunResult r = harness::RunZorplex(ref.path(), script);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    std::vector<harness::Image> shots;
    for (size_t i = 0; i < steps.size(); ++i)
      shots.push_back(harness::LoadPng(ref / (std::to_string(i) + ".png")));
    return shots;
  }

  void AddFile(const std::string& name, const std::string& bytes) {
    harness::WriteFile(dir_ / name, bytes);
    extraFiles_.emplace_back(name, bytes);
  }

  void StartProgram(std::vector<std::string> env = {}, std::vector<std::string> args = {}) {
    env.push_back("DISPLAY=" + server_.display());
    // Under the leak checker: the D-Bus library that SDL starts keeps buffers it never frees.
    harness::WriteFile(tools_ / "lsan.supp", "leak:libdbus-1.so\n");
    env.push_back("LSAN_OPTIONS=suppressions=" + (tools_ / "lsan.supp") + ":print_suppressions=0");
    ASSERT_TRUE(program_.Start(ZORPLEX1_PATH, args, dir_.path(), env,
                               {"ZORPLEX_SCRIPT", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"},
                               dir_ / "stdout.txt", dir_ / "stderr.txt"));
    window_ = server_.FindWindow("ZORPLEX", 15000);
    ASSERT_NE(window_, 0ul) << "no window appeared; stderr: " << Err();
  }

  std::string Err() { return harness::ReadFile(dir_ / "stderr.txt"); }

  // Samples of the framebuffer image that differ on the screen, with the first one.
  int Mismatches(const harness::Image& want, const x11::Shot& shot, const Placement& p,
                 std::string& first) {
    int bad = 0;
    for (int y = 0; y < 480; y += 3)
      for (int x = 0; x < 640; x += 3) {
        if (p.scale == 0 && !Flat(want, x, y)) continue;
        int sx = p.X(x), sy = p.Y(y);
        if (sx >= screenW_ || sy >= screenH_) continue;
        if (shot.at(sx, sy) != want.at(x, y) && bad++ == 0)
          first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    return bad;
  }

  // Waits until the window shows the image; false after timeoutMs.
  bool WaitForFrame(const harness::Image& want, Placement& p, std::string& why,
                    int timeoutMs = 15000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      int wx, wy, w, h;
      // A window that is gone has made way for the next run's (the intro's does so for the
      // shell's), which the server may or may not give the same id.
      if (!server_.Geometry(window_, wx, wy, w, h)) window_ = server_.FindWindow("ZORPLEX", 0);
      if (server_.Geometry(window_, wx, wy, w, h)) {
        p = PlaceIn(wx, wy, w, h);
        x11::Shot shot = server_.Screenshot(0, 0, screenW_, screenH_);
        std::string first;
        int bad = Mismatches(want, shot, p, first);
        if (bad == 0) return true;
        why = std::to_string(bad) + " samples differ, first at " + first + " in a " +
              std::to_string(w) + "x" + std::to_string(h) + " window at " + std::to_string(wx) +
              "," + std::to_string(wy);
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // Waits until the window shows the colour at each of the virtual points.
  bool WaitForColours(const std::vector<std::pair<int, int>>& points, int colour, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      int wx, wy, w, h;
      if (server_.Geometry(window_, wx, wy, w, h)) {
        Placement p = PlaceIn(wx, wy, w, h);
        x11::Shot shot = server_.Screenshot(0, 0, screenW_, screenH_);
        bool all = true;
        for (auto [vx, vy] : points) {
          int sx = p.X(Sx(vx)), sy = p.Y(Sy(vy));
          all = all && sx < screenW_ && sy < screenH_ && shot.at(sx, sy) == harness::Colour(colour);
        }
        if (all) return true;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  void ExpectQuitEnding() {
    ASSERT_TRUE(program_.Wait(15000)) << "the program did not end; stderr: " << Err();
    EXPECT_EQ(program_.exitCode, 0) << Err();
    ASSERT_TRUE(harness::Exists(dir_ / "go.bat"));
    EXPECT_EQ(harness::ReadFile(dir_ / "go.bat"), "");
    EXPECT_FALSE(harness::Exists(dir_ / "lastscrn.tmp"));
  }

  int screenW_ = 1280, screenH_ = 1024;  // the display's size
  x11::Server server_;
  x11::Child program_;
  harness::TempDir dir_;
  harness::TempDir tools_;
  std::vector<std::pair<std::string, std::string>> extraFiles_;
  unsigned long window_ = 0;
};

TEST_F(WindowTest, ShowsTheStartUpScreenScaledAndQuitsWhenAskedToClose) {
  AddFile("lastscrn.tmp", "startup.dat\r\n");
  harness::Image want = HeadlessStartUp();
  ASSERT_EQ(want.width, 640);
  StartProgram();
  Placement p;
  std::string why;
  EXPECT_TRUE(WaitForFrame(want, p, why)) << why;
  // A 1280 x 1024 display takes the largest whole scale that fits: 2.
  EXPECT_EQ(p.scale, 2);

  // A window manager's close box sends this message; the run ends as the Quit button ends it.
  ASSERT_TRUE(server_.RequestClose(window_));
  ExpectQuitEnding();
}

// Task bars match the window to the desktop entry by the window's class: the shell's window
// and the intro's have the class the entry names, also when the program's file is called
// otherwise and the environment asks SDL for another class.
TEST_F(WindowTest, TheWindowsClassIsTheOneTheDesktopEntryNames) {
  std::string wanted;
  std::istringstream entry(harness::ReadFile(ZORPLEX_SOURCE_DIR "/tools/zorplex.desktop.in"));
  for (std::string line; std::getline(entry, line);)
    if (line.rfind("StartupWMClass=", 0) == 0) wanted = line.substr(15);
  ASSERT_FALSE(wanted.empty()) << "the desktop entry names no StartupWMClass";
  const std::string renamed = tools_ / "menu-shell";
  std::filesystem::copy_file(ZORPLEX1_PATH, renamed);
  struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {{"the shell", {}}, {"the intro", {"start"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x11::Child program;
    ASSERT_TRUE(program.Start(renamed, c.args, dir_.path(),
                              {"DISPLAY=" + server_.display(), "LSAN_OPTIONS=detect_leaks=0",
                               "SDL_VIDEO_X11_WMCLASS=elsewhere"},
                              {"ZORPLEX_SCRIPT", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"},
                              dir_ / "stdout.txt", dir_ / "stderr.txt"));
    const unsigned long window = server_.FindWindow("ZORPLEX", 15000);
    ASSERT_NE(window, 0ul) << Err();
    EXPECT_EQ(server_.Property(window, "WM_CLASS"),
              "WM_CLASS(STRING) = \"" + wanted + "\", \"" + wanted + "\"\n");
    program.Stop();
  }
}

// A window of no whole multiple: the picture fills its height at 4:3, black bars beside it.
TEST_F(WindowTest, AResizedWindowIsLetterboxedAndAQuickClickOnQuitEndsTheRun) {
  harness::Image want = HeadlessStartUp();
  ASSERT_EQ(want.width, 640);
  // With a sound device that only counts time, so the press tones take the audio path.
  StartProgram({"SDL_AUDIODRIVER=dummy"});
  server_.Tool({x11::kXdotool, "windowsize", std::to_string(window_), "1400", "1000"});
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  int wx, wy, w, h;
  ASSERT_TRUE(server_.Geometry(window_, wx, wy, w, h));
  ASSERT_EQ(w, 1400);
  EXPECT_EQ(p.w, 1333);
  EXPECT_EQ(p.h, 1000);
  EXPECT_EQ(p.x - wx, 33);
  EXPECT_EQ(p.y - wy, 0);
  x11::Shot shot = server_.Screenshot(0, 0, 1280, 1024);
  for (int y = wy; y < std::min(wy + h, 1024); y += 7) {
    EXPECT_EQ(shot.at(wx + 32, y), 0u) << "left bar at " << y;
    EXPECT_EQ(shot.at(wx, y), 0u) << "left bar at " << y;
  }
  harness::Image img;
  img.width = shot.width;
  img.height = shot.height;
  img.rgb = shot.rgb;
  harness::KeepShot("window-resized-1400x1000.png", img);

  // xdotool's click goes down and up at once; the program must still see a press.
  int qx = p.X(Sx(900)), qy = p.Y(Sy(175));
  server_.Tool({x11::kXdotool, "mousemove", std::to_string(qx), std::to_string(qy)});
  server_.Tool({x11::kXdotool, "click", "1"});
  ExpectQuitEnding();
}

// The real window at any size: the picture fills it as far as 4:3 allows, centred between
// black bars, pixel-exact at a whole multiple and smoothed only at the edges of the pixels
// elsewhere; a click on the first pixel of a button presses it.
TEST_F(WindowTest, AnyWindowSizeIsFilledAt4To3AndAClickLandsOnThePixelUnderIt) {
  harness::Image want = HeadlessStartUp();
  ASSERT_EQ(want.width, 640);
  struct Case {
    int w, h, pw, ph;
  } cases[] = {{1000, 700, 933, 700}, {1200, 1000, 1200, 900}, {1280, 960, 1280, 960}};
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
    SCOPED_TRACE(size);
    StartProgram();
    server_.Tool({x11::kXdotool, "windowsize", std::to_string(window_), std::to_string(c.w),
                  std::to_string(c.h)});
    int wx, wy, w, h;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!server_.Geometry(window_, wx, wy, w, h) || w != c.w || h != c.h) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Placement p;
    std::string why;
    ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
    ASSERT_TRUE(server_.Geometry(window_, wx, wy, w, h));
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(h, c.h);
    EXPECT_EQ(p.w, c.pw);
    EXPECT_EQ(p.h, c.ph);
    x11::Shot shot = server_.Screenshot(0, 0, 1280, 1024);
    harness::Image img;
    img.width = shot.width;
    img.height = shot.height;
    img.rgb = shot.rgb;
    harness::KeepShot("window-size-" + size + ".png", img);
    // The bars are black, and the picture reaches them.
    for (int y = p.y; y < p.y + p.h; y += 7) {
      if (p.x > wx) {
        EXPECT_EQ(shot.at(p.x - 1, y), 0u) << "left bar at " << y;
      }
    }
    for (int x = p.x; x < p.x + p.w; x += 7) {
      if (p.y > wy) {
        EXPECT_EQ(shot.at(x, p.y - 1), 0u) << "top bar at " << x;
      }
    }
    if (p.scale > 0) {
      int wrong = 0;
      std::string first;
      for (int y = 0; y < p.h && p.y + y < 1024; ++y)
        for (int x = 0; x < p.w && p.x + x < 1280; ++x)
          if (shot.at(p.x + x, p.y + y) != want.at(x / p.scale, y / p.scale) && wrong++ == 0)
            first = std::to_string(x) + "," + std::to_string(y);
      EXPECT_EQ(wrong, 0) << "pixels of a whole multiple that are not their block's, first at "
                          << first << " of the picture at " << p.x << "," << p.y;
    }
    // The first pixel inside the Help button opens its menu.
    const int fx = Sx(500) + 1, fy = Sy(150) + 1;
    server_.Tool({x11::kXdotool, "mousemove", std::to_string(p.X(fx)), std::to_string(p.Y(fy))});
    server_.Tool({x11::kXdotool, "click", "1"});
    ASSERT_TRUE(WaitForColours({{585, 650}, {585, 300}}, 14, 10000)) << "no Help menu";
    ASSERT_TRUE(server_.RequestClose(window_));
    ExpectQuitEnding();
  }
}

// The close box of the window manager while the editor holds a change: the program asks
// "Save ?" and ends only once it is answered, with the change saved.
TEST_F(WindowTest, ClosingWhileTheEditorHoldsChangesAsksSaveFirst) {
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(fixtures::Button("editfile", 810, 850, 950, 950, "Edit", 7, 0, "edit.txt"));
  AddFile("startup.dat", fixtures::ScreenFile(slots));
  AddFile("edit.txt", "hello\r\n");
  harness::Image want = HeadlessStartUp();
  // What the screen shows once the editor is open and the cursor placed, once X is typed and
  // once the close is asked.
  const std::vector<harness::Image> steps = HeadlessSteps(
      {harness::ClickAt(880, 920) + harness::ClickAt(205, 275), "key X\n", "close\n"});
  StartProgram();
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  auto clickAt = [&](int vx, int vy) {
    server_.Tool(
        {x11::kXdotool, "mousemove", std::to_string(p.X(Sx(vx))), std::to_string(p.Y(Sy(vy)))});
    server_.Tool({x11::kXdotool, "click", "1"});
  };
  clickAt(880, 920);
  // The window's face in the menu background colour: the editor's window is open.
  ASSERT_TRUE(WaitForColours({{500, 700}}, 14, 15000)) << Err();
  clickAt(205, 275);
  ASSERT_TRUE(WaitForFrame(steps[0], p, why)) << "the cursor did not move: " << why;
  server_.Tool({x11::kXdotool, "type", "--delay", "20", "X"});
  ASSERT_TRUE(WaitForFrame(steps[1], p, why)) << "no X: " << why;
  ASSERT_TRUE(server_.RequestClose(window_));
  // The question waits for its answer: the program goes on, the file as it was.
  ASSERT_TRUE(WaitForFrame(steps[2], p, why)) << "no question: " << why;
  ASSERT_TRUE(program_.Running()) << "the close threw the change away; stderr: " << Err();
  EXPECT_EQ(harness::ReadFile(dir_ / "edit.txt"), "hello\r\n");
  clickAt(290, 375);  // "Yes" of the menu at (275, 275)
  ExpectQuitEnding();
  EXPECT_EQ(harness::ReadFile(dir_ / "edit.txt"), "Xhello\r\n");
}

TEST_F(WindowTest, TypedTextReachesTheProgramInCodePage850) {
  harness::Image want = HeadlessStartUp();
  // A French keyboard has a key for é. (Without one, xdotool maps a spare key for the
  // moment of the key press only, and a program that reads the press later loses it.)
  server_.Tool({x11::kSetxkbmap, "fr"});
  StartProgram();
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  // Typing on the screen opens the DOS prompt; Enter hands the command over to DOS.
  server_.Tool({x11::kXdotool, "type", "--delay", "20", "dir \xC3\xA9"});
  server_.Tool({x11::kXdotool, "key", "Return"});
  ASSERT_TRUE(program_.Wait(15000)) << "the program did not end";
  EXPECT_EQ(program_.exitCode, 0) << Err();
  EXPECT_EQ(harness::ReadFile(dir_ / "go.bat"), "tmp.bat\r\n");
  EXPECT_NE(harness::ReadFile(dir_ / "tmp.bat").find("\r\ntyped \"dir \x82\"\r\n"),
            std::string::npos)
      << harness::ReadFile(dir_ / "tmp.bat");
}

// A display number that no X server answers on: neither its lock file nor its socket exists.
std::string DisplayWithoutServer() {
  for (int n = 5000 + getpid() % 1000;; ++n) {
    std::string num = std::to_string(n);
    if (!harness::Exists("/tmp/.X" + num + "-lock") && !harness::Exists("/tmp/.X11-unix/X" + num))
      return ":" + num;
  }
}

// A display is running, but the program is told of none it can show a window on: it must
// say so and end as a failed start of graphics does, never wait on an invisible screen.
TEST_F(WindowTest, WithoutAUsableDisplayTheShellEndsWithTheGraphicsError) {
  harness::TempDir runtime;  // no Wayland compositor to be found either
  std::string dead = DisplayWithoutServer();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> env;
  } cases[] = {
      {"DISPLAY names no server", {}, {"DISPLAY=" + dead}},
      {"the intro, DISPLAY names no server", {"start"}, {"DISPLAY=" + dead}},
      {"DISPLAY is empty", {}, {"DISPLAY="}},
      {"SDL asked for its offscreen driver", {}, {"DISPLAY=" + dead, "SDL_VIDEODRIVER=offscreen"}},
      {"SDL asked for its dummy driver on a live display",
       {},
       {"DISPLAY=" + server_.display(), "SDL_VIDEODRIVER=dummy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir dir;
    fixtures::WriteLoopBatchFiles(dir.path());
    std::vector<std::string> env = {"WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ZORPLEX_SCRIPT=",
                                    "XDG_RUNTIME_DIR=" + runtime.path()};
    env.insert(env.end(), c.env.begin(), c.env.end());
    harness::RunResult r = harness::Run(ZORPLEX1_PATH, c.args, dir.path(), env, "", 30);
    EXPECT_EQ(r.exitCode, 1) << "(-1: it did not end) " << r.err;
    EXPECT_EQ(r.out,
              "Graphics hardware not detected\n"
              "BGI Error: Graphics not initialized (use InitGraph)\n");
    EXPECT_FALSE(harness::Exists(dir / "go.bat"));
  }

  // The launcher finds out before it starts anything, and says so.
  struct LauncherCase {
    std::vector<std::string> env;
    std::string shown;
  } launcherCases[] = {
      {{"DISPLAY=" + dead}, "DISPLAY=" + dead},
      {{"DISPLAY=" + server_.display(), "SDL_VIDEODRIVER=offscreen"},
       "DISPLAY=" + server_.display() + ", SDL_VIDEODRIVER=offscreen"},
  };
  for (const LauncherCase& c : launcherCases) {
    SCOPED_TRACE(c.shown);
    harness::TempDir root;
    std::vector<std::string> env = {"WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ZORPLEX_SCRIPT=",
                                    "XDG_RUNTIME_DIR=" + runtime.path()};
    env.insert(env.end(), c.env.begin(), c.env.end());
    harness::RunResult r = harness::Run(LAUNCHER_PATH, {root / "data"}, root.path(), env, "", 30);
    EXPECT_EQ(r.exitCode, 1) << "(-1: it did not end) " << r.err;
    EXPECT_EQ(r.err, "zorplex: no display could be opened (" + c.shown +
                         "); the shell needs a graphical session.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(harness::Exists(root / "data"));
  }
}

// The chain in a real window: the launcher opens the shell, a click on a program button
// closes the window and runs the program in the terminal, and the shell comes back.
TEST_F(WindowTest, AProgramButtonRunsInTheTerminalAndTheWindowComesBack) {
  harness::Run("/bin/mkdir", {"tools"}, dir_.path());
  harness::WriteFile(dir_ / "tools/hello", "#!/bin/sh\necho \"hello from $(pwd)\" > ../ran.txt\n");
  harness::Run("/bin/chmod", {"+x", "tools/hello"}, dir_.path());
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(fixtures::Button("program", 300, 400, 500, 500, "Hello", 2, 15,
                                   harness::DosPathOf(dir_.path()) + "\\tools\\hello"));
  AddFile("startup.dat", fixtures::ScreenFile(slots));
  harness::Image want = HeadlessStartUp();
  ASSERT_EQ(want.width, 640);

  // The launcher gives the chain's status, so the leak checker must pass the shell's runs too.
  harness::WriteFile(tools_ / "lsan.supp", "leak:libdbus-1.so\n");
  ASSERT_TRUE(program_.Start(
      LAUNCHER_PATH, {dir_.path()}, dir_.path(),
      {"DISPLAY=" + server_.display(),
       "LSAN_OPTIONS=suppressions=" + (tools_ / "lsan.supp") + ":print_suppressions=0"},
      {"ZORPLEX_SCRIPT", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, dir_ / "stdout.txt",
      dir_ / "stderr.txt"));
  window_ = server_.FindWindow("ZORPLEX", 15000);
  ASSERT_NE(window_, 0ul) << "no window appeared; stderr: " << Err();
  // The start batch file shows the intro first: its panel in the menu background colour.
  EXPECT_TRUE(WaitForColours({{150, 400}, {500, 500}, {850, 750}}, 14, 15000))
      << "no intro; stderr: " << Err();
  Placement p;
  std::string why;
  // The intro takes its seven seconds before the shell's window opens.
  ASSERT_TRUE(WaitForFrame(want, p, why, 30000)) << why;
  // The user makes the window smaller before the click.
  server_.Tool({x11::kXdotool, "windowsize", std::to_string(window_), "1200", "900"});
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  int wx, wy, w, h;
  ASSERT_TRUE(server_.Geometry(window_, wx, wy, w, h));
  ASSERT_EQ(w, 1200);
  int qx = p.X(Sx(400)), qy = p.Y(Sy(450));
  server_.Tool({x11::kXdotool, "mousemove", std::to_string(qx), std::to_string(qy)});
  server_.Tool({x11::kXdotool, "click", "1"});

  // The program ran in its own folder while the window was closed...
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!harness::Exists(dir_ / "ran.txt") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(harness::ReadFile(dir_ / "ran.txt"),
            "hello from " + std::filesystem::canonical(dir_.path()).string() + "/tools\n");
  // ...and, the first run having ended before the program ran, the shell came back in a new
  // window (the server may give it the same id) on the same screen.
  window_ = server_.FindWindow("ZORPLEX", 15000);
  ASSERT_NE(window_, 0ul) << "the window did not come back; stderr: " << Err();
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  EXPECT_EQ(harness::ReadFile(dir_ / "lastscrn.tmp"), "startup.dat\r\n");
  // It came back in the size it was left in.
  int bx, by, bw, bh;
  ASSERT_TRUE(server_.Geometry(window_, bx, by, bw, bh));
  EXPECT_EQ(bw, 1200);
  EXPECT_EQ(bh, 900);
  EXPECT_EQ(bx, wx);
  EXPECT_EQ(by, wy);

  // Closing the window ends the chain and the launcher with status 0.
  ASSERT_TRUE(server_.RequestClose(window_));
  ASSERT_TRUE(program_.Wait(15000)) << "the chain did not end; stderr: " << Err();
  EXPECT_EQ(program_.exitCode, 0) << Err();
  EXPECT_EQ(harness::ReadFile(dir_ / "go.bat"), "");
}

// The same under a window manager, as on a person's desktop, where the window is one among
// others: an ordinary top-level window, full screen and back without losing its place, and
// each run of the chain opening its window as the last one was left.
class WindowManagerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(x11::Installed(x11::kOpenbox)) << "the window tests need openbox";
    ASSERT_TRUE(x11::Installed(x11::kXprop)) << "the window tests need xprop";
    ASSERT_TRUE(server_.StartWindowManager()) << server_.error();
  }

  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& o, const Rect& r) {
    return o << r.w << "x" << r.h << " at " << r.x << "," << r.y;
  }

  Rect Where() {
    Rect r;
    server_.Geometry(window_, r.x, r.y, r.w, r.h);
    return r;
  }

  // Waits until the window stands so; false after timeoutMs.
  bool WaitForPlace(const Rect& want, int timeoutMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Where() != want) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  bool Fullscreen() {
    return server_.Property(window_, "_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN") !=
           std::string::npos;
  }

  void AltEnter() {
    server_.Tool({x11::kXdotool, "windowactivate", "--sync", std::to_string(window_)});
    server_.Tool({x11::kXdotool, "key", "alt+Return"});
  }

  // The whole screen as a picture, to look at.
  void Snap(const std::string& name) {
    x11::Shot shot = server_.Screenshot(0, 0, screenW_, screenH_);
    harness::Image img;
    img.width = shot.width;
    img.height = shot.height;
    img.rgb = shot.rgb;
    harness::KeepShot("window-" + name + ".png", img);
  }

  // The run hands over to the terminal, as a typed command does, and ends.
  void HandOver() {
    server_.Tool({x11::kXdotool, "windowactivate", "--sync", std::to_string(window_)});
    server_.Tool({x11::kXdotool, "type", "x"});
    server_.Tool({x11::kXdotool, "key", "Return"});
    ASSERT_TRUE(program_.Wait(15000)) << "the program did not end; stderr: " << Err();
    ASSERT_EQ(program_.exitCode, 0) << Err();
    ASSERT_EQ(harness::ReadFile(dir_ / "go.bat"), "tmp.bat\r\n");
  }
};

// A second client of the display that listens to what windows send to the root window.
class RootListener {
 public:
  bool Open(const std::string& display, long mask) {
    x11::Xlib& x = x11::Lib();
    if (!x.Load()) return false;
    selectInput_ = reinterpret_cast<decltype(selectInput_)>(dlsym(x.lib, "XSelectInput"));
    pending_ = reinterpret_cast<decltype(pending_)>(dlsym(x.lib, "XPending"));
    nextEvent_ = reinterpret_cast<decltype(nextEvent_)>(dlsym(x.lib, "XNextEvent"));
    if (!selectInput_ || !pending_ || !nextEvent_) return false;
    dpy_ = x.OpenDisplay(display.c_str());
    if (dpy_ == nullptr) return false;
    selectInput_(dpy_, DefaultRootWindow(dpy_), mask);
    x.Sync(dpy_, False);
    return true;
  }
  ~RootListener() {
    if (dpy_ != nullptr) x11::Lib().CloseDisplay(dpy_);
  }
  Atom Intern(const char* name) { return x11::Lib().InternAtom(dpy_, name, False); }
  // The next event already heard; false when there is none.
  bool Next(XEvent& e) {
    if (pending_(dpy_) <= 0) return false;
    nextEvent_(dpy_, &e);
    return true;
  }

 private:
  Display* dpy_ = nullptr;
  int (*selectInput_)(Display*, Window, long) = nullptr;
  int (*pending_)(Display*) = nullptr;
  int (*nextEvent_)(Display*, XEvent*) = nullptr;
};

// A client of the display that counts the requests to enter or leave full screen that windows
// send to the root window, for whatever window manager there is; none needs to be there.
class StateRequests {
 public:
  bool Open(const std::string& display) {
    if (!root_.Open(display, SubstructureNotifyMask)) return false;
    state_ = root_.Intern("_NET_WM_STATE");
    fullscreen_ = root_.Intern("_NET_WM_STATE_FULLSCREEN");
    return true;
  }

  // Waits until n requests have been heard in all; false after timeoutMs.
  bool WaitFor(int n, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      for (XEvent e; root_.Next(e);)
        if (e.type == ClientMessage && e.xclient.message_type == state_ &&
            (static_cast<Atom>(e.xclient.data.l[1]) == fullscreen_ ||
             static_cast<Atom>(e.xclient.data.l[2]) == fullscreen_))
          ++heard_;
      if (heard_ >= n) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  RootListener root_;
  Atom state_ = 0, fullscreen_ = 0;
  int heard_ = 0;
};

// Window managers treat a window marked transient for another (the root window, say) as a
// dialog and may leave it out of the task bar and the window list. The shell's window and
// the intro's are ordinary windows of their own: on a display whose window manager has not
// made the Motif hints known (here: none yet, as when it starts after the shell), through
// full screen and back, and under a window manager.
TEST_F(WindowManagerTest, TheShellAndTheIntroAreOrdinaryWindowsOfTheirOwn) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool windowManagerFirst;
  } cases[] = {
      {"the shell, the window manager started after it", {}, false},
      {"the intro, the window manager started after it", {"start"}, false},
      {"the shell under a window manager", {}, true},
      {"the intro under a window manager", {"start"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x11::Server server;
    ASSERT_TRUE(server.Start()) << server.error();
    if (c.windowManagerFirst) {
      ASSERT_TRUE(server.StartWindowManager()) << server.error();
    }
    StateRequests asked;
    ASSERT_TRUE(asked.Open(server.display()));
    x11::Child program;
    ASSERT_TRUE(program.Start(ZORPLEX1_PATH, c.args, dir_.path(),
                              {"DISPLAY=" + server.display(), "LSAN_OPTIONS=detect_leaks=0"},
                              {"ZORPLEX_SCRIPT", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"},
                              dir_ / "stdout.txt", dir_ / "stderr.txt"));
    unsigned long window = server.FindWindow("ZORPLEX", 15000);
    ASSERT_NE(window, 0ul) << Err();
    for (int toggle = 0; toggle < 3; ++toggle) {
      EXPECT_EQ(server.Property(window, "WM_TRANSIENT_FOR"), "WM_TRANSIENT_FOR:  not found.\n")
          << "after Alt+Enter " << toggle << " times";
      server.Tool({x11::kXdotool, "windowactivate", "--sync", std::to_string(window)});
      server.Tool({x11::kXdotool, "windowfocus", "--sync", std::to_string(window)});
      server.Tool({x11::kXdotool, "key", "alt+Return"});
      ASSERT_TRUE(asked.WaitFor(toggle + 1, 10000))
          << "Alt+Enter " << toggle + 1 << " went unheard";
    }
    if (!c.windowManagerFirst) {
      ASSERT_TRUE(server.StartWindowManager()) << server.error();
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Property(window, "WM_STATE").find("window state: Normal") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(server.Property(window, "WM_STATE").find("window state: Normal"), std::string::npos)
        << "the window manager did not take the window";
    EXPECT_EQ(server.Property(window, "WM_TRANSIENT_FOR"), "WM_TRANSIENT_FOR:  not found.\n");
    std::string type = server.Property(window, "_NET_WM_WINDOW_TYPE");
    EXPECT_NE(type.find("= _NET_WM_WINDOW_TYPE_NORMAL\n"), std::string::npos) << type;
    program.Stop();
  }
}

TEST_F(WindowManagerTest, AltEnterTwiceGivesBackTheSamePictureInTheSamePlace) {
  harness::Image want = HeadlessStartUp();
  ASSERT_EQ(want.width, 640);
  StartProgram();
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  Rect before = Where();
  EXPECT_FALSE(Fullscreen());
  x11::Shot shotBefore = server_.Screenshot(0, 0, 1280, 1024);
  Snap("before-alt-enter");

  AltEnter();
  ASSERT_TRUE(WaitForPlace({0, 0, 1280, 1024})) << Where();
  EXPECT_TRUE(Fullscreen());
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  EXPECT_EQ(p.scale, 2);
  Snap("fullscreen");

  AltEnter();
  ASSERT_TRUE(WaitForPlace(before)) << Where() << " instead of " << before;
  EXPECT_FALSE(Fullscreen());
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  // The whole screen, the window manager's frame and title included, is as it was.
  x11::Shot shotAfter;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    shotAfter = server_.Screenshot(0, 0, 1280, 1024);
  } while (shotAfter.rgb != shotBefore.rgb && std::chrono::steady_clock::now() < deadline);
  Snap("after-alt-enter-twice");
  int differ = 0;
  for (size_t i = 0; i < shotBefore.rgb.size(); ++i)
    differ += shotBefore.rgb[i] != shotAfter.rgb[i];
  EXPECT_EQ(differ, 0) << "pixels that differ from the picture before";
}

// A window button shows its screen as the files hold it at every drawing, whatever way they
// were changed while the shell showed it: the shell waits on the real display, each step changes
// the files from outside, and the Help menu opened and closed again redraws the screen, which
// must then be what a start on those files draws. Every screen has its stars off, so that the
// picture does not depend on how many drawings came before.
TEST_F(WindowTest, AWindowButtonShowsItsScreenAsItsFilesAreWhateverChangedThem) {
  auto inner = [](int colour) {
    ButtonRecord pictured = fixtures::Button("noaction", 20, 20, 200, 150, "Icon", 7, 0);
    pictured.IconName = "inner.icn";
    return fixtures::ScreenFile(
        {pictured, fixtures::Button("noaction", 220, 20, 380, 150, "Two", colour, 15)});
  };
  auto icon = [](int first) {
    std::string block = {19, 0, 9, 0};  // 20 x 10 pixels, fitted into the button's interior
    for (int i = 0; i < 200; ++i) block += static_cast<char>((first + i / 20) % 16);
    return block;
  };
  std::vector<ButtonRecord> main = fixtures::StandardButtons();
  main.push_back(fixtures::Button("window", 100, 300, 500, 700, "", 7, 0, "inner.dat"));
  std::map<std::string, std::string> files = {
      {"startup.dat", fixtures::ScreenFile(main)},
      {"startup.da2", fixtures::Settings(3, 1, false)},
      {"inner.dat", inner(7)},
      {"inner.da2", fixtures::Settings(1, 1, false)},
      {"inner.icn", icon(1)},
  };
  auto expected = [&] {
    harness::TempDir ref;
    fixtures::WriteLoopBatchFiles(ref.path());
    for (const auto& [name, bytes] : files) harness::WriteFile(ref / name, bytes);
    harness::RunResult r = harness::RunZorplex(ref.path(), "snap start.png\n");
    EXPECT_EQ(r.exitCode, 98) << r.err;
    return harness::LoadPng(ref / "start.png");
  };
  auto nanoseconds = [](const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; };
  auto stamp = [&](const std::string& name) {
    struct stat st {};
    EXPECT_EQ(stat((dir_ / name).c_str(), &st), 0);
    return st;
  };
  // Writes the file over its old bytes, on the same inode, and gives it its old times back.
  auto rewriteKeepingTimes = [&](const std::string& name, const std::string& bytes) {
    const struct stat before = stamp(name);
    harness::WriteFile(dir_ / name, bytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0), 0);
    const struct stat after = stamp(name);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(nanoseconds(after.st_mtim), nanoseconds(before.st_mtim));
  };
  // Puts another file of the same size and modification time in its place.
  auto replaceKeepingTimes = [&](const std::string& name, const std::string& bytes) {
    const struct stat before = stamp(name);
    harness::WriteFile(dir_ / "replacement", bytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / "replacement").c_str(), times, 0), 0);
    ASSERT_EQ(rename((dir_ / "replacement").c_str(), (dir_ / name).c_str()), 0);
    const struct stat after = stamp(name);
    ASSERT_NE(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(nanoseconds(after.st_mtim), nanoseconds(before.st_mtim));
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"the screen file written anew",
       [&] {
         files["inner.dat"] = inner(12);
         harness::WriteFile(dir_ / "inner.dat", files["inner.dat"]);
       }},
      {"another screen file of the same size and time put in its place",
       [&] {
         files["inner.dat"] = inner(9);
         replaceKeepingTimes("inner.dat", files["inner.dat"]);
       }},
      {"the screen file rewritten where it is, its times put back",
       [&] {
         files["inner.dat"] = inner(10);
         rewriteKeepingTimes("inner.dat", files["inner.dat"]);
       }},
      {"its settings changed, their times put back",
       [&] {
         files["inner.da2"] = fixtures::Settings(2, 1, false);
         rewriteKeepingTimes("inner.da2", files["inner.da2"]);
       }},
      {"its button's icon file changed, its times put back",
       [&] {
         files["inner.icn"] = icon(5);
         rewriteKeepingTimes("inner.icn", files["inner.icn"]);
       }},
      {"the screen file removed",
       [&] {
         files.erase("inner.dat");
         ASSERT_EQ(unlink((dir_ / "inner.dat").c_str()), 0);
       }},
  };
  for (const auto& [name, bytes] : files) AddFile(name, bytes);
  StartProgram();
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(expected(), p, why)) << why;
  auto click = [&](int vx, int vy) {
    server_.Tool({x11::kXdotool, "mousemove", std::to_string(p.x + Sx(vx) * p.scale + 1),
                  std::to_string(p.y + Sy(vy) * p.scale + 1), "click", "1"});
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const harness::Image want = expected();
    click(550, 175);  // Help
    ASSERT_TRUE(WaitForColours({{585, 650}, {585, 300}}, 14, 10000)) << "no Help menu";
    click(450, 806);  // its last item, Done, after which the whole screen is drawn again
    EXPECT_TRUE(WaitForFrame(want, p, why, 10000)) << why;
    x11::Shot shot = server_.Screenshot(0, 0, 1280, 1024);
    harness::KeepShot("window-button-step-" + std::to_string(&step - steps) + ".png",
                      {shot.width, shot.height, shot.rgb});
  }
  ASSERT_TRUE(server_.RequestClose(window_));
  ExpectQuitEnding();
}

// CPU time a process has used so far (user and system, in clock ticks), or -1 once it is gone.
long CpuTicks(pid_t pid) {
  std::string stat = harness::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // After the name: the state (field 3), fields 4 to 13, then utime and stime.
  std::vector<long> fields;
  size_t pos = close + 2;
  for (int i = 0; i < 13 && pos < stat.size(); ++i) {
    size_t end = stat.find(' ', pos);
    if (end == std::string::npos) end = stat.size();
    fields.push_back(i == 0 ? 0 : std::atol(stat.c_str() + pos));
    pos = end + 1;
  }
  return fields.size() == 13 ? fields[11] + fields[12] : -1;
}

// The X server going away under a waiting shell (it crashed, or the session ended): the shell
// ends with the graphics error, as a start without a display does, instead of waiting without
// end on a connection that only reports its end. A window manager is there, as on a desktop:
// closing a window it manages waits for the server's answer.
TEST_F(WindowManagerTest, WhenTheServerGoesAwayTheShellEndsWithTheGraphicsErrorAtOnce) {
  harness::Image want = HeadlessStartUp();
  StartProgram();
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  const pid_t pid = program_.pid;
  const long before = CpuTicks(pid);
  ASSERT_GE(before, 0);
  server_.Crash();
  long used = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (program_.Running() && std::chrono::steady_clock::now() < deadline) {
    used = std::max(used, CpuTicks(pid) - before);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Ending takes a few milliseconds of work; a loop that never sleeps takes all of the wait.
  EXPECT_LT(used, sysconf(_SC_CLK_TCK)) << "CPU ticks used while it had no display";
  ASSERT_FALSE(program_.Running()) << "the shell is still running without its display";
  EXPECT_EQ(program_.exitCode, 1) << Err();
  EXPECT_EQ(harness::ReadFile(dir_ / "stdout.txt"), "Graphics hardware not detected\n");
}

// Full screen on a display of no whole multiple (1920 x 1080): the picture fills its height at
// 4:3, 1440 x 1080 between black bars of 240 pixels, and a click on Quit lands on it.
class WideScreenTest : public WindowManagerTest {
 protected:
  WideScreenTest() {
    screenW_ = 1920;
    screenH_ = 1080;
  }
};

TEST_F(WideScreenTest, FullScreenFillsTheHeightAt4To3AndAClickLandsWhereItShows) {
  harness::Image want = HeadlessStartUp();
  ASSERT_EQ(want.width, 640);
  StartProgram();
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  AltEnter();
  ASSERT_TRUE(WaitForPlace({0, 0, 1920, 1080})) << Where();
  EXPECT_TRUE(Fullscreen());
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  EXPECT_EQ(p.x, 240);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.w, 1440);
  EXPECT_EQ(p.h, 1080);
  Snap("fullscreen-1920x1080");
  x11::Shot shot = server_.Screenshot(0, 0, 1920, 1080);
  for (int y = 0; y < 1080; y += 7) {
    EXPECT_EQ(shot.at(0, y), 0u) << "left bar at " << y;
    EXPECT_EQ(shot.at(239, y), 0u) << "left bar at " << y;
    EXPECT_EQ(shot.at(1680, y), 0u) << "right bar at " << y;
    EXPECT_EQ(shot.at(1919, y), 0u) << "right bar at " << y;
  }
  server_.Tool(
      {x11::kXdotool, "mousemove", std::to_string(p.X(Sx(900))), std::to_string(p.Y(Sy(175)))});
  server_.Tool({x11::kXdotool, "click", "1"});
  ExpectQuitEnding();
}

// Each run of the chain is a new zorplex1 in the data folder, with a new window: it opens in
// the size, the place and the full-screen state that the last one was left in.
TEST_F(WindowManagerTest, EachRunOfTheChainOpensItsWindowAsTheLastWasLeft) {
  AddFile("lastscrn.tmp", "startup.dat\r\n");
  harness::Image want = HeadlessStartUp();
  ASSERT_EQ(want.width, 640);

  // The first window: the largest whole scale that fits the screen (2 on 1280 x 1024).
  StartProgram();
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  EXPECT_EQ(Where().w, 1280);
  // The user makes it smaller and moves it, then starts a command.
  server_.Tool({x11::kXdotool, "windowsize", std::to_string(window_), "1000", "800"});
  server_.Tool({x11::kXdotool, "windowmove", std::to_string(window_), "100", "50"});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((Where().w != 1000 || Where().x < 100) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Rect left = Where();
  ASSERT_EQ(left.w, 1000) << left;
  ASSERT_EQ(left.h, 800) << left;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  EXPECT_EQ(p.w, 1000);
  EXPECT_EQ(p.h, 750);
  HandOver();

  // The chain brings the shell back: the same window, in the same place.
  StartProgram();
  ASSERT_TRUE(WaitForPlace(left)) << Where() << " instead of " << left;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  EXPECT_FALSE(Fullscreen());
  Snap("chain-second-run");
  // This time the user goes full screen before the command.
  AltEnter();
  ASSERT_TRUE(WaitForPlace({0, 0, 1280, 1024})) << Where();
  HandOver();

  // The next run opens full screen, and leaving full screen gives back the window as it was.
  StartProgram();
  ASSERT_TRUE(WaitForPlace({0, 0, 1280, 1024})) << Where();
  EXPECT_TRUE(Fullscreen());
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  Snap("chain-third-run-fullscreen");
  AltEnter();
  ASSERT_TRUE(WaitForPlace(left)) << Where() << " instead of " << left;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  Snap("chain-third-run-back");

  // Quitting keeps the place too: the shell opened tomorrow stands where it was left.
  ASSERT_TRUE(server_.RequestClose(window_));
  ExpectQuitEnding();
  StartProgram();
  ASSERT_TRUE(WaitForPlace(left)) << Where() << " instead of " << left;
  EXPECT_FALSE(Fullscreen());
}

// A link that another user put in the data folder as the name the window's place is first
// written under leads the save nowhere: the file it names stays as it was.
TEST_F(WindowTest, ALinkOfAnotherUserInThePlaceOfTheWindowFileIsNotWrittenThrough) {
  const char kSetpriv[] = "/usr/bin/setpriv";
  if (geteuid() != 0) GTEST_SKIP() << "acting as a second user needs root";
  if (access(kSetpriv, X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  harness::TempDir outside;
  const std::string victim = outside / "victim.txt";
  harness::WriteFile(victim, "the owner's own words\n");
  chmod(outside.path().c_str(), 0755);
  chmod(dir_.path().c_str(), 0777);
  harness::RunResult planted = harness::Run(kSetpriv,
                                            {"--reuid=64702", "--regid=64702", "--clear-groups",
                                             "/bin/ln", "-s", victim, "window.cfg.new"},
                                            dir_.path());
  chmod(dir_.path().c_str(), 0700);
  ASSERT_EQ(planted.exitCode, 0) << planted.err;

  StartProgram();
  ASSERT_TRUE(server_.RequestClose(window_));
  ExpectQuitEnding();
  EXPECT_EQ(harness::ReadFile(victim), "the owner's own words\n");
  struct stat st {};
  ASSERT_EQ(lstat((dir_ / "window.cfg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the window's place is not a file of its own";
}

// The intro in a real window: a key or a click while the title shows ends the run at once,
// as the whole intro ends it (code 0, lastscrn.tmp gone), and the wipe never starts.
TEST_F(WindowTest, AKeyOrAClickEndsTheIntroBeforeItsWipe) {
  struct Case {
    const char* what;
    std::vector<std::string> input;
  } cases[] = {
      {"a key", {"key", "x"}},
      {"a click", {"click", "1"}},
  };
  // Faces of the title's largest panel that the wipe blackens in its first steps.
  const std::vector<std::pair<int, int>> face = {{130, 400}, {870, 400}, {500, 130}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddFile("lastscrn.tmp", "other.dat\r\n");
    StartProgram({}, {"start"});
    ASSERT_TRUE(WaitForColours(face, 14, 15000)) << "no title; stderr: " << Err();
    int wx, wy, w, h;
    ASSERT_TRUE(server_.Geometry(window_, wx, wy, w, h));
    server_.Tool({x11::kXdotool, "mousemove", std::to_string(wx + w / 2), std::to_string(wy + 10)});
    std::vector<std::string> input = {x11::kXdotool};
    input.insert(input.end(), c.input.begin(), c.input.end());
    server_.Tool(input);
    // Until the run ends, every picture the window shows still has the title whole.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (program_.Running() && std::chrono::steady_clock::now() < deadline) {
      x11::Shot shot = server_.Screenshot(0, 0, 1280, 1024);
      // Taken while the window was still there, the shot shows the window.
      if (!server_.Geometry(window_, wx, wy, w, h)) continue;
      Placement p = PlaceIn(wx, wy, w, h);
      for (auto [vx, vy] : face)
        ASSERT_NE(shot.at(p.X(Sx(vx)), p.Y(Sy(vy))), harness::Colour(0))
            << "the wipe went on after the input at " << vx << "," << vy;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(program_.Wait(1000)) << "the intro did not end; stderr: " << Err();
    EXPECT_EQ(program_.exitCode, 0) << Err();
    EXPECT_FALSE(harness::Exists(dir_ / "lastscrn.tmp"));
  }
}

// A shell left waiting sleeps until the window system has something for it; every press,
// motion and key that then comes must still reach the loop that waits for it, whichever of
// its queries the input woke. Slow clicks (the pointer moves, rests, the button goes down,
// rests, comes up) open the Help menu and its Done item closes it, again and again; a key
// after a rest opens the prompt.
TEST_F(WindowTest, AWaitingShellAnswersEveryPressAndKeyAfterARest) {
  harness::Image want = HeadlessStartUp();
  StartProgram();
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  auto slowClick = [&](int vx, int vy, int restMs) {
    int x = p.X(Sx(vx)), y = p.Y(Sy(vy));
    server_.Tool({x11::kXdotool, "mousemove", std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(std::chrono::milliseconds(restMs));
    server_.Tool({x11::kXdotool, "mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(restMs));
    server_.Tool({x11::kXdotool, "mouseup", "1"});
  };
  for (int rest : {400, 150, 60, 400}) {
    SCOPED_TRACE("rests of " + std::to_string(rest) + " ms");
    std::this_thread::sleep_for(std::chrono::milliseconds(rest));
    slowClick(550, 175, rest);  // Help
    ASSERT_TRUE(WaitForColours({{585, 650}, {585, 300}}, 14, 10000)) << "no Help menu";
    slowClick(450, 806, rest);  // its last item, Done
    ASSERT_TRUE(WaitForColours({{585, 190}}, 10, 10000)) << "the Help menu stayed";
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  server_.Tool({x11::kXdotool, "key", "x"});
  // The prompt takes the bottom line of the screen, black.
  EXPECT_TRUE(WaitForColours({{700, 960}, {900, 960}}, 0, 10000)) << "no prompt";
  server_.Tool({x11::kXdotool, "key", "Escape"});
  ASSERT_TRUE(server_.RequestClose(window_));
  ExpectQuitEnding();
}

// The viewer's arrow held down in the real window: nothing comes from the window system while
// the button stays down, yet the arrow keeps stepping at its own pace, about twenty times a
// second after a short pause, because a loop waiting for a time gets its polls back.
TEST_F(WindowTest, AHeldArrowOfTheViewerKeepsSteppingWithoutAnyEvent) {
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(fixtures::Button("showfile", 50, 850, 190, 950, "Show", 7, 0, "note.txt"));
  AddFile("startup.dat", fixtures::ScreenFile(slots));
  AddFile("startup.da2", fixtures::Settings(1, 1, false));
  std::string text;
  for (int i = 1; i <= 999; ++i) text += "line " + std::to_string(i) + "\r\n";
  AddFile("note.txt", text);
  harness::Image want = HeadlessStartUp();
  StartProgram();
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  auto at = [&](int vx, int vy) {
    return std::vector<std::string>{std::to_string(p.X(Sx(vx))), std::to_string(p.Y(Sy(vy)))};
  };
  // The window's picture as a framebuffer snapshot.
  auto picture = [&] {
    x11::Shot shot = server_.Screenshot(0, 0, 1280, 1024);
    harness::Image img;
    img.width = 640;
    img.height = 480;
    img.rgb.resize(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        img.rgb[static_cast<size_t>(y) * 640 + x] =
            shot.at(std::min(p.x + x * p.scale, 1279), std::min(p.y + y * p.scale, 1023));
    return img;
  };
  viewer_test::StartHeadless();
  viewer_test::WindowView view;
  view.path = dir_ / "note.txt";
  std::vector<std::string> show = at(100, 920), down = at(780, 740);
  server_.Tool({x11::kXdotool, "mousemove", show[0], show[1]});
  server_.Tool({x11::kXdotool, "click", "1"});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!viewer_test::SnapshotShows(picture(), view) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(viewer_test::SnapshotShows(picture(), view)) << "no viewer at its first line";

  server_.Tool({x11::kXdotool, "mousemove", down[0], down[1]});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Two lines a step: at the press, after 400 ms and every 50 ms from then on. Held until the
  // view has gone down 30 lines (15 steps, no sooner than 1050 ms after the press); a loop
  // that waited for events that never came would stay near the top.
  // The arrow held down looks pressed: the view is judged without it.
  viewer_test::WindowView held = view;
  held.skipX1 = 760, held.skipY1 = 720, held.skipX2 = 800, held.skipY2 = 760;
  const auto pressed = std::chrono::steady_clock::now();
  server_.Tool({x11::kXdotool, "mousedown", "1"});
  int32_t top = -1;
  deadline = pressed + std::chrono::seconds(10);
  while (top < 30 && std::chrono::steady_clock::now() < deadline)
    top = viewer_test::FindTopLine(picture(), held, 0, 200);
  const auto heldMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - pressed)
                          .count();
  server_.Tool({x11::kXdotool, "mouseup", "1"});
  CloseGraph();
  std::printf("top line %d after a hold of %lld ms\n", top, static_cast<long long>(heldMs));
  EXPECT_GE(top, 30) << "the held arrow stopped stepping (-1: no view matched)";
  EXPECT_GE(heldMs, 1000) << "the arrow stepped faster than its pace";
  ASSERT_TRUE(server_.RequestClose(window_));
  ExpectQuitEnding();
}

// A client of the display that hears the startup-notification messages sent to the root
// window, put together from their pieces as a task bar does.
class StartupListener {
 public:
  bool Open(const std::string& display) {
    if (!root_.Open(display, PropertyChangeMask)) return false;
    begin_ = root_.Intern("_NET_STARTUP_INFO_BEGIN");
    more_ = root_.Intern("_NET_STARTUP_INFO");
    return true;
  }

  // The whole messages heard so far.
  const std::vector<std::string>& Messages() {
    for (XEvent e; root_.Next(e);) {
      if (e.type != ClientMessage || e.xclient.format != 8) continue;
      if (e.xclient.message_type != begin_ && e.xclient.message_type != more_) continue;
      std::string& part = parts_[e.xclient.window];
      if (e.xclient.message_type == begin_) part.clear();
      for (int i = 0; i < 20; ++i) {
        if (e.xclient.data.b[i] == 0) {
          messages_.push_back(part);
          parts_.erase(e.xclient.window);
          break;
        }
        part.push_back(e.xclient.data.b[i]);
      }
    }
    return messages_;
  }

 private:
  RootListener root_;
  Atom begin_ = 0, more_ = 0;
  std::map<Window, std::string> parts_;
  std::vector<std::string> messages_;
};

// The value of key in a startup-notification message ("new: KEY=VALUE ..."): words apart at
// blanks outside quotes, quotes taken away, and a backslash taking the next byte as it is.
std::string StartupValue(const std::string& message, const std::string& key) {
  size_t at = message.find(':');
  while (at != std::string::npos && at < message.size()) {
    while (at < message.size() && (message[at] == ':' || message[at] == ' ')) ++at;
    const size_t eq = message.find('=', at);
    if (eq == std::string::npos) break;
    const std::string name = message.substr(at, eq - at);
    std::string value;
    bool quoted = false;
    for (at = eq + 1; at < message.size() && (quoted || message[at] != ' '); ++at) {
      if (message[at] == '"') {
        quoted = !quoted;
      } else {
        if (message[at] == '\\' && at + 1 < message.size()) ++at;
        value += message[at];
      }
    }
    if (name == key) return value;
  }
  return "<no " + key + ">";
}

// A graphical program started from its program button in the window: where its desktop entry
// asks for startup notification it gets an id in DESKTOP_STARTUP_ID and the display hears "new:"
// with that id; where its entry does not ask, it gets neither. The shell stays in its window.
TEST_F(WindowTest, AGraphicalProgramWhoseEntryAsksForStartupNotificationIsAnnounced) {
  harness::TempDir root;
  desktop_fixture::Desktop desk(root.path());
  const std::string ran = root / "ran.txt";
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  for (const std::string name : {"notify", "plain"}) {
    const std::string program = root / (name + "prog");
    harness::WriteFile(program,
                       "#!/bin/sh\necho \"$1 ${DESKTOP_STARTUP_ID-none}\" >> " + ran + "\n");
    harness::Run("/bin/chmod", {"+x", program}, root.path());
    desk.Entry(name + ".desktop", "Name=" + name + "\nCategories=Utility;\n" +
                                      (name == "notify" ? "StartupNotify=true\n" : "") +
                                      "Exec=" + program + "\n");
    const int x = name == "notify" ? 300 : 600;
    ButtonRecord b =
        fixtures::Button("program", x, 400, x + 200, 500, name, 10, 0, harness::DosPathOf(program));
    b.ParamMode = 1;
    b.Params = name;
    slots.push_back(b);
  }
  AddFile("startup.dat", fixtures::ScreenFile(slots));
  // No stars, which are drawn anew at every redraw: the screen after a click is the first one.
  AddFile("startup.da2", fixtures::Settings(13, 10, false));
  harness::Image want = HeadlessStartUp();

  StartupListener listener;
  ASSERT_TRUE(listener.Open(server_.display()));
  StartProgram(desk.Env());
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  auto click = [&](int vx, int vy) {
    server_.Tool({x11::kXdotool, "mousemove", std::to_string(p.x + Sx(vx) * p.scale),
                  std::to_string(p.y + Sy(vy) * p.scale)});
    server_.Tool({x11::kXdotool, "click", "1"});
  };
  auto waitForLines = [&](size_t n) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
      text = harness::ReadFile(ran);
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
  };
  click(400, 450);
  const std::string first = waitForLines(1);
  // Back on its screen, the shell takes the second click.
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  click(700, 450);
  const std::string both = waitForLines(2);
  ASSERT_EQ(both.substr(0, first.size()), first);
  ASSERT_EQ(first.rfind("notify ", 0), 0u) << first;
  const std::string id = first.substr(7, first.size() - 8);
  EXPECT_NE(id, "none");
  EXPECT_NE(id.find("_TIME"), std::string::npos) << id;
  EXPECT_EQ(both.substr(first.size()), "plain none\n") << "no id for an entry that does not ask";

  EXPECT_TRUE(program_.Running());
  std::vector<std::string> heard;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((heard = listener.Messages()).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(heard.size(), 1u) << "one message, for the entry that asks";
  EXPECT_EQ(heard[0].rfind("new: ID=" + id + " ", 0), 0u) << heard[0];
  ASSERT_TRUE(server_.RequestClose(window_));
  ExpectQuitEnding();
}

// An application started from a screen of the desktop's applications in the window: one whose
// entry asks for startup notification gets its id in DESKTOP_STARTUP_ID, and the display hears
// "new:" with that id, its name and program; one whose entry does not ask gets neither.
TEST_F(WindowTest, AnApplicationThatAsksForStartupNotificationIsAnnouncedOnTheDisplay) {
  harness::TempDir root;
  desktop_fixture::Desktop desk(root.path());
  const std::string report = root / "report", ran = root / "ran.txt";
  harness::WriteFile(report, "#!/bin/sh\necho \"$1 ${DESKTOP_STARTUP_ID-none}\" >> " + ran + "\n");
  harness::Run("/bin/chmod", {"+x", report}, root.path());
  desk.Entry("notify.desktop",
             "Name=Notify \"Me\" C:\\\\Apps\nCategories=Utility;\nStartupNotify=true\n"
             "Icon=notify icon\nStartupWMClass=Notify\\\\Class\nExec=" +
                 report + " notify\n");
  desk.Entry("plain.desktop", "Name=Plain\nCategories=Utility;\nExec=" + report + " plain\n");
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(fixtures::Button("appsbutton", 300, 400, 500, 500, "Apps", 11, 0, "Utility"));
  AddFile("startup.dat", fixtures::ScreenFile(slots));
  harness::Image want = HeadlessStartUp();
  // The category's screen as the headless run shows it after the same click.
  harness::TempDir ref;
  fixtures::WriteLoopBatchFiles(ref.path());
  for (const auto& [name, bytes] : extraFiles_) harness::WriteFile(ref / name, bytes);
  harness::RunResult r = harness::RunZorplex(
      ref.path(), editing_test::ClickV(400, 450) + "snap cat.png\n", {}, desk.Env());
  ASSERT_EQ(r.exitCode, 98) << r.err;
  harness::Image category = harness::LoadPng(ref / "cat.png");
  std::remove(ran.c_str());

  StartupListener listener;
  ASSERT_TRUE(listener.Open(server_.display()));
  StartProgram(desk.Env());
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  auto click = [&](int vx, int vy) {
    server_.Tool(
        {x11::kXdotool, "mousemove", std::to_string(p.X(Sx(vx))), std::to_string(p.Y(Sy(vy)))});
    server_.Tool({x11::kXdotool, "click", "1"});
  };
  click(400, 450);
  ASSERT_TRUE(WaitForFrame(category, p, why)) << why;
  auto waitForLines = [&](size_t n) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
      text = harness::ReadFile(ran);
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
  };
  // Slot 7 leads back to the categories; the applications follow by name.
  click(240, 325);
  const std::string first = waitForLines(1);
  click(400, 325);
  const std::string both = waitForLines(2);
  ASSERT_EQ(both.substr(0, first.size()), first);
  const std::string plainLine = both.substr(first.size());

  ASSERT_EQ(first.rfind("notify ", 0), 0u) << first;
  const std::string id = first.substr(7, first.size() - 8);
  EXPECT_NE(id, "none");
  EXPECT_NE(id.find("_TIME"), std::string::npos) << id;
  EXPECT_EQ(plainLine, "plain none\n") << "no id for an entry that does not ask";
  // The first entry once more: the display hears its message after whatever the shell sent
  // for the second.
  click(240, 325);
  const std::string all = waitForLines(3);
  ASSERT_EQ(all.substr(0, both.size()), both);
  const std::string again = all.substr(both.size());
  ASSERT_EQ(again.rfind("notify ", 0), 0u) << again;
  const std::string againId = again.substr(7, again.size() - 8);
  EXPECT_NE(againId, id);

  // The shell went on in its window while the programs started.
  EXPECT_TRUE(program_.Running());
  std::vector<std::string> heard;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((heard = listener.Messages()).size() < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(heard.size(), 2u) << "one message for each start of the entry that asks, none between";
  EXPECT_EQ(heard[1].rfind("new: ID=" + againId + " ", 0), 0u) << heard[1];
  const std::string& m = heard[0];
  EXPECT_EQ(m.rfind("new: ID=" + id + " ", 0), 0u) << m;
  // A value with a blank, a quote or a backslash is quoted, its quotes and backslashes
  // escaped; the others stand as they are.
  for (const std::string& key :
       {std::string(R"(NAME="Notify \"Me\" C:\\Apps")"), std::string("SCREEN=0"),
        std::string("BIN=report"), std::string(R"(ICON="notify icon")"),
        std::string(R"(WMCLASS="Notify\\Class")")})
    EXPECT_NE(m.find(" " + key), std::string::npos) << key << " in " << m;
  // Read back as a task bar reads them, the values are the entry's own.
  EXPECT_EQ(StartupValue(m, "NAME"), "Notify \"Me\" C:\\Apps") << m;
  EXPECT_EQ(StartupValue(m, "WMCLASS"), "Notify\\Class") << m;
  EXPECT_EQ(StartupValue(m, "ICON"), "notify icon") << m;
  EXPECT_EQ(StartupValue(m, "ID"), id) << m;

  ASSERT_TRUE(server_.RequestClose(window_));
  ExpectQuitEnding();
}

}  // namespace

// The shell keeps the desktop's entries it has read. One added while it runs is on the next
// screen of applications it builds: GIO's watch of the applications folders tells it.
TEST_F(WindowTest, AnEntryAddedWhileTheShellRunsIsOnTheNextScreenOfApplications) {
  harness::TempDir root;
  desktop_fixture::Desktop desk(root.path());
  desk.Entry("alpha.desktop", "Name=Alpha\nCategories=Game;\nExec=/bin/true\n");
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(fixtures::Button("appsbutton", 300, 400, 500, 500, "Apps", 11, 0, "Game"));
  AddFile("startup.dat", fixtures::ScreenFile(slots));
  harness::Image want = HeadlessStartUp();
  StartProgram(desk.Env());
  Placement p;
  std::string why;
  ASSERT_TRUE(WaitForFrame(want, p, why)) << why;
  auto click = [&](int vx, int vy) {
    server_.Tool({x11::kXdotool, "mousemove", std::to_string(p.x + Sx(vx) * p.scale),
                  std::to_string(p.y + Sy(vy) * p.scale)});
    server_.Tool({x11::kXdotool, "click", "1"});
  };
  // Each screen of applications is saved as it is built; slot 7 is "Categories" on a
  // category's screen and the first category ("Games") on the screen of categories.
  auto text = [&](int k) {
    const std::string screen = harness::ReadFile(dir_ / "tmp.dat");
    return screen.size() >= static_cast<size_t>(k) * kRecordBytes ? fixtures::Slot(screen, k).Text
                                                                  : std::string();
  };
  auto waitForSlot7 = [&](const std::string& want) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (text(7) != want && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return text(7) == want;
  };
  click(400, 450);
  ASSERT_TRUE(waitForSlot7("Categories")) << Err();
  EXPECT_EQ(text(8), "Alpha");
  EXPECT_EQ(text(9), "");

  desk.Entry("beta.desktop", "Name=Beta\nCategories=Game;\nExec=/bin/true\n");
  // GIO hears of the new file a moment later: back to the categories and into the games
  // again until the screen shows it, or the time is up.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  do {
    click(80, 340);
    ASSERT_TRUE(waitForSlot7("Games")) << Err();
    click(80, 340);
    ASSERT_TRUE(waitForSlot7("Categories")) << Err();
  } while (text(9) != "Beta" && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(text(8), "Alpha");
  EXPECT_EQ(text(9), "Beta");
  ASSERT_TRUE(server_.RequestClose(window_));
  ASSERT_TRUE(program_.Wait(15000)) << "the program did not end; stderr: " << Err();
  EXPECT_EQ(program_.exitCode, 0) << Err();
}
