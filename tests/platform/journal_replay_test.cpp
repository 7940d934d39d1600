// zcmd's COPY over a file with two names rewrites it where it is, keeping its old contents in
// a journal in the data folder; strace's fault injection kills it halfway (before the file is
// cut to its new length). Whatever happens to the file before the next start, that start puts
// the old contents back only onto the file in the state the kill left it: a file rewritten
// since or made anew keeps what it holds, and a damaged journal changes nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using harness::ReadFile;
using harness::WriteFile;

const char kStrace[] = "/usr/bin/strace";

std::string Lines(const std::string& what, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += what + " line " + std::to_string(i) + "\r\n";
  return text;
}

// Several blocks of 4 KiB each, and a new text shorter than the old, so that a kill before
// the cut leaves new blocks followed by old ones.
const std::string kOld = Lines("the old text's", 500);
const std::string kNew = Lines("new", 600);
const std::string kSecond = Lines("a second copy's", 250);

class JournalReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    fs::create_directories(data);
    fs::create_directories(outside);
    fixtures::WriteLoopBatchFiles(data);
    WriteFile(data + "/new.txt", kNew);
    WriteFile(data + "/second.txt", kSecond);
    WriteFile(dest, kOld);
    ASSERT_EQ(link(dest.c_str(), (outside + "/other.txt").c_str()), 0);
  }

  // zcmd run as the chain runs it in the data folder, under strace with the options given.
  harness::RunResult Zcmd(const std::string& command, std::vector<std::string> straceOptions) {
    std::vector<std::string> args = {"-f", "-qq", "-o", "/dev/null"};
    args.insert(args.end(), straceOptions.begin(), straceOptions.end());
    args.insert(args.end(), {ZCMD_PATH, "/c", command});
    // The leak checker of a sanitizer build cannot work under strace.
    return harness::Run(kStrace, args, data,
                        {fixtures::ChainLockEntry(), "ASAN_OPTIONS=detect_leaks=0"}, "", 60,
                        [this] { return fixtures::HandChainLock(data); });
  }

  void Copy(const std::string& source, const std::string& to = "..\\outside\\dest.txt") {
    const harness::RunResult r = Zcmd("copy /y " + source + " " + to, {});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }

  // The copy killed once the new text is written, before the file is cut to its length.
  void KillCopy(const std::string& source, const std::string& to = "..\\outside\\dest.txt") {
    const harness::RunResult r =
        Zcmd("copy /y " + source + " " + to,
             {"-e", "trace=ftruncate", "-e", "inject=ftruncate:signal=SIGKILL:when=1"});
    ASSERT_EQ(r.exitCode, -1) << "the copy was not killed\n" << r.out << r.err;
  }

  std::vector<std::string> Journals() {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(data))
      if (e.path().filename().string().rfind(".zorplex-journal-", 0) == 0)
        found.push_back(e.path().string());
    return found;
  }

  // The kill left the file half old and half new, its old text in one journal.
  void ExpectHalfDone(const std::string& file) {
    const std::string now = ReadFile(file);
    EXPECT_EQ(now.size(), kOld.size());
    EXPECT_EQ(now.substr(0, kNew.size()), kNew);
    EXPECT_EQ(Journals().size(), 1u);
  }

  void Start() {
    const harness::RunResult r = harness::RunZorplex(data, "snap start.png\n");
    ASSERT_EQ(r.exitCode, 98) << r.out << r.err;
    EXPECT_TRUE(Journals().empty()) << "the start drops every journal it has dealt with";
  }

 public:
  harness::TempDir root;
  std::string data = root / "data", outside = root / "outside";
  std::string dest = outside + "/dest.txt";
};

TEST_F(JournalReplay, AnInterruptedRewriteIsPutBackAtTheNextStart) {
  KillCopy("new.txt");
  ExpectHalfDone(dest);
  Start();
  EXPECT_EQ(ReadFile(dest), kOld);
  EXPECT_EQ(ReadFile(outside + "/other.txt"), kOld);
}

TEST_F(JournalReplay, AFileChangedSinceTheKillKeepsWhatItHolds) {
  struct Case {
    const char* what;
    std::function<void(JournalReplay&)> change;
    std::string holds;
  } cases[] = {
      {"written anew where it is (the same inode)",
       [](JournalReplay& t) { WriteFile(t.dest, "the user's later work\r\n"); },
       "the user's later work\r\n"},
      {"the same copy done again by hand, outside the chain",
       [](JournalReplay& t) {
         ASSERT_EQ(fs::copy_file(t.data + "/new.txt", t.dest, fs::copy_options::overwrite_existing),
                   true);
       },
       kNew},
      {"a longer text written over it", [](JournalReplay& t) { WriteFile(t.dest, kOld + kOld); },
       kOld + kOld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dest, kOld);
    KillCopy("new.txt");
    ExpectHalfDone(dest);
    c.change(*this);
    Start();
    EXPECT_EQ(ReadFile(dest), c.holds);
    EXPECT_EQ(ReadFile(outside + "/other.txt"), c.holds);
    if (HasFatalFailure()) return;
  }
}

TEST_F(JournalReplay, ANewFileThatTookTheInodeKeepsWhatItHolds) {
  KillCopy("new.txt");
  ExpectHalfDone(dest);
  struct stat old;
  ASSERT_EQ(stat(dest.c_str(), &old), 0);
  ASSERT_EQ(unlink(dest.c_str()), 0);
  ASSERT_EQ(unlink((outside + "/other.txt").c_str()), 0);
  // The file system hands the freed inode to one of the next files made, mostly the first.
  bool reused = false;
  for (int i = 0; i < 2000 && !reused; ++i) {
    const std::string made = outside + "/made" + std::to_string(i);
    WriteFile(made, "a new file in its place\r\n");
    struct stat st;
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    reused = st.st_ino == old.st_ino && st.st_dev == old.st_dev;
    if (reused) {
      ASSERT_EQ(rename(made.c_str(), dest.c_str()), 0);
    }
  }
  if (!reused) GTEST_SKIP() << "the file system gave none of 2000 new files the freed inode";
  Start();
  EXPECT_EQ(ReadFile(dest), "a new file in its place\r\n");
}

TEST_F(JournalReplay, ZcmdPutsBackTheJournalOfAFileBeforeItRewritesIt) {
  // The same copy again, to its end: nothing is left to put back, and the start keeps it.
  KillCopy("new.txt");
  ExpectHalfDone(dest);
  Copy("new.txt");
  EXPECT_TRUE(Journals().empty()) << "the journal of the first copy was left";
  Start();
  EXPECT_EQ(ReadFile(dest), kNew);
  EXPECT_EQ(ReadFile(outside + "/other.txt"), kNew);

  // Another copy killed too: it starts from the old text put back, and journals that alone.
  WriteFile(dest, kOld);
  KillCopy("new.txt");
  ExpectHalfDone(dest);
  KillCopy("second.txt");
  EXPECT_EQ(Journals().size(), 1u);
  EXPECT_EQ(ReadFile(dest).substr(0, kSecond.size()), kSecond);
  Start();
  EXPECT_EQ(ReadFile(dest), kOld);
}

TEST_F(JournalReplay, TheJournalOfAFileWhoseNameHoldsANewlineIsPutBack) {
  // The copy goes through a link to the file, whose whole name the journal keeps.
  const std::string named = outside + "/dest\nname.txt";
  WriteFile(named, kOld);
  ASSERT_EQ(link(named.c_str(), (outside + "/second name.txt").c_str()), 0);
  fs::create_symlink("dest\nname.txt", outside + "/link.txt");
  KillCopy("new.txt", "..\\outside\\link.txt");
  ExpectHalfDone(named);
  Start();
  EXPECT_EQ(ReadFile(named), kOld);
  EXPECT_EQ(ReadFile(outside + "/second name.txt"), kOld);
}

TEST_F(JournalReplay, ADamagedJournalIsDroppedAndTouchesNothing) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> damage;
  } cases[] = {
      {"a digit of the header changed",
       [](std::string j) {
         j[20] = j[20] == '1' ? '2' : '1';
         return j;
       }},
      {"a byte of the name changed",
       [](std::string j) {
         const size_t at = j.find("/outside/dest.txt");
         j[at + 9] = 'D';
         return j;
       }},
      {"a byte of the old text changed",
       [](std::string j) {
         j[j.size() - 100] ^= 1;
         return j;
       }},
      {"its end cut off", [](std::string j) { return j.substr(0, j.size() - 1); }},
      {"a byte added", [](std::string j) { return j + "x"; }},
      {"only its first 64 bytes", [](std::string j) { return j.substr(0, 64); }},
      {"empty", [](std::string) { return std::string(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dest, kOld);
    KillCopy("new.txt");
    ExpectHalfDone(dest);
    const std::string half = ReadFile(dest);
    const std::string journal = Journals().at(0);
    WriteFile(journal, c.damage(ReadFile(journal)));
    Start();
    EXPECT_EQ(ReadFile(dest), half);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
