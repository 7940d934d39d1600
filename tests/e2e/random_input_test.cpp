// The real program under a long run of random gestures and keys on a screen with every kind
// of button: clicks, drags, drops on the delete button, resizes, change boxes and menus,
// typing, Esc and Enter, clicks inside a window button. Each run of the program ends where the
// chain would end it (a hand-off, quit) or where its input ends, and the program is started
// again as the chain would, until every gesture has been played. Afterwards nothing crashed or
// hung, no sanitizer spoke, every screen file is whole and loads, and no temporary file is left.
//
// Each shard prints its seed; ZORPLEX_RANDOM_SEED=N replays the shards from seed N.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/screen_files.h"
#include "platform/dos.h"
#include "support/confined_run.h"
#include "support/desktop_fixture.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Button;
using harness::Sx;
using harness::Sy;

constexpr int kShards = 10;
constexpr int kEpisodesPerShard = 5;
constexpr int kGesturesPerEpisode = 2000;  // 10 x 5 x 2000 = 100,000 in all
constexpr int kGesturesPerRun = 300;
constexpr uint32_t kSeed = 20261220;

struct Box {
  int x1, y1, x2, y2;
};

struct Fixture {
  std::vector<ButtonRecord> startup;
  std::vector<Box> windows;  // where screens shown in window buttons lie on the first screen
  std::vector<std::string> desktop;  // the environment that shows the run its own desktop
};

// The first screen: the standard buttons and one of every other kind, a window onto a screen
// that has a window of its own, and buttons whose files exist. Drive and folder buttons lead
// anywhere on the machine, so they are there only when the program can be kept from changing
// what it finds there.
Fixture WriteFixture(const std::string& dir, bool anywhere) {
  Fixture f;
  fs::create_directories(dir + "/tools");
  harness::WriteFile(dir + "/tools/hello", "#!/bin/sh\necho hello\n");
  fs::permissions(dir + "/tools/hello", fs::perms::owner_all);
  harness::WriteFile(dir + "/tools/notes", "not a program\r\n");
  harness::WriteFile(dir + "/hello.bat", "@echo off\r\necho hello %1\r\nzplx\r\n");
  harness::WriteFile(dir + "/readme.txt", "A file to show.\r\n\r\nIts second paragraph.\r\n");
  harness::WriteFile(dir + "/notes.txt",
                     "Notes kept in the editor\r\n" + std::string(150, 'x') + "\r\nend\r\n");
  fixtures::WriteLoopBatchFiles(dir);

  std::vector<ButtonRecord>& s = f.startup;
  s = fixtures::StandardButtons();
  s.push_back(Button("noaction", 50, 280, 250, 350, "Nothing", 7, 0));
  s.push_back(Button("screen", 300, 280, 500, 350, "Second", 3, 15, "second.dat"));
  ButtonRecord batch = Button("batch", 550, 280, 750, 350, "Batch", 2, 15, "hello.bat");
  batch.ParamMode = 2;
  batch.Params = "Your name ?";
  s.push_back(batch);
  ButtonRecord program = Button("program", 800, 280, 980, 350, "Program", 5, 14,
                                harness::DosPathOf(dir) + "\\tools\\hello");
  program.ParamMode = 1;
  program.Params = "-x";
  s.push_back(program);
  s.push_back(Button("showfile", 50, 400, 250, 470, "Show", 6, 15, "readme.txt"));
  s.push_back(Button("editfile", 300, 400, 500, 470, "Edit", 12, 0, "notes.txt"));
  s.push_back(Button("window", 550, 400, 950, 900, "Window", 9, 0, "inner.dat"));
  f.windows.push_back({550, 400, 950, 900});
  ButtonRecord icon = Button("noaction", 50, 640, 250, 710, "Icon", 11, 0);
  icon.IconName = "pic.icn";
  s.push_back(icon);
  ButtonRecord vertical = Button("noaction", 300, 640, 500, 900, "Vertical", 14, 1);
  vertical.Orientation = 1;
  vertical.Font = 1;
  s.push_back(vertical);
  if (anywhere) {
    s.push_back(Button("drivebutton", 50, 520, 250, 590, "Drive C", 14, 1, "C"));
    s.push_back(Button("directorybutton", 300, 520, 500, 590, "Tools", 14, 0,
                       harness::DosPathOf(dir) + "\\tools"));
  }
  // The desktop's applications, one started detached and one through the chain.
  const desktop_fixture::Desktop desk(dir + "/desk");
  desk.Entry("tool.desktop", "Name=Tool\nIcon=tool\nCategories=Game;\nExec=/bin/true\n");
  desk.Entry("term.desktop",
             "Name=Term\nTerminal=true\nCategories=Game;Utility;\nExec=/bin/true %U\n");
  desktop_fixture::WriteSolidPng(desk.Icon("22x22/apps", "tool", ".png"), 22, 22, {0, 0xAA, 0});
  f.desktop = desk.Env();
  s.push_back(Button("appsbutton", 50, 740, 250, 810, "Apps", 11, 0));
  harness::WriteFile(dir + "/startup.dat", fixtures::ScreenFile(s));
  harness::WriteFile(dir + "/startup.da2", fixtures::Settings(1, 1, true));

  std::vector<ButtonRecord> second = fixtures::StandardButtons();
  second.push_back(Button("screen", 100, 300, 300, 400, "Back", 10, 0, "startup.dat"));
  second.push_back(Button("editfile", 400, 300, 600, 400, "Notes", 12, 0, "notes.txt"));
  second.push_back(Button("window", 650, 300, 950, 700, "Home", 3, 0, "startup.dat"));
  harness::WriteFile(dir + "/second.dat", fixtures::ScreenFile(second));

  std::vector<ButtonRecord> inner;
  inner.push_back(Button("screen", 100, 100, 500, 300, "Go second", 2, 15, "second.dat"));
  inner.push_back(Button("quitbutton", 600, 100, 900, 300, "Quit", 4, 15, "quitbutton"));
  inner.push_back(Button("window", 100, 400, 900, 900, "Inner", 5, 0, "second.dat"));
  harness::WriteFile(dir + "/inner.dat", fixtures::ScreenFile(inner));
  harness::WriteFile(dir + "/inner.da2", fixtures::Settings(2, 9, false));
  return f;
}

// Typed text. No folder separators, drive colons or dots: every name typed stays a name of
// the program's own folder, and a name typed for a file to edit can never be a screen's.
const std::vector<std::string> kTypedChars = [] {
  std::vector<std::string> chars;
  for (char c = 'a'; c <= 'z'; ++c) chars.emplace_back(1, c);
  for (char c = 'A'; c <= 'Z'; ++c) chars.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) chars.emplace_back(1, c);
  for (char c : std::string(" -_!#$%&'()+,;=@[]^`{}~*?<>|\"")) chars.emplace_back(1, c);
  for (const char* c : {"\xC3\xA9", "\xC3\xBC", "\xC3\x9F", "\xC2\xA3"}) chars.emplace_back(c);
  return chars;
}();

class Gestures {
 public:
  Gestures(uint32_t seed, const Fixture& fixture) : random_(seed) {
    for (const ButtonRecord& r : fixture.startup) {
      targets_.push_back({(r.X1 + r.X2) / 2, (r.Y1 + r.Y2) / 2});
      changeBoxes_.push_back({r.X2 - 10, r.Y1 + 10});
      handles_.push_back({r.X2 + 10, r.Y2 + 10});
    }
    windows_ = fixture.windows;
  }

  // One gesture: a few lines of script. Every draw from the generator is its own statement or
  // an element of a braced list, so that the script for a seed is the same with any compiler.
  std::string Next() {
    const int kind = Pick(100);
    if (kind < 20) return Click(Jitter(TargetPoint()));
    // Menus, pickers and boxes are centred: their lines lie across the middle.
    if (kind < 30) return Click(Pixel({Between(200, 800), Between(150, 850)}));
    if (kind < 38) return Click(Pixel({Between(430, 570), Between(50, 950)}));
    if (kind < 42) return Click({Pick(640), Pick(480)});
    if (kind < 46) return Click(Pixel(PointIn(windows_[Pick(windows_.size())])));
    if (kind < 61) {
      const Point from =
          Pixel(kind < 56 ? targets_[Pick(targets_.size())] : handles_[Pick(handles_.size())]);
      return Drag(from, DropPoint());
    }
    if (kind < 75) return Typed();
    if (kind < 85) return Code();
    if (kind < 93) return Extended();
    if (kind < 96) return "wait " + std::to_string(Between(10, 2000)) + "\n";
    if (kind < 99) return HeldPress();
    return Move({Pick(640), Pick(480)});
  }

 private:
  struct Point {
    int x, y;
  };

  int Pick(size_t n) { return static_cast<int>(random_() % n); }
  int Between(int lo, int hi) { return lo + Pick(static_cast<size_t>(hi - lo + 1)); }
  static Point Pixel(Point v) { return {Sx(v.x), Sy(v.y)}; }
  Point Jitter(Point p) {
    return {std::clamp(p.x + Between(-3, 3), 0, 639), std::clamp(p.y + Between(-3, 3), 0, 479)};
  }
  Point PointIn(const Box& b) { return {Between(b.x1, b.x2), Between(b.y1, b.y2)}; }
  Point TargetPoint() {
    const int which = Pick(10);
    if (which < 6) return Pixel(targets_[Pick(targets_.size())]);
    if (which < 9) return Pixel(changeBoxes_[Pick(changeBoxes_.size())]);
    return Pixel(handles_[Pick(handles_.size())]);
  }
  Point DropPoint() {
    if (Pick(3) == 0) return Pixel({400, 175});  // the delete button
    return {Pick(640), Pick(480)};
  }
  static std::string Move(Point p) {
    return "move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  }
  static std::string Click(Point p) {
    return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  }
  std::string Drag(Point from, Point to) {
    std::string s = Move(from) + "press\nwait 20\n";
    const int steps = Between(1, 4);
    for (int i = 1; i <= steps; ++i)
      s += Move({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}) +
           "wait 20\n";
    return s + "release\nwait 20\n";
  }
  std::string Typed() {
    const int n = Pick(8) == 0 ? Between(10, 40) : Between(1, 6);
    std::string text;
    for (int i = 0; i < n; ++i) text += kTypedChars[Pick(kTypedChars.size())];
    // A key command takes its text to the end of the line; trailing blanks are kept.
    return "key " + text + "\n";
  }
  std::string Code() {
    static const int kCodes[] = {13, 13, 13, 13, 27, 27, 27, 8, 8, 9, 26};
    const int code = Pick(8) == 0 ? Between(1, 31) : kCodes[Pick(std::size(kCodes))];
    return "code " + std::to_string(code) + "\n";
  }
  std::string Extended() {
    // Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del, F1, Alt+D, and any other.
    static const int kScans[] = {71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 59, 32};
    const int scan = Pick(10) == 0 ? Pick(256) : kScans[Pick(std::size(kScans))];
    return "ext " + std::to_string(scan) + "\n";
  }
  std::string HeldPress() {
    const std::string press = Move(Jitter(TargetPoint())) + "press\nwait 50\n";
    return press + Typed() + "wait 50\nrelease\n";
  }

  std::mt19937 random_;
  std::vector<Point> targets_, changeBoxes_, handles_;
  std::vector<Box> windows_;
};

bool EndsWithNoCase(const std::string& name, const std::string& ext) {
  if (name.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - ext.size() + i])) != ext[i])
      return false;
  return true;
}

std::vector<std::string> FilesEndingIn(const std::string& dir, const std::string& ext) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && EndsWithNoCase(e.path().filename().string(), ext))
      names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What is wrong with the folder's screen files, their settings and the program settings, or
// empty: each screen file has its 50 records, every button a body, every settings file numbers.
std::string DamagedFiles(const std::string& dir) {
  std::string damage;
  for (const std::string& name : FilesEndingIn(dir, ".dat")) {
    const std::string bytes = harness::ReadFile(dir + "/" + name);
    if (bytes.size() != kScreenFileBytes) {
      damage += name + " holds " + std::to_string(bytes.size()) + " bytes\n";
      continue;
    }
    ScreenSlots slots;
    EXPECT_EQ(DecodeScreenFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), slots),
              0);
    for (size_t k = 0; k < slots.size(); ++k) {
      const ButtonRecord& r = slots[k];
      if (!r.TypeKey.empty() && !(r.X1 < r.X2 && r.Y1 < r.Y2))
        damage += name + " slot " + std::to_string(k + 1) + " (" + r.TypeKey + ") has no body\n";
    }
  }
  for (const std::string& name : FilesEndingIn(dir, ".da2")) {
    const std::string bytes = harness::ReadFile(dir + "/" + name);
    ScreenSettingsType settings;
    if (DecodeScreenSettings(std::vector<uint8_t>(bytes.begin(), bytes.end()), settings) != 0)
      damage += name + " does not read as screen settings\n";
  }
  if (harness::Exists(dir + "/zorplex1.cnf")) {
    const std::string bytes = harness::ReadFile(dir + "/zorplex1.cnf");
    ProgramSettingsType settings;
    if (DecodeProgramSettings(std::vector<uint8_t>(bytes.begin(), bytes.end()), settings) != 0)
      damage += "zorplex1.cnf does not read as program settings\n";
  }
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".zorplex-", 0) == 0)
      damage += "a temporary file is left: " + e.path().filename().string() + "\n";
  return damage;
}

bool SanitizerSpoke(const harness::RunResult& r) {
  return r.err.find("Sanitizer") != std::string::npos ||
         r.err.find("runtime error") != std::string::npos;
}

// The last gesture whose mark the run reached, or -1. A snapshot into a folder that does not
// exist writes nothing and names itself on standard error: a mark that costs nothing. The mark
// "ready" comes before the first gesture, where the program first asks for input.
int LastMark(const std::string& err) {
  int last = -1;
  const std::string tag = "cannot write no-such-folder/g";
  for (size_t at = err.find(tag); at != std::string::npos; at = err.find(tag, at + 1))
    last = std::max(last, std::atoi(err.c_str() + at + tag.size()));
  return last;
}

// What a run wrote, without the marks.
std::string Said(const harness::RunResult& r) {
  std::string said = r.out;
  size_t from = 0;
  while (from < r.err.size()) {
    size_t to = r.err.find('\n', from);
    to = to == std::string::npos ? r.err.size() : to + 1;
    const std::string line = r.err.substr(from, to - from);
    if (line.find("cannot write no-such-folder/") == std::string::npos) said += line;
    from = to;
  }
  return said;
}

// The program, confined where drive and folder buttons could take it anywhere.
harness::RunResult RunShell(const std::string& dir, const std::vector<std::string>& env,
                            bool confined, int timeoutSec,
                            const std::vector<std::string>& args = {}) {
  if (confined) return harness::RunConfined(ZORPLEX1_PATH, args, dir, env, timeoutSec);
  return harness::Run(ZORPLEX1_PATH, args, dir, env, "", timeoutSec);
}

uint32_t BaseSeed() {
  const char* env = std::getenv("ZORPLEX_RANDOM_SEED");
  return env != nullptr ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : kSeed;
}

TEST(ConfinedRun, ChangesNothingOutsideItsFolderAndReadsNoFileOfTheKernel) {
  if (!harness::CanConfine()) GTEST_SKIP() << "the kernel offers no Landlock";
  harness::TempDir dir, outside;
  harness::WriteFile(outside / "kept", "as it was");
  const harness::RunResult r = harness::RunConfined(
      "/bin/sh",
      {"-c", "echo new > '" + outside / "made" + "'; echo changed > '" + outside / "kept" +
                 "'; rm -f '" + outside / "kept" + "'; head -c 8 /proc/self/pagemap | wc -c; " +
                 "head -c 8 /dev/zero | wc -c; echo inside > inside; cat '" + outside / "kept" +
                 "' | wc -c"},
      dir.path(), {}, 30);
  EXPECT_FALSE(harness::Exists(outside / "made"));
  EXPECT_EQ(harness::ReadFile(outside / "kept"), "as it was");
  EXPECT_EQ(r.out, "0\n0\n9\n") << r.err;
  EXPECT_EQ(harness::ReadFile(dir / "inside"), "inside\n");
}

class RandomInput : public ::testing::TestWithParam<int> {};

TEST_P(RandomInput, NothingCrashesHangsOrIsLost) {
  const bool anywhere = harness::CanConfine();
  const uint32_t seed = BaseSeed() + static_cast<uint32_t>(GetParam());
  std::printf("shard %d: seed %u (replay with ZORPLEX_RANDOM_SEED=%u)%s\n", GetParam(), seed,
              BaseSeed(), anywhere ? "" : "; no confinement here, so no drive or folder buttons");

  std::map<int, int> exits;
  int runs = 0;
  for (int episode = 0; episode < kEpisodesPerShard; ++episode) {
    harness::TempDir dir;
    const Fixture fixture = WriteFixture(dir.path(), anywhere);
    Gestures gestures(seed * 31 + static_cast<uint32_t>(episode), fixture);
    std::vector<std::string> played;
    for (int i = 0; i < kGesturesPerEpisode; ++i) played.push_back(gestures.Next());

    const std::string scriptPath = dir / "input.script";
    std::vector<std::string> env = fixture.desktop;
    env.push_back("ZORPLEX_SCRIPT=" + scriptPath);
    // The chain begins with the intro, then starts the shell again after every hand-off.
    harness::WriteFile(scriptPath, "");
    const harness::RunResult intro = RunShell(dir.path(), env, anywhere, 60, {"start"});
    ASSERT_EQ(intro.exitCode, 0) << intro.out << intro.err;
    ASSERT_FALSE(SanitizerSpoke(intro)) << intro.err;
    std::string before;  // where the run before stopped
    for (int next = 0; next < kGesturesPerEpisode;) {
      const int end = std::min(next + kGesturesPerRun, kGesturesPerEpisode);
      std::string script = "snap no-such-folder/ready\n";
      for (int i = next; i < end; ++i)
        script +=
            played[static_cast<size_t>(i)] + "snap no-such-folder/g" + std::to_string(i) + "\n";
      harness::WriteFile(scriptPath, script);
      std::remove((scriptPath + ".run").c_str());
      const harness::RunResult r = RunShell(dir.path(), env, anywhere, 60);
      ++runs;
      ++exits[r.exitCode];
      const int mark = LastMark(r.err);
      // The gestures up to where the run stopped, and how to play them again.
      std::string where = "shard " + std::to_string(GetParam()) +
                          " of ZORPLEX_RANDOM_SEED=" + std::to_string(BaseSeed()) + ", episode " +
                          std::to_string(episode) + ", run " + std::to_string(runs) +
                          "; its last gestures:\n";
      for (int i = std::max(next, mark - 4); i <= mark + 1 && i < end; ++i)
        where += played[static_cast<size_t>(i)];
      ASSERT_FALSE(SanitizerSpoke(r)) << Said(r) << where;
      ASSERT_NE(r.exitCode, -1) << "crashed or hung\n" << Said(r) << where;
      ASSERT_NE(r.exitCode, 97) << Said(r);
      if (r.exitCode != 0 && r.exitCode != 98) {
        // A run-time error, such as a file the confinement keeps from being read, ends a run
        // as the program says it does; one before the program takes its first input means it
        // cannot start any more.
        ASSERT_NE(r.out.find("Runtime error " + std::to_string(r.exitCode)), std::string::npos)
            << Said(r) << where;
        ASSERT_NE(r.err.find("no-such-folder/ready"), std::string::npos)
            << "the shell no longer starts\n"
            << Said(r) << "after " << before;
      }
      ASSERT_EQ(DamagedFiles(dir.path()), "") << where;
      before = where;
      // Where the run stopped: after the gesture that ended it, or at the end of its input.
      next = r.exitCode == 98 ? end : std::min(std::max(mark + 2, next + 1), end);
    }

    // Every screen left behind loads when the shell starts on it.
    for (const std::string& name : FilesEndingIn(dir.path(), ".dat")) {
      harness::WriteFile(dir / "lastscrn.tmp", name + "\r\n");
      harness::WriteFile(scriptPath, "wait 10\n");
      std::remove((scriptPath + ".run").c_str());
      const harness::RunResult r = RunShell(dir.path(), env, anywhere, 60);
      EXPECT_EQ(r.exitCode, 98) << name << "\n" << Said(r);
      EXPECT_FALSE(SanitizerSpoke(r)) << name << "\n" << Said(r);
    }
  }
  std::string summary;
  for (const auto& [code, count] : exits)
    summary += " exit " + std::to_string(code) + ": " + std::to_string(count) + ";";
  std::printf("shard %d: %d gestures in %d runs;%s\n", GetParam(),
              kEpisodesPerShard * kGesturesPerEpisode, runs, summary.c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomInput, ::testing::Range(0, kShards));

}  // namespace
