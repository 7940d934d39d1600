// Whatever a screen, settings or icon file holds, the program draws what it can or stops
// with a run-time error: never a crash or a hang.

#include <gtest/gtest.h>

#include <random>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {

bool EndedCleanly(const harness::RunResult& r) {
  if (r.exitCode == 98) return r.err.find("input script ended") != std::string::npos;
  // A run-time error names its number on standard output and exits with it.
  return r.exitCode > 0 &&
         r.out.find("Runtime error " + std::to_string(r.exitCode)) != std::string::npos;
}

}  // namespace

TEST(GarbageFiles, RandomScreenFilesAreDrawnOrRefused) {
  std::mt19937 random(20261220);
  for (int run = 0; run < 12; ++run) {
    harness::TempDir dir;
    fixtures::WriteLoopBatchFiles(dir.path());
    std::string bytes(11200, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    // Keep some records plausible enough to reach the drawing of windows and icons.
    for (int k = 0; k < 50; k += 3) {
      ButtonRecord b = fixtures::Slot(bytes, k + 1);
      b.TypeKey = k % 2 ? "window" : "noaction";
      b.FileName = k % 4 ? "startup.dat" : "other.dat";
      // Half of the runs have icons; an icon file shorter than its button stops the run.
      b.IconName = run % 2 ? "i.icn" : "";
      uint8_t rec[kRecordBytes];
      EncodeRecord(b, rec);
      bytes.replace(static_cast<size_t>(k) * kRecordBytes, kRecordBytes,
                    reinterpret_cast<const char*>(rec), kRecordBytes);
    }
    harness::WriteFile(dir / "startup.dat", bytes);
    harness::WriteFile(dir / "other.dat", bytes.substr(0, 5000) + bytes);
    harness::WriteFile(dir / "i.icn", bytes.substr(0, 3000));
    auto r = harness::RunZorplex(dir.path(), "snap s.png\n" + harness::ClickAt(500, 500));
    EXPECT_TRUE(EndedCleanly(r)) << "run " << run << " exit " << r.exitCode << "\n"
                                 << r.out << r.err;
  }
}

TEST(GarbageFiles, ExtremeFieldValues) {
  harness::TempDir dir;
  fixtures::WriteLoopBatchFiles(dir.path());
  std::vector<ButtonRecord> slots;
  ButtonRecord huge = fixtures::Button("noaction", -32768, -32768, 32767, 32767, "Huge", 255, 255);
  huge.Font = 200;
  huge.TextSize = 255;
  huge.Orientation = 9;
  slots.push_back(huge);
  ButtonRecord inverted = fixtures::Button("window", 900, 900, 100, 100, "", 3, 0, "startup.dat");
  slots.push_back(inverted);
  ButtonRecord far = fixtures::Button("editfile", 30000, 30000, 30100, 30100, "x", 1, 1, "*.*");
  slots.push_back(far);
  harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(slots));
  harness::WriteFile(dir / "startup.da2", "-5\r\n400\r\nt\r\n");
  harness::WriteFile(dir / "zorplex1.cnf", "99\r\n-3\r\n");
  auto r = harness::RunZorplex(
      dir.path(), "snap s.png\n" + harness::ClickAt(500, 500) + harness::ClickAt(10, 10));
  EXPECT_TRUE(EndedCleanly(r)) << "exit " << r.exitCode << "\n" << r.out << r.err;
}
