// Batch files that would run for ever or take all memory end, with a message, and the
// interpreter never crashes: run under a memory limit where the build allows one.

#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"
#include "zcmd/zcmd_support.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCanLimitMemory = false;  // the sanitizer reserves more address space than that
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCanLimitMemory = false;
#else
constexpr bool kCanLimitMemory = true;
#endif
#else
constexpr bool kCanLimitMemory = true;
#endif

std::string Repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// zcmd /c line with at most 64 MB of address space.
harness::RunResult RunLimited(const std::string& dir, const std::string& line) {
  if (!kCanLimitMemory) return zcmdtest::RunLine(dir, line);
  return harness::Run("/bin/sh",
                      {"-c", "ulimit -v 65536 && exec \"$0\" /c \"$1\"", ZCMD_PATH, line}, dir, {},
                      "", 60);
}

// A failing SET leaves ERRORLEVEL alone, as in DOS, so the growing batch files below go on
// past the first "Out of environment space": each later SET fails the same way and nothing
// grows any more.
TEST(ZcmdLimits, EndlessBatchFilesEndWithTheirMessage) {
  struct Case {
    const char* what;
    std::string batch, out, message;
    bool repeats;  // the message is written once or more, before out
  } cases[] = {
      {"a variable doubled until the environment is full",
       "set A=x\r\n" + Repeated("set A=%A%%A%\r\n", 24) + "echo stopped\r\n", "stopped\n",
       "Out of environment space\n", true},
      // Each value replaced is freed: growing by little steps takes no more memory than the
      // last value. 10 x 10 x 100 steps of 4 bytes pass the 32 KB the environment may grow.
      {"a variable grown by a few bytes at a time",
       "set N=\r\nfor %%a in (0 1 2 3 4 5 6 7 8 9) do call g1\r\necho stopped\r\n", "stopped\n",
       "Out of environment space\n", true},
      {"a line that expands beyond the longest line",
       "set A=x\r\n" + Repeated("set A=%A%%A%\r\n", 14) + "echo %A%%A%%A%%A%%A%\r\necho next\r\n",
       "next\n", "Line too long\n", false},
      {"a written line longer than the longest line is refused, not cut",
       "echo " + std::string(70000, 'x') + "\r\necho next\r\n", "next\n", "Line too long\n", false},
      {"endless recursion through call", "call t\r\necho never\r\n", "",
       "Batch files nested too deeply\n", false},
      {"call and if chained on one line", Repeated("if a==a call ", 4000) + "echo deep\r\n",
       "deep\n", "", false},
  };
  for (const Case& c : cases) {
    harness::TempDir dir;
    harness::WriteFile(dir / "t.bat", "@echo off\r\n" + c.batch);
    harness::WriteFile(dir / "g1.bat", "@for %%b in (0 1 2 3 4 5 6 7 8 9) do call g2\r\n");
    harness::WriteFile(dir / "g2.bat", "@echo off\r\n" + Repeated("set N=%N%abcd\r\n", 100));
    auto r = RunLimited(dir.path(), "t.bat");
    EXPECT_EQ(r.err, "") << c.what;
    // The messages come on standard output, before what is echoed after them.
    size_t at = 0;
    if (!c.message.empty()) {
      ASSERT_EQ(r.out.compare(0, c.message.size(), c.message), 0) << c.what << ": " << r.out;
      at = c.message.size();
      while (c.repeats && r.out.compare(at, c.message.size(), c.message) == 0)
        at += c.message.size();
    }
    EXPECT_EQ(r.out.substr(at), c.out) << c.what;
    EXPECT_NE(r.exitCode, -1) << c.what;
  }
}

TEST(ZcmdLimits, TypeShowsWhatTheFileHeldWhenItStarted) {
  harness::TempDir dir;
  harness::WriteFile(dir / "f.txt", "one\r\ntwo\r\n");
  auto r = RunLimited(dir.path(), "type f.txt >> f.txt");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(harness::ReadFile(dir / "f.txt"), "one\r\ntwo\r\none\r\ntwo\r\n");
  r = RunLimited(dir.path(), "type f.txt > copy.txt");
  EXPECT_EQ(harness::ReadFile(dir / "copy.txt"), "one\r\ntwo\r\none\r\ntwo\r\n");
  // A file that tells no size is read to its end.
  r = RunLimited(dir.path(), "type /proc/self/status");
  EXPECT_NE(r.out.find("Name:"), std::string::npos) << r.out;
}

}  // namespace
