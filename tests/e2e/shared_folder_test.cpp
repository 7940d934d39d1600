// A data folder that other users can write, and what they could leave in one. The launcher and
// the shell refuse such a folder before they write anything; in a folder of the user's own,
// nothing that another user put there (a link, a pipe, a file of theirs) makes the chain write
// outside it, wait for ever, run their commands or lock the owner out. Every case runs once with
// root as the owner and once with an ordinary owner; the other user is a uid without an
// account, and the test acts as each of them through setpriv.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "screengen/applications_screen.h"
#include "support/desktop_fixture.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Button;

// SetUp skips the suite when this cannot be executed, because RunAs needs it for any user other
// than the one running the test.
const char kSetpriv[] = "/usr/bin/setpriv";
// Each number serves as uid and as gid. Both differ from 0 and from each other, so kOther is a
// stranger to the owner in both runs of the suite.
constexpr uid_t kOrdinaryOwner = 64701;
constexpr uid_t kOther = 64702;
// A run that waits for ever is ended here and counts as failed.
constexpr int kRunLimitSec = 30;

// An empty section for the intro, the first run of a launcher's chain; what follows it in the
// script goes to the shell. Scripts for ByHand leave it out.
const std::string kIntro = "---\n";
const std::string kQuit = harness::ClickAt(900, 175);
// The middle of the Apps button, which spans 300 to 500 by 500 to 600. The same point is read back
// from snapshots to tell which screen was shown.
const std::string kApps = harness::ClickAt(400, 550);
const std::string kFolder = harness::ClickAt(700, 550);
const char kWords[] = "the owner's own words\n";

// Runs the program directly when uid is already the effective one. Otherwise setpriv takes on the
// uid and gid first, which only root may do.
harness::RunResult RunAs(uid_t uid, const std::string& program,
                         const std::vector<std::string>& args, const std::string& dir,
                         const std::vector<std::string>& env) {
  if (uid == geteuid()) return harness::Run(program, args, dir, env, "", kRunLimitSec);
  // The supplementary groups are cleared as well, or the process would keep root's groups and
  // could reach files by a membership that the user does not have. The program comes last here, so
  // that args, appended next, go to it and not to setpriv.
  std::vector<std::string> all = {"--reuid=" + std::to_string(uid),
                                  "--regid=" + std::to_string(uid), "--clear-groups", program};
  all.insert(all.end(), args.begin(), args.end());
  return harness::Run(kSetpriv, all, dir, env, "", kRunLimitSec);
}

// Hands over path and what lies below it at this moment; files written later need a Give of their
// own. A failed ASSERT leaves only this function, so the caller goes on and the failure shows in
// HasFatalFailure.
void Give(const std::string& path, uid_t uid) {
  ASSERT_EQ(lchown(path.c_str(), uid, uid), 0) << path;
  // lchown and symlink_status act on a link itself. A link to a folder therefore ends here, and
  // what it points to keeps its owner.
  if (!fs::is_directory(fs::symlink_status(path))) return;
  for (const auto& e : fs::recursive_directory_iterator(path))
    ASSERT_EQ(lchown(e.path().c_str(), uid, uid), 0) << e.path();
}

// Every entry below path as it stands: its kind, and a file's bytes or a link's text.
std::map<std::string, std::string> Tree(const std::string& path) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(path)) {
    const std::string name = fs::relative(e.path(), path).string();
    // The status is the entry's own, not that of a link's target. Only plain files are opened: a
    // pipe is noted as "other", since reading one without a writer would block the test. Owners
    // and modes are not recorded, so cases that care about them use stat.
    const auto status = fs::symlink_status(e.path());
    if (fs::is_symlink(status))
      tree[name] = "link " + fs::read_symlink(e.path()).string();
    else if (fs::is_regular_file(status))
      tree[name] = "file " + harness::ReadFile(e.path().string());
    else
      tree[name] = fs::is_directory(status) ? "folder" : "other";
  }
  return tree;
}

// One case's world: the owner's data folder, a folder for the script and what the runs write,
// a folder of the owner's outside the data folder, one of the other user's, and a desktop.
struct World {
  uid_t owner;
  // Members are initialised in the order of declaration, so root has to stay ahead of the paths
  // and the desktop that are built from it.
  harness::TempDir root;
  std::string data = root / "data", work = root / "work", outside = root / "outside",
              theirs = root / "theirs";
  desktop_fixture::Desktop desk{root / "desk"};

  explicit World(uid_t ownerUid) : owner(ownerUid) {
    // Mode 0711 lets the other uids pass through to the folders below by name without listing this
    // one.
    chmod(root.path().c_str(), 0711);
    for (const std::string& d : {data, work, outside, theirs}) fs::create_directory(d);
    desk.Entry("editor.desktop", "Name=Editor\nIcon=editor\nCategories=Utility;\nExec=/bin/true\n");
    // The desktop stays with the user who runs the test, so an ordinary owner needs read access.
    // The capital X adds the execute bit to folders and to files that already have one, not to the
    // rest.
    harness::Run("/bin/chmod", {"-R", "a+rX", root / "desk"}, root.path());
    fixtures::WriteLoopBatchFiles(data);
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    // Colour 11 at this place marks the first screen. The screens that must not be shown have a
    // button of colour 4 in the same place.
    slots.push_back(Button(kAppsKey, 300, 500, 500, 600, "Apps", 11, 0));
    slots.push_back(Button("directorybutton", 600, 500, 800, 600, "Folder", 14, 0,
                           harness::DosPathOf(outside)));
    harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(slots));
    harness::WriteFile(outside + "/victim.txt", kWords);
    fs::create_directory(outside + "/victims");
    // The owners are set once the folders are filled, so that the files in them change hands too.
    // The script is written later, and Script gives it away itself.
    Give(data, owner);
    Give(work, owner);
    Give(outside, owner);
    Give(theirs, kOther);
    // Only the owner gets into data and work, so a case that wants a looser data folder sets the
    // mode in its prepare step. The other user can write in data only while Plant holds it open.
    chmod(data.c_str(), 0700);
    chmod(work.c_str(), 0700);
    chmod(outside.c_str(), 0755);
    chmod(theirs.c_str(), 0755);
  }

  std::vector<std::string> Env() const {
    std::vector<std::string> env = desk.Env();
    env.insert(env.end(), {"ZORPLEX_SCRIPT=" + work + "/chain.script", "PATH=/usr/bin:/bin"});
    return env;
  }

  // The other user's step, in a folder that lets them write it for as long as it takes (as a
  // shared folder would, or this one before its mode was put right).
  void Plant(const std::string& folder, const std::string& command) const {
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // Without the sticky bit the other user may also remove or replace the owner's files, as ln
    // -sf does with go.bat.
    chmod(folder.c_str(), 0777);
    harness::RunResult r = RunAs(kOther, "/bin/sh", {"-c", command}, folder, {});
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    // The mode goes back before the exit code is looked at, so a failed command does not leave the
    // folder open.
    chmod(folder.c_str(), st.st_mode & 07777);
    ASSERT_EQ(r.exitCode, 0) << command << ": " << r.err;
  }

  // The test writes the file as root, so it is handed to the owner each time. It lies in work,
  // which neither Tree(data) nor Outside covers, and so it does not upset the comparisons.
  void Script(const std::string& text) const {
    harness::WriteFile(work + "/chain.script", text);
    Give(work + "/chain.script", owner);
  }

  // The data folder is given as the argument and the run starts in root, whereas ByHand gives no
  // argument and starts in the data folder itself.
  harness::RunResult Launcher(const std::string& script) const {
    Script(script);
    return RunAs(owner, LAUNCHER_PATH, {data}, root.path(), Env());
  }

  harness::RunResult ByHand(const std::string& script) const {
    Script(script);
    return RunAs(owner, ZORPLEX1_PATH, {}, data, Env());
  }

  // The owner's files outside the data folder and the other user's, as they are now.
  std::map<std::string, std::string> Outside() const {
    auto tree = Tree(outside);
    // The prefix keeps the two trees apart in one map, so a file of the same name in both still
    // counts twice.
    for (const auto& [name, what] : Tree(theirs)) tree["theirs/" + name] = what;
    return tree;
  }
};

// The test calls prepare, records the trees, runs the script and then calls check. What prepare
// plants is thus part of the state that must not change.
struct Case {
  const char* what;
  std::function<void(World&)> prepare;
  std::string script;
  std::function<void(const World&, const harness::RunResult&)> check;
  // The shell started in the data folder as the chain starts it again after a request,
  // instead of the launcher (whose chain begins with the intro).
  bool byHand = false;
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The folder is refused by both programs with its message, and nothing is written in it.
void ExpectRefused(const World& w, const harness::RunResult& r, const std::string& says) {
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_TRUE(Contains(r.err, "zorplex: the folder " + w.data + " " + says)) << r.err;
  // The second run uses the same folder with an empty script. The test compares the folder with
  // its earlier state after check returns, so that comparison covers both programs.
  harness::RunResult byHand = w.ByHand("");
  EXPECT_EQ(byHand.exitCode, 1) << byHand.out << byHand.err;
  EXPECT_TRUE(Contains(byHand.err, "zorplex1: the folder " + w.data + " " + says)) << byHand.err;
}

void ExpectNothingWritten(const World& w, const std::map<std::string, std::string>& before) {
  EXPECT_EQ(Tree(w.data), before) << "the refused folder was written";
}

// Makes the icon cache of the Applications screen and gives each stamp's place to what make
// puts there as the other user.
void ReplaceStamps(World& w, const std::string& make) {
  // The real run makes the cache, so the stamps have the names that the next start looks for. Exit
  // code 98 means that the script ran out of input.
  harness::RunResult first = w.Launcher(kIntro + kApps);
  ASSERT_EQ(first.exitCode, 98) << first.out << first.err;
  const std::string apps = w.data + "/" + kAppIconFolder;
  // The names are collected first, since the loop below changes the folder that the iterator would
  // be walking through.
  std::vector<std::string> stamps;
  for (const auto& e : fs::directory_iterator(apps))
    if (e.path().extension() == ".stm") stamps.push_back(e.path().filename().string());
  // With no stamp there would be nothing to replace, and the case would pass without testing
  // anything.
  ASSERT_FALSE(stamps.empty());
  for (const std::string& s : stamps) {
    fs::remove(apps + "/" + s);
    // The stamp's name completes the command, as in "mkfifo x.stm" for a stamp x.stm. It runs
    // inside the cache folder, one level below data, which is why the links in the table start
    // with ../../ there.
    w.Plant(apps, make + " " + s);
  }
}

// Their lastscrn.tmp names a screen of the owner's other than the first, and only they may
// read it.
void TheirLastScreen(World& w) {
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(Button("noaction", 300, 500, 500, 600, "Theirs", 4, 0));
  harness::WriteFile(w.data + "/other.dat", fixtures::ScreenFile(slots));
  // The screen itself belongs to the owner, so the only thing wrong here is whose lastscrn.tmp it
  // is.
  Give(w.data + "/other.dat", w.owner);
  harness::WriteFile(w.data + "/lastscrn.tmp", "other.dat\r\n");
  Give(w.data + "/lastscrn.tmp", kOther);
  // Mode 0600 keeps an ordinary owner from reading the file, but root reads it all the same. In
  // the run with root the owner of the file has to decide, not a failed read.
  chmod((w.data + "/lastscrn.tmp").c_str(), 0600);
}

// The shell showed the first screen, and the hand-off of a typed command put a lastscrn.tmp
// of the owner's in the place of theirs.
void ExpectFirstScreenAndOwnLastScreen(const World& w, const harness::RunResult& r) {
  // The snapshot is taken before the command is typed, so it shows the screen that the shell chose
  // at its start.
  harness::Image first = harness::LoadPng(w.work + "/first.png");
  ASSERT_EQ(first.width, 640) << "no snapshot of the first screen; " << r.out;
  EXPECT_EQ(first.at(harness::Sx(400), harness::Sy(550)), harness::Colour(11))
      << "not the first screen";
  struct stat st {};
  ASSERT_EQ(stat((w.data + "/lastscrn.tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, w.owner) << "the hand-off did not replace it";
  // The content names the screen the command was typed on. Had the shell followed their file, this
  // would be other.dat.
  EXPECT_EQ(harness::ReadFile(w.data + "/lastscrn.tmp"), "startup.dat\r\n");
}

std::vector<Case> Cases() {
  // The start of a batch file that leaves a trace if it runs. Each case adds the DOS path of work
  // and "\ran.txt", then the lines zorplex1 and go. The commands would run as the owner, who can
  // write in work, so a missing ran.txt means that they did not run.
  const std::string plantedBatch = "@echo off\r\necho RAN>>";
  return {
      {"a folder every user may write (mode 1777)", [](World& w) { chmod(w.data.c_str(), 01777); },
       kIntro + kQuit,
       [](const World& w, const harness::RunResult& r) {
         // The mode in the message has four digits, so 1777 shows the sticky bit, which does not
         // make the folder acceptable.
         ExpectRefused(w, r,
                       "can be written by its group and other users (mode 1777), who could put "
                       "files there that would run as you. Make it yours alone with: chmod go-w " +
                           w.data);
       }},
      {"a folder its group may write (mode 0770)", [](World& w) { chmod(w.data.c_str(), 0770); },
       kIntro + kQuit,
       [](const World& w, const harness::RunResult& r) {
         ExpectRefused(w, r, "can be written by its group (mode 0770)");
       }},
      {"a folder of another user's",
       [](World& w) {
         Give(w.data, kOther);
         // Mode 0755 gives write access to neither group nor others, so the owner is the only
         // ground left for the refusal.
         chmod(w.data.c_str(), 0755);
       },
       kIntro + kQuit,
       [](const World& w, const harness::RunResult& r) {
         ExpectRefused(w, r,
                       "belongs to another user (uid " + std::to_string(kOther) +
                           "), not to you: the shell keeps its files only in a folder of your "
                           "own.");
       }},
      {"a zplx.bat replaced in a folder its group may write",
       [plantedBatch](World& w) {
         harness::WriteFile(w.data + "/zplx.bat", plantedBatch + harness::DosPathOf(w.work) +
                                                      "\\ran.txt\r\nzorplex1\r\ngo\r\n");
         Give(w.data + "/zplx.bat", kOther);
         chmod(w.data.c_str(), 0770);
       },
       kIntro + kQuit,
       [](const World& w, const harness::RunResult& r) {
         EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
         EXPECT_FALSE(harness::Exists(w.work + "/ran.txt")) << "their commands ran";
       }},
      {"a link of theirs as go.bat",
       [](World& w) { w.Plant(w.data, "ln -sf ../outside/victim.txt go.bat"); }, kIntro + kQuit,
       [](const World& w, const harness::RunResult& r) {
         // The chain ends with error 5 instead of emptying the link's target. That victim.txt kept
         // its words is checked by the test for every case that gets this far.
         EXPECT_EQ(r.exitCode, 5) << r.out << r.err;
         EXPECT_TRUE(Contains(r.out, "go.bat in " + harness::DosPathOf(w.data) +
                                         " cannot be rewritten (Runtime error 5)"))
             << r.out;
       }},
      {"a go.bat of theirs that is also their file outside",
       [](World& w) {
         harness::WriteFile(w.theirs + "/request.txt", "tmp.bat\r\n");
         Give(w.theirs + "/request.txt", kOther);
         // A hard link: both names are one file, so emptying go.bat in place would empty
         // request.txt too, and the comparison of Outside would show it. The check therefore
         // expects a new file that belongs to the owner.
         w.Plant(w.data, "ln ../theirs/request.txt go.bat");
       },
       kIntro + kQuit,
       [](const World& w, const harness::RunResult& r) {
         EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
         struct stat st {};
         ASSERT_EQ(stat((w.data + "/go.bat").c_str(), &st), 0);
         EXPECT_EQ(st.st_uid, w.owner) << "theirs was kept";
         EXPECT_EQ(harness::ReadFile(w.data + "/go.bat"), "");
       }},
      {"a link of theirs as tmp.dat",
       [](World& w) { w.Plant(w.data, "ln -s ../outside/victim.txt tmp.dat"); }, kIntro + kFolder,
       [](const World&, const harness::RunResult& r) {
         EXPECT_EQ(r.exitCode, 5) << r.out << r.err;
         EXPECT_TRUE(Contains(r.out, "Runtime error 5")) << r.out;
       }},
      {"a link of theirs as tmp.dat to a screen of theirs",
       [](World& w) {
         std::vector<ButtonRecord> slots = fixtures::StandardButtons();
         slots.push_back(Button("program", 300, 500, 500, 600, "Theirs", 4, 0, "C:\\bin\\sh"));
         harness::WriteFile(w.theirs + "/screen.dat", fixtures::ScreenFile(slots));
         Give(w.theirs + "/screen.dat", kOther);
         harness::WriteFile(w.data + "/lastscrn.tmp", "tmp.dat\r\n");
         // The owner's own lastscrn.tmp leads to tmp.dat, so the name is not what should stop the
         // shell; the link behind it is.
         Give(w.data + "/lastscrn.tmp", w.owner);
         w.Plant(w.data, "ln -s ../theirs/screen.dat tmp.dat");
       },
       "snap @WORK@/first.png\n",
       [](const World& w, const harness::RunResult& r) {
         EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
         harness::Image first = harness::LoadPng(w.work + "/first.png");
         ASSERT_EQ(first.width, 640) << r.out;
         // Colour 4 is their button. The check leaves open which screen appears instead.
         EXPECT_NE(first.at(harness::Sx(400), harness::Sy(550)), harness::Colour(4))
             << "their screen is shown";
       },
       true},
      {"a link of theirs as tmp.da2",
       [](World& w) { w.Plant(w.data, "ln -s ../outside/victim.txt tmp.da2"); }, kIntro + kFolder,
       [](const World&, const harness::RunResult& r) {
         EXPECT_EQ(r.exitCode, 5) << r.out << r.err;
         EXPECT_TRUE(Contains(r.out, "Runtime error 5")) << r.out;
       }},
      {"a link of theirs as the icon cache's folder",
       [](World& w) { w.Plant(w.data, std::string("ln -s ../outside/victims ") + kAppIconFolder); },
       kIntro + kApps,
       [](const World& w, const harness::RunResult& r) {
         EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
         // Icons written through the link would land in this folder, which the constructor made
         // empty.
         EXPECT_TRUE(fs::is_empty(w.outside + "/victims"));
       }},
      {"links of theirs as the cache's stamps",
       [](World& w) { ReplaceStamps(w, "ln -s ../../outside/victim.txt"); }, kIntro + kApps,
       [](const World&, const harness::RunResult& r) {
         EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
       }},
      {"stamps of theirs in the cache", [](World& w) { ReplaceStamps(w, "touch"); }, kIntro + kApps,
       [](const World& w, const harness::RunResult& r) {
         EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
         for (const auto& e : fs::directory_iterator(w.data + "/" + kAppIconFolder)) {
           struct stat st {};
           // lstat reads the owner of the entry itself, so a link left in the cache would not pass
           // by the owner of its target.
           ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
           EXPECT_EQ(st.st_uid, w.owner) << e.path() << " is still theirs";
         }
       }},
      {"pipes of theirs as the cache's stamps", [](World& w) { ReplaceStamps(w, "mkfifo"); },
       kIntro + kApps,
       [](const World&, const harness::RunResult& r) {
         // Opening a pipe to read blocks until someone writes. Such a start would last until
         // kRunLimitSec and could not end with 98.
         EXPECT_EQ(r.exitCode, 98) << "the start waited for a writer; " << r.out << r.err;
       }},
      {"a link of theirs as zplx.bat",
       [plantedBatch](World& w) {
         harness::WriteFile(w.theirs + "/zplx.bat", plantedBatch + harness::DosPathOf(w.work) +
                                                        "\\ran.txt\r\nzorplex1\r\ngo\r\n");
         Give(w.theirs + "/zplx.bat", kOther);
         // ln without -f fails if the name exists, so the owner's batch file has to go first. The
         // folder keeps mode 0700 and its owner, so it is accepted and only the file is in
         // question.
         fs::remove(w.data + "/zplx.bat");
         w.Plant(w.data, "ln -s ../theirs/zplx.bat zplx.bat");
       },
       kIntro + kQuit,
       [](const World& w, const harness::RunResult& r) {
         EXPECT_FALSE(harness::Exists(w.work + "/ran.txt")) << "their commands ran";
         EXPECT_TRUE(Contains(r.err,
                              "zplx.bat is not a plain file of your own; the chain ends "
                              "here."))
             << r.err;
       }},
      {"a zplx.bat of theirs",
       [plantedBatch](World& w) {
         harness::WriteFile(w.data + "/zplx.bat", plantedBatch + harness::DosPathOf(w.work) +
                                                      "\\ran.txt\r\nzorplex1\r\ngo\r\n");
         Give(w.data + "/zplx.bat", kOther);
       },
       kIntro + kQuit,
       [](const World& w, const harness::RunResult& r) {
         EXPECT_FALSE(harness::Exists(w.work + "/ran.txt")) << "their commands ran";
         EXPECT_TRUE(Contains(r.err, "zplx.bat is not a plain file of your own")) << r.err;
       }},
      {"a lastscrn.tmp of theirs at the start of a chain", TheirLastScreen,
       kIntro + "snap @WORK@/first.png\nkey true\ncode 13\n---\n",
       [](const World& w, const harness::RunResult& r) {
         // The third section is empty and serves the shell started again after the typed command;
         // it finds no input and ends with 98.
         EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
         ExpectFirstScreenAndOwnLastScreen(w, r);
       }},
      {"a lastscrn.tmp of theirs when the shell starts again", TheirLastScreen,
       "snap @WORK@/first.png\nkey true\ncode 13\n",
       [](const World& w, const harness::RunResult& r) {
         // There is no chain here to start the shell again, so its exit code after handing over
         // the command is the result.
         EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
         ExpectFirstScreenAndOwnLastScreen(w, r);
       },
       true},
  };
}

class SharedFolder : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Only root can give files to other users and run programs as them. A skip in SetUp keeps the
    // test body from running.
    if (geteuid() != 0) GTEST_SKIP() << "acting as a second user needs root";
    if (access(kSetpriv, X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  }
  uid_t Owner() const { return GetParam() ? 0 : kOrdinaryOwner; }
};

// The cases are built before their World exists, so scripts carry a marker for its work folder.
// The 6 is the marker's length. The search restarts at the front each time, so work must not
// contain the marker itself or the loop would not end.
std::string WithWork(std::string script, const std::string& work) {
  for (size_t at; (at = script.find("@WORK@")) != std::string::npos;) script.replace(at, 6, work);
  return script;
}

TEST_P(SharedFolder, NothingOthersCanPutThereMakesTheChainWriteElsewhereHangOrRunTheirCommands) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Each case gets a new World, so nothing planted for one reaches the next.
    World w(Owner());
    // HasFatalFailure speaks for the whole test so far. The earlier value is kept so that a
    // failure in one case does not make the following ones skip their run.
    const bool failedBefore = HasFatalFailure();
    c.prepare(w);
    if (HasFatalFailure() && !failedBefore) continue;
    // Both trees are recorded after prepare, so they hold what was planted and show only what the
    // run itself changes.
    const auto data = Tree(w.data);
    const auto outside = w.Outside();
    const std::string script = WithWork(c.script, w.work);
    harness::RunResult r = c.byHand ? w.ByHand(script) : w.Launcher(script);
    c.check(w, r);
    EXPECT_EQ(w.Outside(), outside) << "something outside the data folder changed";
    EXPECT_EQ(harness::ReadFile(w.outside + "/victim.txt"), kWords);
    // Exit code 1 stands for a refusal here. Other runs may write in the data folder, for instance
    // go.bat, so only a refused folder has to be unchanged.
    if (r.exitCode == 1) ExpectNothingWritten(w, data);
  }
}

INSTANTIATE_TEST_SUITE_P(Owners, SharedFolder, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "Root" : "AnOrdinaryOwner";
                         });

// This needs no second user, so it stands outside the suite above and also runs without root.
TEST(SharedFolderMaking, AFolderTheLauncherMakesIsItsUsersAloneWhateverTheUmask) {
  for (mode_t mask : {00, 022, 077}) {
    SCOPED_TRACE(mask);
    harness::TempDir root;
    const std::string data = root / "made/for/me";
    harness::WriteFile(root / "chain.script", "");
    harness::RunResult r =
        harness::Run(LAUNCHER_PATH, {data}, root.path(),
                     {"ZORPLEX_SCRIPT=" + (root / "chain.script"), "DISPLAY=", "WAYLAND_DISPLAY="},
                     "", kRunLimitSec, [mask] {
                       umask(mask);
                       return true;
                     });
    // The batch file shows that the launcher got as far as filling the folder, so the modes below
    // are those it leaves behind.
    EXPECT_TRUE(harness::Exists(data + "/zplx.bat")) << r.out << r.err;
    struct stat st {};
    ASSERT_EQ(stat(data.c_str(), &st), 0);
    // Exactly 0700 under each mask, also under 00, where a plain mkdir with mode 0777 would leave
    // the folder open to everyone.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(stat((root / "made/for").c_str(), &st), 0);
    // The folders above follow the umask as usual: mask 022 gives 0755, 077 gives 0700 and 00
    // gives 0777.
    EXPECT_EQ(st.st_mode & 07777, 0777u & ~mask) << "a folder above it";
  }
}

}  // namespace
