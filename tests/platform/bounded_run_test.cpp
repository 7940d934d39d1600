// Work run in a child process within limits: what it gives comes back, and work that does not
// end, or grows without end, costs the program no more than the limits.

#include "platform/bounded_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Gives(void*, std::string& out) {
  out = std::string("done\0with a zero", 16);
  return true;
}

bool Fails(void*, std::string& out) {
  out = "the file is no picture";
  return false;
}

bool NeverEnds(void*, std::string&) {
  for (;;) pause();
}

bool SpinsForEver(void*, std::string&) {
  for (;;) asm volatile("" ::: "memory");
}

bool GrowsWithoutEnd(void*, std::string& out) {
  for (;;) {
    char* p = static_cast<char*>(std::malloc(64u << 20));
    if (p == nullptr) std::abort();
    std::memset(p, 1, 64u << 20);
    out += p[12345];
  }
}

bool GivesTooMuch(void*, std::string& out) {
  out.assign(4096, 'x');
  return true;
}

}  // namespace

TEST(BoundedRun, WhatTheWorkGivesComesBackAndWorkBeyondItsLimitsIsStopped) {
  // Work that ends by itself gets time enough for any machine, however busy.
  constexpr int kAmple = 30000, kShort = 300;
  struct Case {
    const char* what;
    bool (*work)(void*, std::string&);
    int timeLimitMs;
    bool ok;
    std::string out, reason;
  } cases[] = {
      {"it gives its result", Gives, kAmple, true, std::string("done\0with a zero", 16), ""},
      {"it fails with a reason", Fails, kAmple, false, "", "the file is no picture"},
      {"it waits for ever", NeverEnds, kShort, false, "", "it took too long"},
      {"it computes for ever", SpinsForEver, kShort, false, "", "it took too long"},
      {"it asks for memory without end", GrowsWithoutEnd, kAmple, false, "",
       "it ended before it was done (it may have needed more memory than it may have)"},
      {"it gives more than it may", GivesTooMuch, kAmple, false, "", "it gave more than it may"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoundedRun limits;
    limits.timeLimitMs = c.timeLimitMs;
    limits.memoryBytes = 128u << 20;
    limits.outputBytesMax = 1024;
    std::string out, reason;
    EXPECT_EQ(RunBounded(limits, c.work, nullptr, out, reason), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.out);
    }
    EXPECT_EQ(reason, c.reason);
  }
  // Nothing of the children is left behind.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}
