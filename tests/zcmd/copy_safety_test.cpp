// COPY and the files it writes: a pipe never holds it up, SIGTERM and SIGHUP take its
// temporary file with it, what killed copies left is cleared by the next copy into that
// folder, a file with several names is changed itself, and a failed write is reported as the
// disk full or as a write fault, the destination as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/fixtures.h"
#include "support/harness.h"
#include "support/spawn.h"
#include "zcmd/zcmd_support.h"

namespace {

namespace fs = std::filesystem;
using zcmdtest::RunLine;

// Runs COPY in the real zcmd program and judges it by what the folder holds afterwards: the
// destination's bytes, the files beside it and, where a rewrite in place is expected, the inode
// number. Temporaries finds work files by the start of their names. The tests call it after a run
// to show that none stayed, and EndCopyBy also polls it during a run to learn that the copy is
// under way. Three tests pass a chain lock entry in the environment together with a callback that
// hands the lock over, so those two belong together in a call.
std::vector<std::string> Temporaries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It takes in journals (.zorplex-journal-) as well as copies, and a name without the leading
    // dot does not count.
    if (name.rfind(".zcmd-", 0) == 0 || name.rfind(".zorplex-", 0) == 0) names.push_back(name);
  }
  return names;
}

TEST(ZcmdCopySafety, APipeIsNeverWaitedFor) {
  harness::TempDir dir;
  // Nothing opens this FIFO for writing, so a blocking open for reading would hold zcmd up for
  // good.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  harness::WriteFile(dir / "x.txt", "old\r\n");
  harness::WriteFile(dir / "a.txt", "a\r\n");
  const auto started = std::chrono::steady_clock::now();
  harness::RunResult r = RunLine(dir.path(), "copy /y fifo x.txt");
  EXPECT_EQ(r.out, "Access denied - fifo\n        0 file(s) copied\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(harness::ReadFile(dir / "x.txt"), "old\r\n");
  fs::create_directories(dir / "to");
  // The wildcard meets the FIFO among plain files. Only the time and the absence of work files are
  // checked for this run; the ten seconds below cover both runs together.
  r = RunLine(dir.path(), "copy /y *.* to");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_TRUE(Temporaries(dir.path()).empty());
  EXPECT_TRUE(Temporaries(dir / "to").empty());
}

// zcmd copying standard input that never ends into dest.txt, ended by sig while it waits.
void EndCopyBy(int sig) {
  harness::TempDir dir;
  harness::WriteFile(dir / "dest.txt", "old\r\n");
  // The FIFO has to exist before the command starts, since it is the command's standard input.
  ASSERT_EQ(mkfifo((dir / "input").c_str(), 0600), 0);
  spawn::Command command;
  command.program = ZCMD_PATH;
  command.args = {"/c", "copy /y con dest.txt"};
  command.dir = dir.path();
  command.in = spawn::File(dir / "input");
  command.out = command.err = spawn::Of(spawn::Io::kNull);
  spawn::Process copy;
  // The copy starts before the writing end is opened below: opening a FIFO with O_WRONLY waits
  // until a reader has it open.
  ASSERT_TRUE(spawn::Start(command, copy));
  // Held open and never written: the copy waits in its read.
  int writer = open((dir / "input").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  // Waits in steps of 5 ms, 1000 at most, so at least five seconds pass before giving up. A signal
  // sent before the temporary file exists would find nothing to remove, and the test would prove
  // nothing.
  for (int i = 0; i < 1000 && Temporaries(dir.path()).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(Temporaries(dir.path()).size(), 1u) << "the copy has its temporary file";
  spawn::Signal(copy, sig);
  EXPECT_TRUE(spawn::Wait(copy, 20000));
  // Closed only after the wait: with the last writer gone the copy would read the end of its input
  // and could finish normally instead of dying by the signal.
  close(writer);
  // WIFSIGNALED holds only for a process killed by a signal. Cleaning up and then calling exit
  // would fail here, so the signal must still end the process after the file is removed.
  EXPECT_TRUE(WIFSIGNALED(copy.status) && WTERMSIG(copy.status) == sig) << copy.status;
  EXPECT_TRUE(Temporaries(dir.path()).empty());
  EXPECT_EQ(harness::ReadFile(dir / "dest.txt"), "old\r\n");
}

TEST(ZcmdCopySafety, SigtermRemovesTheTemporaryFile) { EndCopyBy(SIGTERM); }
TEST(ZcmdCopySafety, AClosedTerminalRemovesTheTemporaryFile) { EndCopyBy(SIGHUP); }

TEST(ZcmdCopySafety, TheNextCopyIntoAFolderClearsWhatKilledCopiesLeft) {
  harness::TempDir dir;
  fs::create_directories(dir / "to");
  for (const char* name : {".zcmd-copy-Ab12Cd", ".zorplex-save-000000", ".zcmd-copy-Held12"})
    harness::WriteFile(dir / "to/" + name, "half");
  // Not ours by their names: kept.
  for (const char* name : {".zcmd-copy-Ab12C", ".zcmd-copy-Ab12Cd.txt", "zcmd-copy-Ab12Cd"})
    harness::WriteFile(dir / "to/" + name, "keep");
  // A copy running in another zcmd holds its file.
  int held = open((dir / "to/.zcmd-copy-Held12").c_str(), O_RDONLY);
  // The lock belongs to this open descriptor, so another process that opens the file itself and
  // tries flock finds it taken. It is released by the close below, which comes after the copy has
  // ended.
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  harness::WriteFile(dir / "a.txt", "a\r\n");
  harness::RunResult r = RunLine(dir.path(), "copy a.txt to");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  close(held);
  // The names that go have six characters after the last dash (Ab12Cd, 000000). Those that stay
  // have five, something after the six, or no leading dot; Held12 has the right form and stays
  // only because of its lock.
  EXPECT_FALSE(harness::Exists(dir / "to/.zcmd-copy-Ab12Cd"));
  EXPECT_FALSE(harness::Exists(dir / "to/.zorplex-save-000000"));
  EXPECT_TRUE(harness::Exists(dir / "to/.zcmd-copy-Held12"));
  for (const char* name : {".zcmd-copy-Ab12C", ".zcmd-copy-Ab12Cd.txt", "zcmd-copy-Ab12Cd"})
    EXPECT_TRUE(harness::Exists(dir / "to/" + name)) << name;
  EXPECT_EQ(harness::ReadFile(dir / "to/a.txt"), "a\r\n");
}

TEST(ZcmdCopySafety, AFileWithOtherNamesIsChangedItself) {
  harness::TempDir dir;
  // 5000 bytes against the 5 of new.txt: a rewrite in place that forgot to shorten the file would
  // leave a tail of 'o'.
  harness::WriteFile(dir / "dest.txt", std::string(5000, 'o'));
  ASSERT_EQ(link((dir / "dest.txt").c_str(), (dir / "other.txt").c_str()), 0);
  harness::WriteFile(dir / "new.txt", "new\r\n");
  struct stat before, after;
  ASSERT_EQ(stat((dir / "dest.txt").c_str(), &before), 0);
  const std::string folder = dir.path();
  harness::RunResult r = harness::Run(ZCMD_PATH, {"/c", "copy /y new.txt dest.txt"}, folder,
                                      {fixtures::ChainLockEntry()}, "", 30,
                                      [&] { return fixtures::HandChainLock(folder); });
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(stat((dir / "other.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(harness::ReadFile(dir / "dest.txt"), "new\r\n");
  // Replacing dest.txt by a rename would give that name a new inode and leave the 5000 old bytes
  // here. Both names show the new text only if the shared inode itself was written.
  EXPECT_EQ(harness::ReadFile(dir / "other.txt"), "new\r\n");
  EXPECT_TRUE(Temporaries(dir.path()).empty());
}

TEST(ZcmdCopySafety, AWritableFileInAFolderThatCannotBeWrittenIsRewrittenWhereItIs) {
  harness::TempDir dir;
  const std::string data = dir / "data", ro = dir / "ro";
  fs::create_directories(data);
  fs::create_directories(ro);
  harness::WriteFile(ro + "/dest.txt", std::string(5000, 'o'));
  harness::WriteFile(data + "/new.txt", "new\r\n");
  // Root may write anything: the copy runs as an ordinary user, whose data folder is its own.
  chmod(dir.path().c_str(), 0755);
  if (geteuid() == 0) {
    // The same user id is given to setuid below. Changing owners needs root, so an ordinary user
    // skips this and runs the copy as itself.
    ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown((data + "/new.txt").c_str(), 65534, 65534), 0);
  }
  chmod(data.c_str(), 0755);
  chmod((data + "/new.txt").c_str(), 0644);
  // Anyone may write the file, but the 0555 set next on its folder lets no ordinary user create,
  // rename or remove an entry there. The folder's mode comes last because dest.txt had to be
  // created in it first.
  chmod((ro + "/dest.txt").c_str(), 0666);
  chmod(ro.c_str(), 0555);
  struct stat before, after;
  ASSERT_EQ(stat((ro + "/dest.txt").c_str(), &before), 0);
  harness::RunResult r = harness::Run(
      ZCMD_PATH, {"/c", "copy /y new.txt ..\\ro\\dest.txt"}, data, {fixtures::ChainLockEntry()}, "",
      30, [&] { return fixtures::HandChainLock(data) && (geteuid() != 0 || setuid(65534) == 0); });
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  ASSERT_EQ(stat((ro + "/dest.txt").c_str(), &after), 0);
  // A file put in place by a rename would have another inode number.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(harness::ReadFile(ro + "/dest.txt"), "new\r\n");
  EXPECT_TRUE(Temporaries(ro).empty());
  EXPECT_TRUE(Temporaries(data).empty());
  // Gives the folder its write permission back, without which an ordinary user could not delete
  // dest.txt from it.
  chmod(ro.c_str(), 0755);
}

// Where a rewrite in place keeps its journal, seen in the files zcmd creates: in the data
// folder only when that is its user's alone, else beside the file.
TEST(ZcmdCopySafety, AJournalIsKeptOnlyInADataFolderOfTheUsersAlone) {
  const char kStrace[] = "/usr/bin/strace";
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  struct Case {
    const char* what;
    mode_t mode;
    bool inDataFolder;
  } cases[] = {
      {"a data folder of the user's alone", 0700, true},
      {"one every user may write", 01777, false},
      {"one its group may write", 0770, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir dir;
    const std::string data = dir / "share/zorplex";
    fs::create_directories(data);
    // Set with chmod because the mode of a newly created folder is cut down by the umask, which
    // would turn 01777 or 0770 into something narrower.
    chmod(data.c_str(), c.mode);
    harness::WriteFile(dir / "dest.txt", "old\r\n");
    // The second name is what makes COPY rewrite in place, and so keep a journal at all.
    ASSERT_EQ(link((dir / "dest.txt").c_str(), (dir / "other.txt").c_str()), 0);
    harness::WriteFile(dir / "new.txt", "new\r\n");
    harness::RunResult r = harness::Run(
        kStrace,
        {"-f", "-qq", "-e", "trace=openat,open,creat", "-o", dir / "trace", ZCMD_PATH, "/c",
         "copy /y new.txt dest.txt"},
        // The leak checker of a sanitizer build cannot work under strace.
        dir.path(), {"XDG_DATA_HOME=" + (dir / "share"), "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(harness::ReadFile(dir / "other.txt"), "new\r\n") << "not rewritten in place";
    const std::string trace = harness::ReadFile(dir / "trace");
    const bool there = trace.find(data + "/.zorplex-journal-") != std::string::npos;
    EXPECT_EQ(there, c.inDataFolder) << trace;
    // A journal beside the file may be opened by its bare name or by its full path. The opening
    // quote in the first search keeps a journal in the data folder from matching, as a slash
    // stands before its name there.
    EXPECT_EQ(trace.find("\".zorplex-journal-") != std::string::npos ||
                  trace.find(dir.path() + "/.zorplex-journal-") != std::string::npos,
              !c.inDataFolder)
        << "the journal is beside the file otherwise\n"
        << trace;
  }
}

struct FailedWrite {
  const char* fault;  // ZORPLEX_FAIL, or "" for a file size limit
  bool twoNames;
  const char* message;
};

TEST(ZcmdCopySafety, AFailedWriteIsReportedAndTheDestinationKeptWhole) {
  const FailedWrite cases[] = {
      {"", false, "Insufficient disk space"},
      {"", true, "Insufficient disk space"},
      {"write:1", false, "Write fault error writing drive C"},
      {"write:7", true, "Write fault error writing drive C"},
      {"fsync:1", false, "Write fault error writing drive C"},
      {"fsync:2", true, "Write fault error writing drive C"},
      {"close:1", false, "Write fault error writing drive C"},
      {"rename:1", false, "Access denied - dest.txt"},
  };
  const std::string old(3000, 'o');
  for (const FailedWrite& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + (c.twoNames ? " two names" : ""));
    harness::TempDir dir;
    harness::WriteFile(dir / "dest.txt", old);
    if (c.twoNames) {
      ASSERT_EQ(link((dir / "dest.txt").c_str(), (dir / "b.txt").c_str()), 0);
    }
    // With the limit of 50000 bytes set below, the 3000 old bytes fit but these 100000 do not, so
    // the write fails part of the way through.
    harness::WriteFile(dir / "new.txt", std::string(100000, 'n'));
    std::vector<std::string> env = {fixtures::ChainLockEntry()};
    if (*c.fault != '\0') env.push_back(std::string("ZORPLEX_FAIL=") + c.fault);
    // A file size limit makes a write fail as a full disk does.
    const bool limit = *c.fault == '\0';
    harness::RunResult r = harness::Run(ZCMD_PATH, {"/c", "copy /y new.txt dest.txt"}, dir.path(),
                                        env, "", 30, [limit, &dir] {
                                          if (!fixtures::HandChainLock(dir.path())) return false;
                                          if (!limit) return true;
                                          // The default action of SIGXFSZ kills the process.
                                          // Ignored, which lasts across exec, it lets the write
                                          // past the limit return an error that zcmd can report.
                                          signal(SIGXFSZ, SIG_IGN);
                                          struct rlimit lim = {50000, 50000};
                                          return setrlimit(RLIMIT_FSIZE, &lim) == 0;
                                        });
    EXPECT_NE(r.out.find(std::string(c.message) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 file(s) copied"), std::string::npos) << r.out;
    EXPECT_EQ(harness::ReadFile(dir / "dest.txt"), old);
    // Both names share one inode, so a half-finished rewrite in place would show under either of
    // them.
    if (c.twoNames) {
      EXPECT_EQ(harness::ReadFile(dir / "b.txt"), old);
    }
    EXPECT_TRUE(Temporaries(dir.path()).empty());
  }
}

}  // namespace
