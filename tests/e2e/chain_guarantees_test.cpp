// What the chain promises whatever a request does: the request runs once, nothing outside the
// data folder changes, and the shell comes back or the chain ends with a message. A second
// shell, a chain file run by hand while the chain runs and the programs the chain starts never
// pass for the chain's own. Every case runs the real launcher, shell and interpreter.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>

#include "editing/editing_support.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/spawn.h"
#include "zcmd/zcmd_support.h"

using fixtures::Button;

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// The chain's first run is the intro, which takes a script section of its own.
const std::string kIntro = "---\n";
const std::string kQuit = harness::ClickAt(900, 175);

// Every file under dir, by its path from there, leaving out the folders named in skip.
Files Tree(const std::string& dir, const std::vector<std::string>& skip = {}) {
  Files files;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    std::string name = fs::relative(it->path(), dir).string();
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) {
      it.disable_recursion_pending();
      continue;
    }
    files[name] = it->is_regular_file() ? harness::ReadFile(it->path().string()) : "<folder>";
  }
  return files;
}

std::string Replaced(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = 0; (at = text.find(key, at)) != std::string::npos; at += value.size())
    text.replace(at, key.size(), value);
  return text;
}

// A test's folders: the data folder and, beside it, what must never change: a folder holding
// stand-ins of the chain's files and a bin folder with the shell on it. The test's own files
// (scripts, log, snapshots) are in io.
struct World {
  harness::TempDir root, io;
  std::string data = root / "data";
  std::string log = io / "log";
  World() {
    fs::create_directories(data);
    fs::create_directories(root / "outside");
    fs::create_directories(root / "bin");
    fixtures::WriteLoopBatchFiles(data);
    fixtures::WriteLoopBatchFiles(root / "outside");
    harness::WriteFile(root / "outside/go.bat", "tmp.bat\r\n");
    harness::WriteFile(root / "outside/tmp.bat",
                       Fill("@echo off\r\necho OUTSIDE>>{L}\r\nzplx\r\n"));
    fs::create_symlink(ZORPLEX1_PATH, root / "bin/zorplex1");
  }
  // {L} the DOS name of the log, {D} that of the data folder, {O} the host path of the folder
  // outside.
  std::string Fill(const std::string& text) const {
    std::string s = Replaced(text, "{L}", zcmdtest::Expand("{D}", io.path()) + "\\log");
    s = Replaced(s, "{D}", zcmdtest::Expand("{D}", data));
    return Replaced(s, "{O}", fs::canonical(root / "outside").string());
  }
  std::string InUse() const {
    return "the folder " + fs::canonical(data).string() +
           " is in use: a shell is already running there.";
  }
  std::vector<std::string> Env(const std::string& script) const {
    return {"ZORPLEX_SCRIPT=" + script,
            "DISPLAY=",
            "WAYLAND_DISPLAY=",
            "LOG=" + log,
            "PATH=" + (root / "bin") + ":/usr/bin:/bin",
            "STARTED=" + (io / "started"),
            "RELEASE=" + (io / "release")};
  }
  Files Outside() const { return Tree(root.path(), {"data"}); }
};

// A program that logs that it ran, then waits (30 s at most) until the test releases it.
const char kHold[] =
    "#!/bin/sh\necho RAN >> \"$LOG\"\n: > \"$STARTED\"\ni=0\n"
    "while [ ! -e \"$RELEASE\" ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n";

TEST(ChainGuarantees, EachRequestRunsOnceWhateverItDoes) {
  struct Case {
    const char* what;
    std::string batch;   // req.bat, a batch button's file, before it goes back to the shell
    std::string typed;   // or the command typed at the shell's prompt
    std::string probe;   // or a program button's program (a shell script)
    std::string aux;     // aux.bat in the data folder, for a typed command to call
    std::string next;    // a command typed at the shell's prompt when it has come back
    std::string log;     // what the request logged
    std::string errHas;  // what the terminal's errors hold ({U} the folder-in-use message)
  } cases[] = {
      {"a batch button's file empties ZORPLEX_CHAIN_FOLDER",
       "set ZORPLEX_CHAIN_FOLDER=\r\necho RAN>>{L}\r\n", "", "", "", "", "RAN\r\n", ""},
      {"a batch button's file names another folder in ZORPLEX_CHAIN_FOLDER",
       "set ZORPLEX_CHAIN_FOLDER={O}\r\necho RAN>>{L}\r\n", "", "", "", "", "RAN\r\n", ""},
      {"ZORPLEX_CHAIN_FOLDER emptied by a typed command", "", "set ZORPLEX_CHAIN_FOLDER=", "", "",
       "", "", ""},
      {"a batch file called by a typed command names another folder in ZORPLEX_CHAIN_FOLDER", "",
       "call aux", "", "@echo off\r\nset ZORPLEX_CHAIN_FOLDER={O}\r\necho RAN>>{L}\r\n", "",
       "RAN\r\n", ""},
      {"a batch button's file copies go.bat and calls the copy",
       "echo RAN>>{L}\r\ncopy go.bat y.bat\r\ncall y.bat\r\n", "", "", "", "", "RAN\r\n", ""},
      {"a batch file called by a typed command copies tmp.bat and calls the copy", "", "call aux",
       "", "@echo off\r\necho RAN>>{L}\r\ncopy tmp.bat y.bat\r\ncall y.bat\r\n", "", "RAN\r\n", ""},
      {"zorplex1 typed, then a long command typed in the next run", "", "zorplex1", "", "",
       "abcdefghijk echo X>>{L} rem", "Bad command or file name\r\n", "zorplex1: {U}\n"},
      {"a program looks for the chain's variables and starts zorplex1", "", "",
       "#!/bin/sh\nenv | grep -E '^(ZORPLEX_CHAIN_LOCK|ZORPLEX_CHAIN_FOLDER|ZORPLEX_HOST_PATH|"
       "ZCMD_PID)=' >> \"$LOG\"\nzorplex1\necho \"zorplex1 $?\" >> \"$LOG\"\n",
       "", "", "zorplex1 1\n", "zorplex1: {U}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(Button("batch", 300, 400, 500, 500, "Req", 2, 15, "req.bat"));
    slots.push_back(Button("program", 600, 400, 800, 500, "Probe", 2, 15,
                           zcmdtest::Expand("{D}", w.data) + "\\probe"));
    harness::WriteFile(w.data + "/startup.dat", fixtures::ScreenFile(slots));
    harness::WriteFile(w.data + "/req.bat",
                       w.Fill("@echo off\r\n" + c.batch + "C:\r\ncd {D}\r\nzplx\r\n"));
    if (!c.probe.empty()) zcmdtest::MakeExecutable(w.data + "/probe", c.probe);
    if (!c.aux.empty()) harness::WriteFile(w.data + "/aux.bat", w.Fill(c.aux));
    const Files outside = w.Outside();

    std::string request = !c.typed.empty()   ? "key " + c.typed + "\ncode 13\n"
                          : !c.probe.empty() ? harness::ClickAt(700, 450)
                                             : harness::ClickAt(400, 450);
    std::string next = c.next.empty() ? "" : "key " + w.Fill(c.next) + "\ncode 13\n---\n";
    const std::string script = w.io / "chain.script", snap = w.io / "back.png";
    harness::WriteFile(script, kIntro + request + "---\n" + next + "snap " + snap + "\n" + kQuit);
    auto r = harness::Run(LAUNCHER_PATH, {w.data}, w.io.path(), w.Env(script), "", 30);

    EXPECT_EQ(harness::ReadFile(w.log), c.log) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(harness::Exists(snap)) << "the shell did not come back\n" << r.out << r.err;
    EXPECT_EQ(harness::ReadFile(w.data + "/go.bat"), "");
    EXPECT_FALSE(harness::Exists(w.data + "/lastscrn.tmp")) << "it did not quit";
    std::string errHas = Replaced(c.errHas, "{U}", w.InUse());
    if (errHas.empty()) {
      EXPECT_EQ(r.err.find("in use"), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.err.find(errHas), std::string::npos) << r.err;
    }
    EXPECT_EQ(w.Outside(), outside);
  }
}

// The chain's shell ended by an error, or refused because the folder is in use, while go.bat
// still names the request it ran before: the chain ends with the shell's message and status.
// The launcher runs from a copy beside the real interpreter and a stand-in shell, whose first
// run hands over a request and whose second run fails.
TEST(ChainGuarantees, AShellThatEndsWithAnErrorEndsTheChainAndTheRequestDoesNotRunAgain) {
  struct Case {
    const char* what;
    std::string fails;  // what the stand-in's second run does
    std::string out, err;
    int status;
  } cases[] = {
      {"refused: the folder is in use",
       "echo \"zorplex1: the folder $(pwd) is in use: a shell is already running there.\" >&2\n"
       "exit 1\n",
       "", "zorplex1: the folder {F} is in use: a shell is already running there.\n", 1},
      {"a run-time error", "echo 'Runtime error 100'\nexit 100\n", "Runtime error 100\n", "", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    const std::string inst = w.io / "inst";
    fs::create_directories(inst);
    for (const auto& [from, to] : {std::pair{LAUNCHER_PATH, "zorplex"}, {ZCMD_PATH, "zcmd"}}) {
      fs::copy_file(from, inst + "/" + to);
      fs::permissions(inst + "/" + to, fs::perms::owner_all);
    }
    harness::WriteFile(w.io / "request.bat", w.Fill("@echo off\r\necho RAN>>{L}\r\nzplx\r\n"));
    zcmdtest::MakeExecutable(inst + "/zorplex1",
                             "#!/bin/sh\n[ \"$1\" = start ] && exit 0\n"
                             "if [ ! -e handed ]; then\n  : > handed\n"
                             "  printf 'tmp.bat\\r\\n' > go.bat\n  cp \"" +
                                 (w.io / "request.bat") + "\" tmp.bat\n  exit 0\nfi\n" + c.fails);
    const Files outside = w.Outside();
    auto r = harness::Run(inst + "/zorplex", {w.data}, w.io.path(), w.Env(w.io / "none"), "", 20);
    EXPECT_EQ(harness::ReadFile(w.log), "RAN\r\n");
    EXPECT_EQ(r.exitCode, c.status) << r.out << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, Replaced(c.err, "{F}", fs::canonical(w.data).string()));
    EXPECT_EQ(w.Outside(), outside);
  }
}

// A batch button whose file is one of the chain's own (as a screen file made elsewhere may
// hold) says so and hands nothing over.
TEST(ChainGuarantees, ABatchButtonOnOneOfTheChainsOwnFilesIsRefused) {
  const char* const names[] = {"tmp.bat", "TMP", "go.bat", "zorplex.bat", "{D}\\ZPLX.BAT"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    World w;
    const std::string fileName = w.Fill(name);
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(Button("batch", 300, 400, 500, 500, "Own", 2, 15, fileName));
    harness::WriteFile(w.data + "/startup.dat", fixtures::ScreenFile(slots));
    // What an earlier request left.
    harness::WriteFile(w.data + "/tmp.bat", w.Fill("@echo off\r\necho STALE>>{L}\r\nzplx\r\n"));
    const Files outside = w.Outside();
    const std::string script = w.io / "chain.script", box = w.io / "box.png";
    harness::WriteFile(script, kIntro + editing_test::ClickV(400, 450) + "snap " + box + "\n" +
                                   editing_test::ClickV(500, 950) + kQuit);
    auto r = harness::Run(LAUNCHER_PATH, {w.data}, w.io.path(), w.Env(script), "", 30);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(harness::ReadFile(w.log), "");
    EXPECT_TRUE(editing_test::ShowsMessageBox(harness::LoadPng(box),
                                              {fileName,
                                               "is a batch file of ZORPLEX`s own chain: a button "
                                               "cannot run it.",
                                               "Press a button..."}));
    EXPECT_EQ(harness::ReadFile(w.data + "/go.bat"), "");
    EXPECT_FALSE(harness::Exists(w.data + "/lastscrn.tmp")) << "it did not quit";
    EXPECT_EQ(w.Outside(), outside);
  }
}

// The program of a chain (the launcher on data, or zcmd /c data) started in a process group of
// its own, its terminal a pipe.
struct Chain {
  spawn::Process process;
  std::string text;  // what the terminal showed
  Chain(const std::string& dir, const std::string& data, const std::vector<std::string>& env,
        const char* program = LAUNCHER_PATH) {
    spawn::Command command;
    command.program = program;
    command.args = program == std::string(ZCMD_PATH) ? std::vector<std::string>{"/c", data}
                                                     : std::vector<std::string>{data};
    command.dir = dir;
    command.env = {"XDG_DATA_HOME=/nonexistent/zorplex-test-data"};
    command.env.insert(command.env.end(), env.begin(), env.end());
    command.in = spawn::Of(spawn::Io::kNull);
    command.out = spawn::Of(spawn::Io::kPipe);
    command.err = spawn::Of(spawn::Io::kAsOut);
    command.ownGroup = true;
    spawn::Start(command, process);
  }
  ~Chain() { spawn::Signal(process, SIGKILL); }
  // True once every program of the chain has let go of its terminal, within the time.
  bool Ended(int timeoutMs) { return spawn::ReadToEnd(process.out, text, timeoutMs); }
  int Status() {
    spawn::Wait(process, 30000);
    return spawn::ExitCode(process);
  }
};

bool WaitForFile(const std::string& path, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!harness::Exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(5000);
  }
  return true;
}

// Another terminal in the data folder, while the chain runs a typed command: each of the
// chain's batch files run by hand is refused and changes nothing, and the chain goes on.
TEST(ChainGuarantees, TheChainsFilesRunByHandWhileItRunsAreRefused) {
  World w;
  zcmdtest::MakeExecutable(w.data + "/hold", kHold);
  const std::string script = w.io / "chain.script", snap = w.io / "back.png";
  harness::WriteFile(script, kIntro + "key hold\ncode 13\n---\nsnap " + snap + "\n" + kQuit);
  const Files outside = w.Outside();
  Chain chain(w.io.path(), w.data, w.Env(script));
  ASSERT_TRUE(WaitForFile(w.io / "started", 30000)) << chain.text;
  const Files held = Tree(w.data);
  const std::string inUse = "zcmd: " + w.InUse() + "\n";
  struct ByHand {
    std::string line, dir;
  } lines[] = {
      {"zplx", w.data},
      {"zplx.bat", w.data},
      {"call zplx.bat", w.data},
      {"go.bat", w.data},
      {"GO", w.data},
      {"tmp.bat", w.data},
      {"zorplex.bat", w.data},
      {w.Fill("{D}\\ZPLX.BAT"), w.io.path()},
  };
  const std::string byHand = w.io / "by-hand.script";
  harness::WriteFile(byHand, kQuit);
  for (const ByHand& h : lines) {
    SCOPED_TRACE(h.line);
    auto r = harness::Run(ZCMD_PATH, {"/c", h.line}, h.dir, w.Env(byHand), "", 10);
    EXPECT_EQ(r.err, inUse);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Tree(w.data), held);
  }
  harness::WriteFile(w.io / "release", "");
  ASSERT_TRUE(chain.Ended(30000)) << chain.text;
  EXPECT_EQ(chain.Status(), 0) << chain.text;
  EXPECT_EQ(harness::ReadFile(w.log), "RAN\n");
  EXPECT_TRUE(harness::Exists(snap)) << "the shell did not come back\n" << chain.text;
  EXPECT_EQ(harness::ReadFile(w.data + "/go.bat"), "");
  EXPECT_EQ(w.Outside(), outside);
}

// zplx.bat run by hand in a folder no chain holds: that zcmd runs the folder's chain and holds it
// for as long as it runs, also while a request runs; its shell starts only in that folder.
TEST(ChainGuarantees, ZplxRunByHandInAFreeFolderHoldsItForItsChain) {
  World w;
  zcmdtest::MakeExecutable(w.data + "/hold", kHold);
  const std::string script = w.io / "chain.script", snap = w.io / "back.png";
  harness::WriteFile(script, "key hold\ncode 13\n---\nsnap " + snap + "\n" + kQuit);
  // From another folder the chain ends before its shell would start there.
  const Files before = Tree(w.root.path());
  auto r = harness::Run(ZCMD_PATH, {"/c", w.Fill("{D}\\ZPLX.BAT")}, w.root.path(), w.Env(script),
                        "", 10);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_EQ(r.err, "The shell runs only in the chain's folder " + fs::canonical(w.data).string() +
                       "; the chain ends here.\n");
  EXPECT_EQ(Tree(w.root.path()), before);

  Chain chain(w.data, "zplx", w.Env(script), ZCMD_PATH);
  ASSERT_TRUE(WaitForFile(w.io / "started", 30000)) << chain.text;
  const Files held = Tree(w.data);
  const std::string second = w.io / "second.script";
  harness::WriteFile(second, kIntro + kQuit);
  r = harness::Run(LAUNCHER_PATH, {w.data}, w.io.path(), w.Env(second), "", 10);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_EQ(r.err, "zorplex: " + w.InUse() + "\n");
  r = harness::Run(ZORPLEX1_PATH, {}, w.data, w.Env(second), "", 10);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_EQ(r.err, "zorplex1: " + w.InUse() + "\n");
  EXPECT_EQ(Tree(w.data), held);
  harness::WriteFile(w.io / "release", "");
  ASSERT_TRUE(chain.Ended(30000)) << chain.text;
  EXPECT_EQ(chain.Status(), 0) << chain.text;
  EXPECT_EQ(harness::ReadFile(w.log), "RAN\n");
  EXPECT_TRUE(harness::Exists(snap)) << "the shell did not come back\n" << chain.text;
  EXPECT_EQ(harness::ReadFile(w.data + "/go.bat"), "");
}

// The launcher killed while the chain runs a request that emptied ZORPLEX_CHAIN_FOLDER: the
// interpreter, which holds the folder's lock, brings the shell back once and ends with it.
TEST(ChainGuarantees, AChainWhoseLauncherWasKilledRunsOnAndEnds) {
  World w;
  zcmdtest::MakeExecutable(w.data + "/hold", kHold);
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(Button("batch", 300, 400, 500, 500, "Req", 2, 15, "req.bat"));
  harness::WriteFile(w.data + "/startup.dat", fixtures::ScreenFile(slots));
  harness::WriteFile(w.data + "/req.bat",
                     w.Fill("@echo off\r\nset ZORPLEX_CHAIN_FOLDER=\r\nhold\r\nzplx\r\n"));
  const std::string script = w.io / "chain.script", snap = w.io / "back.png";
  harness::WriteFile(script,
                     kIntro + harness::ClickAt(400, 450) + "---\nsnap " + snap + "\n" + kQuit);
  const Files outside = w.Outside();
  Chain chain(w.io.path(), w.data, w.Env(script));
  ASSERT_TRUE(WaitForFile(w.io / "started", 30000)) << chain.text;
  kill(chain.process.pid, SIGKILL);
  EXPECT_EQ(chain.Status(), -1);
  harness::WriteFile(w.io / "release", "");
  EXPECT_TRUE(chain.Ended(20000)) << "the chain goes on\n" << chain.text;
  EXPECT_EQ(harness::ReadFile(w.log), "RAN\n");
  EXPECT_TRUE(harness::Exists(snap)) << "the shell did not come back\n" << chain.text;
  EXPECT_EQ(harness::ReadFile(w.data + "/go.bat"), "");
  EXPECT_EQ(w.Outside(), outside);
}

// Help and the version, in a new folder and in one whose lock another process holds: printed,
// status 0, nothing written, no lock asked for.
TEST(ChainGuarantees, HelpAndVersionTouchNoFolder) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string outStart;
  } cases[] = {
      {ZORPLEX1_PATH, {"--help"}, "Usage: zorplex1 [start]\n"},
      {ZORPLEX1_PATH, {"-h"}, "Usage: zorplex1 [start]\n"},
      {ZORPLEX1_PATH, {"--version"}, "zorplex1 (ZORPLEX for Linux) " ZORPLEX_VERSION "\n"},
      {ZCMD_PATH,
       {"/?"},
       "Runs command lines and batch files as DOS's command interpreter does.\n"},
  };
  for (const Case& c : cases) {
    for (bool locked : {false, true}) {
      SCOPED_TRACE(c.program + " " + c.args[0] + (locked ? " in a locked folder" : ""));
      harness::TempDir dir;
      int lock = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(lock, 0);
      if (locked) {
        ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
      }
      auto r = harness::Run(c.program, c.args, dir.path(),
                            {"ZORPLEX_SCRIPT=", "DISPLAY=", "WAYLAND_DISPLAY="}, "", 10);
      close(lock);
      EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
      EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart) << r.out;
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(fs::is_empty(dir.path()));
    }
  }
}

}  // namespace
