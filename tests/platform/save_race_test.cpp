// A save whose temporary file has just been made, held up (strace delays its next call) while
// another program's save into the same folder clears away leftovers: the new temporary file
// is never taken for a leftover, and the save ends with the new text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

bool HasTemporary(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".zorplex-", 0) == 0 || name.rfind(".zcmd-", 0) == 0) return true;
  }
  return false;
}

TEST(SaveRace, ATemporaryFileJustMadeIsNotTakenForALeftover) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  harness::TempDir root;
  const std::string data = root / "data", outside = root / "outside";
  fs::create_directories(data);
  fs::create_directories(outside);
  harness::WriteFile(outside + "/notes.txt", "hello\r\n");
  harness::WriteFile(data + "/new.txt", "copied\r\n");
  fixtures::WriteLoopBatchFiles(data);
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(fixtures::Button("editfile", 810, 850, 950, 950, "Edit", 7, 0,
                                   harness::DosPathOf(outside) + "\\notes.txt"));
  harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(slots));
  harness::WriteFile(data + "/startup.da2", fixtures::Settings(1, 1, false));
  const std::string kYes = harness::ClickAt(290, 375);
  const std::string scriptPath = data + "/input.script";
  harness::WriteFile(scriptPath, harness::ClickAt(880, 920) + harness::ClickAt(205, 275) +
                                     "key more \ncode 27\n" + kYes + "wait 50\n" +
                                     harness::ClickAt(220, 220));

  // The first lock is the data folder's, the second the save's own, on its new file. (The
  // leak checker of a sanitizer build cannot work under strace.)
  harness::RunResult saved;
  std::thread shell([&] {
    saved = harness::Run("/usr/bin/strace",
                         {"-f", "-qq", "-o", "/dev/null", "-e", "trace=flock", "-e",
                          "inject=flock:delay_enter=1500000:when=2", ZORPLEX1_PATH},
                         data, {"ZORPLEX_SCRIPT=" + scriptPath, "ASAN_OPTIONS=detect_leaks=0"});
  });
  bool seen = false;
  for (int i = 0; i < 1000 && !seen; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    seen = HasTemporary(outside);
  }
  // zcmd's copy into that folder clears leftovers first.
  const harness::RunResult copy =
      harness::Run(ZCMD_PATH, {"/c", "copy /y new.txt " + harness::DosPathOf(outside)}, data);
  shell.join();
  ASSERT_TRUE(seen) << "the save made its temporary file";
  EXPECT_EQ(copy.exitCode, 0) << copy.out << copy.err;
  EXPECT_EQ(saved.exitCode, 98) << saved.out << saved.err;
  EXPECT_EQ(harness::ReadFile(outside + "/notes.txt"), "more hello\r\n");
  EXPECT_EQ(harness::ReadFile(outside + "/new.txt"), "copied\r\n");
  EXPECT_FALSE(HasTemporary(outside));
}

}  // namespace
