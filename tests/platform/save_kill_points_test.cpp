// Every save of the real programs killed at the entry of each system call that changes a file
// (strace's fault injection sends SIGKILL there, and again SIGTERM), one run per call: after the
// next start of the shell every file holds its old or its new contents, and no temporary file
// of ours is left; SIGTERM leaves none even before that.
// The calls are those of a first run under strace without injection; each is then hit by its
// ordinal among the calls of its name, which strace counts the same way.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "support/fixtures.h"
#include "support/harness.h"
#include "window/x11_session.h"

namespace {

namespace fs = std::filesystem;
using harness::ClickAt;
using harness::Sx;
using harness::Sy;
using harness::WriteFile;

using Files = std::map<std::string, std::string>;

const char kStrace[] = "/usr/bin/strace";
const char kTraced[] =
    "openat,open,creat,write,pwrite64,writev,pwritev,ftruncate,truncate,fsync,fdatasync,fchmod,"
    "fchmodat,fchown,utimensat,rename,renameat,renameat2,unlink,unlinkat,link,linkat,mkdir,"
    "mkdirat,close";

// The files of a folder, but for the script, its bookkeeping and the snapshots.
Files FilesIn(const std::string& dir) {
  Files files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("input.script", 0) == 0 || e.path().extension() == ".png" ||
        name.rfind("trace", 0) == 0)
      continue;
    files[name] = e.is_regular_file() ? harness::ReadFile(e.path().string()) : "<not a file>";
  }
  return files;
}

bool IsOurTemporary(const std::string& name) {
  return name.rfind(".zorplex-", 0) == 0 || name.rfind(".zcmd-", 0) == 0;
}

std::string Move(int px, int py) {
  return "move " + std::to_string(px) + " " + std::to_string(py) + "\n";
}
std::string Drag(int fromX, int fromY, int toX, int toY) {
  return Move(fromX, fromY) + "press\nwait 50\n" + Move(fromX + 4, fromY) + "wait 50\n" +
         Move(toX, toY) + "wait 50\nrelease\nwait 50\n";
}

void ScreenWith(const std::string& dir, std::vector<ButtonRecord> more) {
  fixtures::WriteLoopBatchFiles(dir);
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.insert(slots.end(), more.begin(), more.end());
  WriteFile(dir + "/startup.dat", fixtures::ScreenFile(slots));
  WriteFile(dir + "/startup.da2", fixtures::Settings(1, 1, false));
}

void Link(const std::string& from, const std::string& to) {
  ASSERT_EQ(link(from.c_str(), to.c_str()), 0) << from;
}

// A long text, so that a rewrite takes more than one write and the new text is shorter.
std::string LongText() {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + " of the old text\r\n";
  return text;
}

struct Scenario {
  const char* name;
  // Makes the data folder (data) and the folder beside it (outside).
  std::function<void(const std::string& data, const std::string& outside)> setUp;
  bool zcmd;           // the save is zcmd's copy, run in the data folder as the chain runs it
  std::string script;  // the shell's input, or zcmd's command line
  // Names of one file (relative to the test's root) that must always read the same.
  std::vector<std::string> sameFile = {};
  // What must hold besides after the next start, given the folders' files before the save,
  // after it and now.
  std::function<void(const std::string& data, const std::string& outside, const Files& before,
                     const Files& after, const Files& now)>
      check = {};
  bool window = false;  // the shell runs in a real window, which is closed once it shows
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

const std::string kQuit = ClickAt(900, 175);

// zcmd's copy as the chain runs it in the data folder, killed once the new text is written
// and before the file is cut to its length: the file is left half rewritten, its old text in
// a journal in the data folder.
void KillCopyHalfway(const std::string& data, const std::string& command) {
  const harness::RunResult r =
      harness::Run(kStrace,
                   {"-f", "-qq", "-o", "/dev/null", "-e", "trace=ftruncate", "-e",
                    "inject=ftruncate:signal=SIGKILL:when=1", ZCMD_PATH, "/c", command},
                   data, {fixtures::ChainLockEntry(), "ASAN_OPTIONS=detect_leaks=0"}, "", 60,
                   [&] { return fixtures::HandChainLock(data); });
  ASSERT_EQ(r.exitCode, -1) << "the copy was not killed\n" << r.out << r.err;
  // Its copy of the new text stays beside the file until a later copy there; of this state
  // only the journal matters.
  for (const auto& e : fs::directory_iterator(data + "/../outside"))
    if (e.path().filename().string().rfind(".zcmd-copy-", 0) == 0) fs::remove(e.path());
  int journals = 0;
  for (const auto& e : fs::directory_iterator(data))
    journals += e.path().filename().string().rfind(".zorplex-journal-", 0) == 0;
  ASSERT_EQ(journals, 1);
}

// The folder whose path is too long for a button, so that the generated screen of it holds
// bare names, and its subfolder: each with a batch file of the same name.
const std::string kLongName(110, 'l');

void GeneratedScreenOfLongFolder(const std::string& data, const std::string& outside) {
  fs::create_directories(outside + "/" + kLongName + "/sub");
  WriteFile(outside + "/" + kLongName + "/same.bat", "@echo off\r\n");
  WriteFile(outside + "/" + kLongName + "/sub/same.bat", "@echo off\r\n");
  ScreenWith(data, {fixtures::Button("directorybutton", 300, 500, 500, 600, "Folder", 14, 0,
                                     harness::DosPathOf(outside))});
  // The folder beside the data folder, then the long one below it, each in a run of its own.
  const std::string slot8 = ClickAt(240, 325);
  ASSERT_EQ(harness::RunZorplex(data, ClickAt(350, 550)).exitCode, 98);
  WriteFile(data + "/lastscrn.tmp", "tmp.dat\r\n");
  ASSERT_EQ(harness::RunZorplex(data, slot8).exitCode, 98);
  ASSERT_EQ(fixtures::Slot(harness::ReadFile(data + "/tmp.dat"), 8).FileName, "same.bat");
  fs::remove(data + "/input.script");
  fs::remove(data + "/input.script.run");
}

// same.bat of the generated screen, clicked in the next run, runs in the folder that screen
// shows: the folder's, or the subfolder's where the subfolder's screen took its place.
void ExpectScreenWithItsFolder(const std::string& data, const std::string& outside,
                               const Files& before, const Files& after, const Files& now) {
  const std::string screen = now.at("data/tmp.dat");
  ASSERT_TRUE(screen == before.at("data/tmp.dat") || screen == after.at("data/tmp.dat"));
  std::string folder = harness::DosPathOf(outside) + "\\" + kLongName;
  if (screen == after.at("data/tmp.dat")) folder += "\\sub";
  WriteFile(data + "/lastscrn.tmp", "tmp.dat\r\n");
  const harness::RunResult r = harness::RunZorplex(data, ClickAt(240, 325));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string tmp = harness::ReadFile(data + "/tmp.bat");
  EXPECT_NE(tmp.find("\r\ncd " + folder + "\r\n"), std::string::npos) << tmp;
}

std::vector<Scenario> Scenarios() {
  const ButtonRecord plain = fixtures::Button("noaction", 400, 400, 500, 450, "Move", 2);
  const std::string kYes = ClickAt(290, 375);
  // Edit, save, close the window.
  const std::string editScript = ClickAt(880, 920) + ClickAt(205, 275) + "key more \ncode 27\n" +
                                 kYes + "wait 50\n" + ClickAt(500, 950) + "wait 50\ncode 27\n" +
                                 kYes + ClickAt(220, 220);
  auto editorScreen = [](const std::string& data, const std::string& file) {
    ScreenWith(data, {fixtures::Button("editfile", 810, 850, 950, 950, "Edit", 7, 0, file)});
  };
  return {
      {"MovingAButton", [=](const std::string& d, const std::string&) { ScreenWith(d, {plain}); },
       false, Drag(Sx(450), Sy(425), Sx(600), Sy(700)) + kQuit},
      {"MovingAButtonOfAScreenFileWithTwoNames",
       [=](const std::string& d, const std::string& o) {
         ScreenWith(d, {plain});
         Link(d + "/startup.dat", o + "/other.dat");
       },
       false,
       Drag(Sx(450), Sy(425), Sx(600), Sy(700)) + kQuit,
       {"data/startup.dat", "outside/other.dat"}},
      {"SavingInTheEditorAFileOutsideTheDataFolder",
       [=](const std::string& d, const std::string& o) {
         WriteFile(o + "/notes.txt", LongText());
         editorScreen(d, harness::DosPathOf(o) + "\\notes.txt");
       },
       false, editScript},
      {"SavingInTheEditorAFileWithTwoNames",
       [=](const std::string& d, const std::string& o) {
         WriteFile(o + "/notes.txt", LongText());
         Link(o + "/notes.txt", o + "/copy.txt");
         editorScreen(d, harness::DosPathOf(o) + "\\notes.txt");
       },
       false,
       editScript,
       {"outside/notes.txt", "outside/copy.txt"}},
      {"CopyingOverAFile",
       [](const std::string& d, const std::string& o) {
         fixtures::WriteLoopBatchFiles(d);
         WriteFile(o + "/dest.txt", LongText());
         WriteFile(d + "/new.txt", "the new text\r\n");
       },
       true, "copy /y new.txt ..\\outside\\dest.txt"},
      {"CopyingOverAFileWithTwoNames",
       [](const std::string& d, const std::string& o) {
         fixtures::WriteLoopBatchFiles(d);
         WriteFile(o + "/dest.txt", LongText());
         Link(o + "/dest.txt", o + "/other.txt");
         WriteFile(d + "/new.txt", "the new text\r\n");
       },
       true,
       "copy /y new.txt ..\\outside\\dest.txt",
       {"outside/dest.txt", "outside/other.txt"}},
      {"CopyingSeveralBlocksOverAFileWithTwoNames",
       [](const std::string& d, const std::string& o) {
         fixtures::WriteLoopBatchFiles(d);
         WriteFile(o + "/dest.txt", LongText());
         Link(o + "/dest.txt", o + "/other.txt");
         WriteFile(d + "/new.txt", std::string(7000, 'n'));
       },
       true,
       "copy /y new.txt ..\\outside\\dest.txt",
       {"outside/dest.txt", "outside/other.txt"}},
      {"CopyingALongerTextOverAFileWithTwoNames",
       [](const std::string& d, const std::string& o) {
         fixtures::WriteLoopBatchFiles(d);
         WriteFile(o + "/dest.txt", std::string(6000, 'o'));
         Link(o + "/dest.txt", o + "/other.txt");
         WriteFile(d + "/new.txt", LongText() + LongText());
       },
       true,
       "copy /y new.txt ..\\outside\\dest.txt",
       {"outside/dest.txt", "outside/other.txt"}},
      // The next start puts back what a killed copy left half done; killed itself meanwhile,
      // the start after it does.
      {"PuttingBackAHalfDoneCopy",
       [](const std::string& d, const std::string& o) {
         fixtures::WriteLoopBatchFiles(d);
         WriteFile(o + "/dest.txt", LongText());
         Link(o + "/dest.txt", o + "/other.txt");
         WriteFile(d + "/new.txt", std::string(7000, 'n'));
         KillCopyHalfway(d, "copy /y new.txt ..\\outside\\dest.txt");
       },
       false,
       "",
       {"outside/dest.txt", "outside/other.txt"},
       [](const std::string&, const std::string& o, const Files&, const Files&, const Files&) {
         EXPECT_EQ(harness::ReadFile(o + "/dest.txt"), LongText());
       }},
      {"PuttingBackAHalfDoneCopyOfALongerText",
       [](const std::string& d, const std::string& o) {
         fixtures::WriteLoopBatchFiles(d);
         WriteFile(o + "/dest.txt", std::string(6000, 'o'));
         Link(o + "/dest.txt", o + "/other.txt");
         WriteFile(d + "/new.txt", LongText() + LongText());
         // Killed at its third block: two new blocks reach past the old text.
         const harness::RunResult r =
             harness::Run(kStrace,
                          {"-f", "-qq", "-o", "/dev/null", "-e", "trace=pwrite64", "-e",
                           "inject=pwrite64:signal=SIGKILL:when=6", ZCMD_PATH, "/c",
                           "copy /y new.txt ..\\outside\\dest.txt"},
                          d, {fixtures::ChainLockEntry(), "ASAN_OPTIONS=detect_leaks=0"}, "", 60,
                          [&] { return fixtures::HandChainLock(d); });
         ASSERT_EQ(r.exitCode, -1) << r.out << r.err;
         for (const auto& e : fs::directory_iterator(o))
           if (e.path().filename().string().rfind(".zcmd-copy-", 0) == 0) fs::remove(e.path());
         const std::string half = harness::ReadFile(o + "/dest.txt");
         ASSERT_GT(half.size(), 6000u);
         ASSERT_NE(half, LongText() + LongText());
       },
       false,
       "",
       {"outside/dest.txt", "outside/other.txt"},
       [](const std::string&, const std::string& o, const Files&, const Files&, const Files&) {
         EXPECT_EQ(harness::ReadFile(o + "/dest.txt"), std::string(6000, 'o'));
       }},
      // A file written anew since the kill keeps what it holds, however the start is stopped.
      {"StartingAfterAHalfDoneCopyOfAFileChangedSince",
       [](const std::string& d, const std::string& o) {
         fixtures::WriteLoopBatchFiles(d);
         WriteFile(o + "/dest.txt", LongText());
         Link(o + "/dest.txt", o + "/other.txt");
         WriteFile(d + "/new.txt", std::string(7000, 'n'));
         KillCopyHalfway(d, "copy /y new.txt ..\\outside\\dest.txt");
         WriteFile(o + "/dest.txt", "the user's later work\r\n");
       },
       false,
       "",
       {"outside/dest.txt", "outside/other.txt"},
       [](const std::string&, const std::string& o, const Files&, const Files&, const Files&) {
         EXPECT_EQ(harness::ReadFile(o + "/dest.txt"), "the user's later work\r\n");
       }},
      // On the generated screen of a folder, into its subfolder: tmpdir.tmp and tmp.dat.
      {"OpeningTheSubfolderOfAGeneratedScreen",
       GeneratedScreenOfLongFolder,
       false,
       ClickAt(400, 325),
       {},
       ExpectScreenWithItsFolder},
      // The window's place, kept when the window is closed.
      {"ClosingTheWindow",
       [](const std::string& d, const std::string&) { ScreenWith(d, {}); },
       false,
       "",
       {},
       {},
       true},
  };
}

// Both folders of a test, as one map of "data/NAME" and "outside/NAME".
Files BothFolders(const std::string& root) {
  Files all;
  for (const char* folder : {"data", "outside"})
    for (auto& [name, bytes] : FilesIn(root + "/" + folder))
      all[std::string(folder) + "/" + name] = bytes;
  return all;
}

// The folders of every run of a scenario, made afresh for each at the same place: the shell's
// screen names the file outside by its whole path.
struct Root {
  harness::TempDir dir;
  std::string data = dir / "data", outside = dir / "outside";
  void Reset(const Scenario& s) {
    fs::remove_all(data);
    fs::remove_all(outside);
    fs::create_directories(data);
    fs::create_directories(outside);
    s.setUp(data, outside);
  }
};

// Runs the scenario's save under strace with the given options before the program; a shell in
// a window is run on the display and asked to close once its window shows.
harness::RunResult RunTraced(const Scenario& s, const Root& root,
                             const std::vector<std::string>& straceOptions,
                             x11::Server* display = nullptr) {
  std::vector<std::string> args = {"-f", "-qq"};
  args.insert(args.end(), straceOptions.begin(), straceOptions.end());
  // The leak checker of a sanitizer build cannot work under strace.
  std::vector<std::string> env = {fixtures::ChainLockEntry(), "ASAN_OPTIONS=detect_leaks=0"};
  if (s.window) {
    args.push_back(ZORPLEX1_PATH);
    env.push_back("DISPLAY=" + display->display());
    x11::Child program;
    const std::string out = root.dir / "stdout", err = root.dir / "stderr";
    harness::RunResult r;
    if (!program.Start(kStrace, args, root.data, env,
                       {"ZORPLEX_SCRIPT", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, out, err))
      return r;
    // Asked again while it runs: the window found may be one on its way out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (program.Running() && std::chrono::steady_clock::now() < deadline) {
      if (unsigned long w = display->FindWindow("ZORPLEX", 0)) display->RequestClose(w);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    program.Stop();
    r.exitCode = program.exitCode;
    r.out = harness::ReadFile(out);
    r.err = harness::ReadFile(err);
    return r;
  }
  if (s.zcmd) {
    args.insert(args.end(), {ZCMD_PATH, "/c", s.script});
  } else {
    const std::string scriptPath = root.data + "/input.script";
    WriteFile(scriptPath, s.script);
    unlink((scriptPath + ".run").c_str());
    env.push_back("ZORPLEX_SCRIPT=" + scriptPath);
    args.push_back(ZORPLEX1_PATH);
  }
  return harness::Run(kStrace, args, root.data, env, "", 60,
                      [&] { return fixtures::HandChainLock(root.data); });
}

struct KillPoint {
  std::string call;
  int ordinal;
  std::string line;
};

// The calls of a traced run (traced with -y, so that descriptors show what they lead to) that
// change a file: opens for writing, writes to files, closes of what was opened for writing, and
// every call that changes a name, a size or what a file holds. Writes to what is no file (an
// eventfd a library's thread wakes, a pipe, the terminal) are not kill points; since the number
// of those other than to standard output and error may differ from run to run, no later call of
// the same kind is one either: strace counts them all to find the call to stop at.
std::vector<KillPoint> KillPoints(const std::string& trace) {
  static const std::regex kLine(R"(^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+|\?).*$)");
  std::vector<KillPoint> points;
  std::map<std::string, int> seen;
  std::set<std::string> writable, unsteady;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, kLine)) continue;
    const std::string call = m[1], args = m[2], result = m[3];
    const int ordinal = ++seen[call];
    const std::string firstArg = args.substr(0, args.find(','));
    // "5</home/ann/x.dat>": the number, and what it leads to.
    const std::string fd = firstArg.substr(0, firstArg.find('<'));
    const size_t open = firstArg.find('<');
    const std::string target = open == std::string::npos ? "" : firstArg.substr(open + 1);
    bool changes = true;
    if (call == "openat" || call == "open") {
      changes = std::regex_search(args, std::regex("O_WRONLY|O_RDWR|O_CREAT|O_TRUNC"));
      if (changes && result != "-1") writable.insert(result);
    } else if (call == "write" || call == "writev" || call == "pwrite64" || call == "pwritev") {
      const bool toFile = !target.empty() && target[0] == '/' && target.rfind("/dev/", 0) != 0;
      if (!toFile && fd != "1" && fd != "2") unsteady.insert(call);
      changes = toFile;
    } else if (call == "close") {
      changes = writable.erase(fd) > 0;
    }
    if (changes && unsteady.count(call) == 0) points.push_back({call, ordinal, line});
  }
  return points;
}

class SaveKillPoints : public ::testing::TestWithParam<Scenario> {};

TEST_P(SaveKillPoints, AKillAtEveryCallLeavesOldOrNewFilesAndNoTemporaryFile) {
  const Scenario& s = GetParam();
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  x11::Server display;
  if (s.window) {
    if (!x11::Installed(x11::kXvfb)) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(x11::Installed(x11::kXdotool)) << "the window's run needs xdotool";
    ASSERT_TRUE(display.Start()) << display.error();
    display.IgnoreErrors();
  }
  Files before, after;
  std::vector<KillPoint> points;
  Root root;
  {
    root.Reset(s);
    before = BothFolders(root.dir.path());
    std::string tracePath = root.dir / "trace";
    // strace counts each call to inject at within its thread. The window system adds threads
    // and a process of its own, so a window's run is traced thread by thread, the program's
    // own thread (the first) alone is hit, and only at calls that nothing but a save makes.
    std::vector<std::string> options = {"-y", "-o", tracePath, "-e",
                                        std::string("trace=") + kTraced};
    if (s.window) options.insert(options.begin(), "-ff");
    const harness::RunResult r = RunTraced(s, root, options, &display);
    ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 98) << r.exitCode << r.out << r.err;
    after = BothFolders(root.dir.path());
    ASSERT_NE(before, after) << "the scenario saves something";
    if (s.window) {
      long first = 0;
      for (const auto& e : fs::directory_iterator(root.dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("trace.", 0) != 0) continue;
        const long pid = std::stol(name.substr(6));
        if (first == 0 || pid < first) first = pid;
      }
      tracePath += "." + std::to_string(first);
    }
    points = KillPoints(harness::ReadFile(tracePath));
    if (s.window) {
      static const std::set<std::string> kSavesOnly = {
          "fchmod", "fchown",   "ftruncate", "fsync",  "fdatasync", "pwrite64",
          "rename", "renameat", "renameat2", "unlink", "unlinkat",  "utimensat"};
      std::erase_if(points, [](const KillPoint& p) { return kSavesOnly.count(p.call) == 0; });
    }
  }
  ASSERT_GT(points.size(), s.window ? 2u : 3u);

  int killed = 0;
  for (const KillPoint& p : points)
    for (const std::string sig : {"SIGKILL", "SIGTERM"}) {
      const std::string at = p.call + ":" + std::to_string(p.ordinal) + " " + sig;
      SCOPED_TRACE(at + "  " + p.line);
      root.Reset(s);
      const harness::RunResult r =
          RunTraced(s, root,
                    {"-o", "/dev/null", "-e", "trace=" + p.call, "-e",
                     "inject=" + p.call + ":signal=" + sig + ":when=" + std::to_string(p.ordinal)},
                    &display);
      ASSERT_EQ(r.exitCode, -1) << "the run was not killed there\n" << r.out << r.err;
      ++killed;
      // SIGTERM (as SIGHUP) lets the program remove its temporary file before it ends.
      if (sig == "SIGTERM") {
        for (const auto& [name, bytes] : BothFolders(root.dir.path())) {
          const std::string last = name.substr(name.find('/') + 1);
          EXPECT_TRUE(!IsOurTemporary(last) || last.rfind(".zorplex-journal-", 0) == 0)
              << "left at SIGTERM: " << name;
        }
      }

      // Files replaced by a rename are old or new at once; those rewritten in place once the
      // next start has put back an unfinished rewrite.
      const harness::RunResult next = harness::RunZorplex(root.data, "snap next.png\n");
      ASSERT_EQ(next.exitCode, 98) << "the next start loads\n" << next.out << next.err;
      const Files now = BothFolders(root.dir.path());
      std::set<std::string> names;
      for (const Files* f : std::initializer_list<const Files*>{&before, &after, &now})
        for (const auto& entry : *f) names.insert(entry.first);
      for (const std::string& name : names) {
        const std::string last = name.substr(name.find('/') + 1);
        if (name.rfind("data/", 0) == 0 && now.count(name)) {
          EXPECT_FALSE(IsOurTemporary(last)) << "left in the data folder: " << name;
        }
        // The next start empties go.bat by itself; temporary files outside are seen below.
        if (name == "data/go.bat" || IsOurTemporary(last)) continue;
        auto state = [&](const Files& f) -> std::optional<std::string> {
          auto it = f.find(name);
          if (it == f.end()) return std::nullopt;
          return it->second;
        };
        const auto got = state(now);
        EXPECT_TRUE(got == state(before) || got == state(after))
            << name << " holds " << (got ? got->size() : 0) << " bytes";
      }
      if (!s.sameFile.empty()) {
        EXPECT_EQ(now.at(s.sameFile[0]), now.at(s.sameFile[1]));
      }
      if (s.check) s.check(root.data, root.outside, before, after, now);

      // A temporary file a kill left in another folder goes with the next save into it.
      bool leftOutside = false;
      for (const auto& entry : now)
        leftOutside = leftOutside || (entry.first.rfind("outside/", 0) == 0 &&
                                      IsOurTemporary(entry.first.substr(8)));
      if (leftOutside) {
        const harness::RunResult again = RunTraced(s, root, {"-o", "/dev/null"}, &display);
        ASSERT_TRUE(again.exitCode == 0 || again.exitCode == 98) << again.out << again.err;
        for (const auto& e : fs::directory_iterator(root.outside)) {
          EXPECT_FALSE(IsOurTemporary(e.path().filename().string()))
              << "still left after the next save there: " << e.path();
        }
      }
      if (HasFatalFailure()) return;
    }
  RecordProperty("kill_points", static_cast<int>(points.size()));
  std::printf("%s: %zu kill points, each with SIGKILL and SIGTERM (%d runs), all old or new\n",
              s.name, points.size(), killed);
}

INSTANTIATE_TEST_SUITE_P(EverySave, SaveKillPoints, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
