// DOS programs through the whole chain: a program button, a generated screen's button, a
// batch button's batch file and a command typed at the prompt each run the program in DOSBox,
// once, in its own folder, and the shell comes back; without DOSBox the chain says why and
// comes back all the same.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/dos_program.h"
#include "support/fixtures.h"
#include "support/harness.h"

using fixtures::Button;

namespace {

namespace fs = std::filesystem;

const std::string kIntro = "---\n";
const std::string kQuit = harness::ClickAt(900, 175);

struct DosChain {
  harness::TempDir data;
  harness::TempDir home;
  harness::TempDir scratch;
  std::string games = data / "games";
  std::string dosGames;

  DosChain() {
    fixtures::WriteLoopBatchFiles(data.path());
    fs::create_directories(games);
    dosGames = harness::DosPathOf(games);
    // As a DOS disk or archive leaves it: no execute bit.
    harness::WriteFile(games + "/RAN.COM", dosboxtest::TailRecorder());
    fs::permissions(games + "/RAN.COM", fs::perms::owner_read | fs::perms::owner_write);
  }
  void Screen(const ButtonRecord& b) {
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(b);
    harness::WriteFile(data / "startup.dat", fixtures::ScreenFile(slots));
  }
  // The intro, the run that hands the DOS program over, the run that comes back and quits.
  harness::RunResult Run(const std::string& handOver, std::vector<std::string> env = {}) {
    if (env.empty()) env = dosboxtest::HeadlessDosbox(home.path());
    const std::string script = scratch / "chain.script";
    harness::WriteFile(script,
                       kIntro + handOver + "---\nsnap " + (scratch / "back.png") + "\n" + kQuit);
    env.insert(env.end(), {"ZORPLEX_SCRIPT=" + script, "DISPLAY=", "WAYLAND_DISPLAY="});
    return harness::Run(LAUNCHER_PATH, {data.path()}, data.path(), env, "", 120);
  }
  // The shell came back after the hand-over and quit the chain.
  void ExpectBack(const harness::RunResult& r) {
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(harness::Exists(scratch / "back.png")) << "the shell came back\n" << r.out << r.err;
    EXPECT_EQ(harness::ReadFile(data / "go.bat"), "");
    EXPECT_FALSE(harness::Exists(data / "lastscrn.tmp"));
    EXPECT_EQ(r.out.find("Exec format error") + r.err.find("Exec format error"),
              2 * std::string::npos);
  }
  std::string Ran() { return harness::ReadFile(games + "/RAN.TXT"); }
};

TEST(DosChain, AProgramButtonRunsItsDosProgramOnceInDosboxAndTheShellComesBack) {
  if (!dosboxtest::HaveDosbox()) GTEST_SKIP() << "dosbox is not installed";
  DosChain c;
  ButtonRecord b = Button("program", 300, 400, 500, 500, "Ran", 2, 15, c.dosGames + "\\RAN.COM");
  b.ParamMode = 1;
  b.Params = "one  two";
  c.Screen(b);
  auto r = c.Run(harness::ClickAt(350, 450));
  c.ExpectBack(r);
  // A second run would have added a second copy of the tail.
  EXPECT_EQ(c.Ran(), " one  two") << r.out << r.err;
  EXPECT_FALSE(harness::Exists(c.data / "RAN.TXT"));
}

TEST(DosChain, AGeneratedScreensComButtonRunsInDosbox) {
  if (!dosboxtest::HaveDosbox()) GTEST_SKIP() << "dosbox is not installed";
  DosChain c;
  c.Screen(Button("directorybutton", 300, 500, 500, 600, "Folder", 14, 0, c.dosGames));
  // The folder's only entry, RAN.COM, gets slot 8 of the generated grid.
  auto r = c.Run(harness::ClickAt(350, 550) + harness::ClickAt(230, 330));
  c.ExpectBack(r);
  EXPECT_EQ(c.Ran(), "") << r.out << r.err;
  EXPECT_TRUE(harness::Exists(c.games + "/RAN.TXT")) << r.out << r.err;
}

TEST(DosChain, ABatchFileNamingADosProgramRunsItInDosbox) {
  if (!dosboxtest::HaveDosbox()) GTEST_SKIP() << "dosbox is not installed";
  DosChain c;
  // Run from the data folder: DOSBox's C: is the program's folder all the same.
  harness::WriteFile(c.data / "dos.bat",
                     "@echo off\r\n" + c.dosGames + "\\ran.com from batch\r\nzplx\r\n");
  c.Screen(Button("batch", 300, 400, 500, 500, "Dos", 2, 15, "dos.bat"));
  auto r = c.Run(harness::ClickAt(350, 450));
  c.ExpectBack(r);
  EXPECT_EQ(c.Ran(), " from batch") << r.out << r.err;
}

// A batch button's file sees the exit code of its DOS program; a program button's DOS program
// that ends with one comes back to the shell without waiting for a key, its messages having
// been on DOSBox's screen.
TEST(DosChain, ADosProgramsExitCodeReachesTheBatchFileAndNoKeyIsWaitedFor) {
  if (!dosboxtest::HaveDosbox()) GTEST_SKIP() << "dosbox is not installed";
  DosChain c;
  const unsigned char exit5[] = {0xB8, 0x05, 0x4C, 0xCD, 0x21};  // INT 21h AH=4Ch AL=5
  harness::WriteFile(c.games + "/EXIT5.COM", std::string(reinterpret_cast<const char*>(exit5), 5));
  harness::WriteFile(c.data / "dos.bat", "@echo off\r\n" + c.dosGames +
                                             "\\exit5\r\nif errorlevel 6 goto more\r\n"
                                             "if errorlevel 5 echo five>five.txt\r\n:more\r\n"
                                             "zplx\r\n");
  c.Screen(Button("batch", 300, 400, 500, 500, "Dos", 2, 15, "dos.bat"));
  auto r = c.Run(harness::ClickAt(350, 450));
  c.ExpectBack(r);
  EXPECT_EQ(harness::ReadFile(c.data / "five.txt"), "five\r\n") << r.out << r.err;

  fs::remove(c.scratch / "back.png");
  c.Screen(Button("program", 300, 400, 500, 500, "Exit5", 2, 15, c.dosGames + "\\EXIT5.COM"));
  r = c.Run(harness::ClickAt(350, 450));
  c.ExpectBack(r);
  EXPECT_EQ((r.out + r.err).find("Press any key"), std::string::npos) << r.out << r.err;
}

TEST(DosChain, ACommandTypedAtThePromptRunsTheDosProgramInDosbox) {
  if (!dosboxtest::HaveDosbox()) GTEST_SKIP() << "dosbox is not installed";
  DosChain c;
  c.Screen(Button("noaction", 300, 400, 500, 500, "Nothing", 2, 15, ""));
  auto r = c.Run("key games\\ran typed  here\ncode 13\n");
  c.ExpectBack(r);
  EXPECT_EQ(c.Ran(), " typed  here") << r.out << r.err;
}

TEST(DosChain, WithoutDosboxTheChainSaysSoAndComesBack) {
  DosChain c;
  fs::create_directories(c.scratch / "empty");
  c.Screen(Button("program", 300, 400, 500, 500, "Ran", 2, 15, c.dosGames + "\\RAN.COM"));
  for (const std::string& dosbox : {std::string(), c.scratch / "no/dosbox"}) {
    auto r = c.Run(
        harness::ClickAt(350, 450),
        {"PATH=" + (c.scratch / "empty"), "ZORPLEX_DOSBOX=" + dosbox, "HOME=" + c.home.path()});
    c.ExpectBack(r);
    EXPECT_NE((r.out + r.err).find("RAN.COM is a DOS program; install dosbox to run it."),
              std::string::npos)
        << r.out << r.err;
    EXPECT_FALSE(harness::Exists(c.games + "/RAN.TXT"));
    fs::remove(c.scratch / "back.png");
  }
}

}  // namespace
