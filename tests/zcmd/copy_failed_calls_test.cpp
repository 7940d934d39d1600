// COPY where one call of the file layer fails that ZORPLEX_FAIL cannot reach, each made to fail
// by strace's fault injection: the flush of the folder that holds the journal of a rewrite in
// place, the removal of that journal, and the setting of the copy's time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kStrace[] = "/usr/bin/strace";

std::vector<std::string> Temporaries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".zcmd-", 0) == 0 || name.rfind(".zorplex-", 0) == 0) names.push_back(name);
  }
  return names;
}

// zcmd /c line in dir under strace with the given options. (The leak checker of a sanitizer
// build cannot work under strace.)
harness::RunResult Traced(const std::string& dir, const std::string& line,
                          std::vector<std::string> options) {
  options.insert(options.begin(), {"-f", "-qq"});
  options.insert(options.end(), {ZCMD_PATH, "/c", line});
  return harness::Run(kStrace, options, dir, {"ASAN_OPTIONS=detect_leaks=0"}, "", 60);
}

struct Call {
  std::string name;  // empty when none was found
  int ordinal = 0;   // among the calls of that name, from 1
};

// The first of the calls (a list for strace's trace=) that copying makes whose line, with
// descriptors shown as their paths, holds part.
Call FindCall(const std::string& dir, const std::string& line, const std::string& calls,
              const std::string& part) {
  harness::TempDir io;
  const harness::RunResult r =
      Traced(dir, line, {"-y", "-o", io / "trace", "-e", "trace=" + calls});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  std::istringstream trace(harness::ReadFile(io / "trace"));
  std::map<std::string, int> seen;
  for (std::string l; std::getline(trace, l);) {
    const size_t open = l.find('(');
    if (open == std::string::npos) continue;
    std::string name = l.substr(0, open);
    name = name.substr(name.find_last_of(' ') + 1);
    const int ordinal = ++seen[name];
    if (l.find(part) != std::string::npos) return {name, ordinal};
  }
  return {};
}

std::string Inject(const Call& c, const std::string& error) {
  return "inject=" + c.name + ":error=" + error + ":when=" + std::to_string(c.ordinal);
}

class ZcmdCopyFailedCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  }
};

// The journal of a rewrite in place is made durable, its name with it, before the file is
// touched: where the folder cannot be flushed the copy fails as a failed write does, and both
// names of the file keep what they held.
TEST_F(ZcmdCopyFailedCalls, AJournalWhoseFolderCannotBeFlushedFailsTheCopyFirst) {
  harness::TempDir dir;
  const std::string old(3000, 'o'), copy = "copy /y new.txt dest.txt";
  auto reset = [&] {
    for (const char* name : {"dest.txt", "b.txt"}) fs::remove(dir / name);
    harness::WriteFile(dir / "dest.txt", old);
    ASSERT_EQ(link((dir / "dest.txt").c_str(), (dir / "b.txt").c_str()), 0);
    harness::WriteFile(dir / "new.txt", std::string(100000, 'n'));
  };
  reset();
  // With nothing to keep it elsewhere, the journal lies beside the file.
  const Call flush =
      FindCall(dir.path(), copy, "fsync", "<" + fs::canonical(dir.path()).string() + ">");
  ASSERT_FALSE(flush.name.empty()) << "the folder is flushed";
  reset();
  const harness::RunResult r = Traced(
      dir.path(), copy, {"-o", "/dev/null", "-e", "trace=fsync", "-e", Inject(flush, "EIO")});
  EXPECT_NE(r.out.find("Write fault error writing drive C\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 file(s) copied"), std::string::npos) << r.out;
  EXPECT_TRUE(harness::ReadFile(dir / "dest.txt") == old) << "the file was touched";
  EXPECT_TRUE(harness::ReadFile(dir / "b.txt") == old) << "its other name shows a change";
  EXPECT_TRUE(Temporaries(dir.path()).empty());
}

// A journal that cannot be removed once its rewrite is done is emptied: the copy stands, and
// when the file is changed later, in blocks that are each the journal's old or new ones, the
// next start leaves the change alone instead of taking it for a rewrite cut short.
TEST_F(ZcmdCopyFailedCalls, AJournalThatCannotBeRemovedIsNeverPutBackLater) {
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  const std::string a(4096, 'a'), b(4096, 'b'), c(4096, 'c'), d(4096, 'd');
  const std::string copy = "copy /y new.txt dest.txt";
  auto reset = [&] {
    for (const char* name : {"dest.txt", "other.txt"}) fs::remove(dir / name);
    harness::WriteFile(dir / "dest.txt", a + b);
    ASSERT_EQ(link((dir / "dest.txt").c_str(), (dir / "other.txt").c_str()), 0);
    harness::WriteFile(dir / "new.txt", c + d);
  };
  reset();
  const Call removal = FindCall(dir.path(), copy, "unlink,unlinkat", ".zorplex-journal-");
  ASSERT_FALSE(removal.name.empty()) << "the journal is removed";
  reset();
  const harness::RunResult r =
      Traced(dir.path(), copy,
             {"-o", "/dev/null", "-e", "trace=" + removal.name, "-e", Inject(removal, "EACCES")});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("1 file(s) copied"), std::string::npos) << r.out;
  EXPECT_TRUE(harness::ReadFile(dir / "other.txt") == c + d) << "the copy does not stand";
  for (const std::string& name : Temporaries(dir.path()))
    EXPECT_EQ(fs::file_size(dir / name), 0u) << name << " is left whole";

  // The user's later work: the first block as the copy left it, the second as it was before.
  harness::WriteFile(dir / "dest.txt", c + b);
  const harness::RunResult start = harness::RunZorplex(dir.path(), "snap s.png\n");
  EXPECT_EQ(start.exitCode, 98) << start.out << start.err;
  EXPECT_TRUE(harness::ReadFile(dir / "other.txt") == c + b) << "the later work was undone";
  EXPECT_TRUE(Temporaries(dir.path()).empty());
}

// COPY gives the copy the time of its source. Where that time cannot be set, as DOS's COPY
// never fails over it, the copy stands with the time it was written at: the same message,
// the same contents, whether the file is replaced or, having two names, written where it is.
TEST_F(ZcmdCopyFailedCalls, ACopyWhoseTimeCannotBeSetStandsAsItWasWritten) {
  for (const bool twoNames : {false, true}) {
    for (const bool fails : {false, true}) {
      SCOPED_TRACE(std::string(twoNames ? "two names" : "one name") +
                   (fails ? ", the time cannot be set" : ""));
      harness::TempDir dir;
      harness::WriteFile(dir / "dest.txt", "old\r\n");
      if (twoNames) {
        ASSERT_EQ(link((dir / "dest.txt").c_str(), (dir / "other.txt").c_str()), 0);
      }
      harness::WriteFile(dir / "new.txt", "new\r\n");
      const struct timespec longAgo[2] = {{978307200, 0}, {978307200, 0}};  // 2001-01-01
      ASSERT_EQ(utimensat(AT_FDCWD, (dir / "new.txt").c_str(), longAgo, 0), 0);
      std::vector<std::string> options = {"-o", "/dev/null"};
      if (fails)
        options.insert(options.end(),
                       {"-e", "trace=utimensat", "-e", "inject=utimensat:error=EPERM"});
      const harness::RunResult r = Traced(dir.path(), "copy /y new.txt dest.txt", options);
      EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
      EXPECT_NE(r.out.find("1 file(s) copied"), std::string::npos) << r.out;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(harness::ReadFile(dir / "dest.txt"), "new\r\n");
      struct stat st {};
      ASSERT_EQ(stat((dir / "dest.txt").c_str(), &st), 0);
      if (fails)
        EXPECT_GT(st.st_mtim.tv_sec, longAgo[1].tv_sec) << "the time it was written at";
      else
        EXPECT_EQ(st.st_mtim.tv_sec, longAgo[1].tv_sec) << "the source's time";
      EXPECT_TRUE(Temporaries(dir.path()).empty());
    }
  }
}

}  // namespace
