// Finding programs along PATH: each folder is read once and its names kept while the folder
// stands, and read again once a file is added to it or it is put in another's place, so a
// batch file finds what it made a moment before.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/harness.h"
#include "zcmd/zcmd_support.h"

namespace {

namespace fs = std::filesystem;

const char kStrace[] = "/usr/bin/strace";

// How often the log shows the folder opened to be read.
int Readings(const std::string& log, const std::string& folder) {
  int n = 0;
  const std::string opened = "\"" + folder + "\", O_RDONLY";
  for (size_t at = log.find(opened); at != std::string::npos; at = log.find(opened, at + 1)) {
    size_t end = log.find('\n', at);
    if (log.substr(at, end - at).find("O_DIRECTORY") != std::string::npos) ++n;
  }
  return n;
}

// Made long ago, as PATH folders are.
void SetBack(const std::string& folder) {
  const struct timespec old[2] = {{1700000000, 0}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), old, 0), 0);
}

TEST(ZcmdLookup, EachFolderIsReadOnceWhileItStandsAndAgainWhenItChanges) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  harness::TempDir dir;
  const std::string a = dir / "a", b = dir / "b", c = dir / "c";
  for (const auto& folder : {a, b, c}) fs::create_directories(folder);
  zcmdtest::MakeExecutable(c + "/tool", "#!/bin/sh\necho tool ran\n");
  // plant NAME TEXT makes a program NAME in b that echoes TEXT.
  zcmdtest::MakeExecutable(a + "/plant", "#!/bin/sh\nprintf '#!/bin/sh\\necho %s\\n' \"$2\" > \"" +
                                             b + "/$1\"\n/bin/chmod +x \"" + b + "/$1\"\n");
  fs::create_directories(dir / "new");
  zcmdtest::MakeExecutable(dir / "new/Tool", "#!/bin/sh\necho new c ran\n");
  zcmdtest::MakeExecutable(dir / "swap", "#!/bin/sh\n/bin/mv \"" + c + "\" \"" + dir / "old" +
                                             "\"\n/bin/mv \"" + dir / "new" + "\" \"" + c + "\"\n");
  fs::create_directories(dir / "run");
  harness::WriteFile(dir / "run/t.bat",
                     "@echo off\r\ntool\r\ntool\r\nlater\r\nplant later planted\r\nlater\r\n"
                     "tool\r\n..\\swap\r\ntool\r\nnowhere\r\n");
  for (const auto& folder : {a, b, c, dir / "new", dir / "run"}) SetBack(folder);
  auto r = harness::Run(kStrace,
                        {"-f", "-e", "trace=openat", "-o", dir / "log", ZCMD_PATH, "/c", "t.bat"},
                        dir / "run",
                        // The leak check of a sanitizer build cannot run under ptrace.
                        {"PATH=" + a + ":" + b + ":" + c, "ASAN_OPTIONS=detect_leaks=0"});
  // Each lookup finds what is there at that moment: the program plant made a moment before,
  // and the Tool of the folder put in c's place.
  EXPECT_EQ(r.out,
            "tool ran\ntool ran\nBad command or file name\nplanted\ntool ran\nnew c ran\n"
            "Bad command or file name\n");
  EXPECT_EQ(r.err, "");
  // Eight lookups: the current folder and a never changed, b was read again after plant added
  // to it, c after it was put in another's place.
  const std::string log = harness::ReadFile(dir / "log");
  EXPECT_EQ(Readings(log, "."), 1) << log;
  EXPECT_EQ(Readings(log, a), 1);
  EXPECT_GE(Readings(log, b), 2);
  EXPECT_EQ(Readings(log, c), 2);
}

}  // namespace
