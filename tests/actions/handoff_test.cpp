// What the program leaves for the command interpreter when it hands over: byte-exact
// "go.bat", "tmp.bat" and "lastscrn.tmp".

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/harness.h"

using fixtures::Button;

namespace {

struct Shell {
  harness::TempDir dir;
  std::string here;
  explicit Shell(std::vector<ButtonRecord> more = {}) {
    fixtures::WriteLoopBatchFiles(dir.path());
    std::vector<ButtonRecord> v = fixtures::StandardButtons();
    v.insert(v.end(), more.begin(), more.end());
    harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(v));
    here = harness::DosPathOf(dir.path());
  }
  harness::RunResult Run(const std::string& script, std::vector<std::string> env = {}) {
    return harness::RunZorplex(dir.path(), script, {}, env);
  }
  std::string File(const std::string& name) { return harness::ReadFile(dir / name); }
  std::string Back() { return std::string(1, here[0]) + ":\r\ncd " + here + "\r\nzplx\r\n"; }
};

ButtonRecord WithParams(ButtonRecord b, int mode, const std::string& params) {
  b.ParamMode = static_cast<uint8_t>(mode);
  b.Params = params;
  return b;
}

}  // namespace

TEST(HandOff, QuitLeavesAnEmptyGoBatAndNoLastScreen) {
  Shell s;
  harness::WriteFile(s.dir / "lastscrn.tmp", "startup.dat\r\n");
  harness::WriteFile(s.dir / "go.bat", "old\r\n");
  auto r = s.Run(harness::ClickAt(900, 175));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(s.File("go.bat"), "");
  EXPECT_FALSE(harness::Exists(s.dir / "lastscrn.tmp"));
}

TEST(HandOff, BatchButtonsInTheirThreeParameterModes) {
  struct Case {
    int mode;
    std::string params, typed, line;
  } cases[] = {
      {0, "-x", "", "games.bat"},
      {1, "-x", "", "games.bat -x"},
      {2, "Level?", "key 3\ncode 13\n", "games.bat 3"},
      {2, "Level?", "key 3\ncode 27\n", "games.bat "},
      {7, "-x", "", "games.bat"},
  };
  for (const Case& c : cases) {
    Shell s({WithParams(Button("batch", 300, 400, 500, 500, "Games", 2, 15, "games.bat"), c.mode,
                        c.params)});
    auto r = s.Run(harness::ClickAt(350, 450) + c.typed);
    EXPECT_EQ(r.exitCode, 0) << c.line << r.err;
    EXPECT_EQ(s.File("go.bat"), c.line + "\r\n");
    EXPECT_EQ(s.File("lastscrn.tmp"), "startup.dat\r\n");
  }
}

TEST(HandOff, TheParameterPromptStopsWhereTheLineIsFull) {
  Shell s(
      {WithParams(Button("batch", 300, 400, 500, 500, "Games", 2, 15, "games.bat"), 2, "Level?")});
  // Three rows of typing, each up to the end of the edit line, each put in front of the last:
  // "games.bat " leaves 245 characters, so the last row is the one refused.
  const std::string row = "ext 71\nkey ";
  auto r = s.Run(harness::ClickAt(350, 450) + row + std::string(92, 'a') + "\n" + row +
                 std::string(92, 'b') + "\n" + row + std::string(92, 'c') + "\ncode 13\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(s.File("go.bat"), "games.bat " + std::string(61, 'c') + std::string(92, 'b') +
                                  std::string(92, 'a') + "\r\n");
  const std::string beeps = s.File("input.script.beeps");
  size_t refused = 0;
  for (size_t at = beeps.find("beep 440 60\n"); at != std::string::npos;
       at = beeps.find("beep 440 60\n", at + 1))
    ++refused;
  EXPECT_EQ(refused, 31u);
}

TEST(HandOff, ProgramButtonsWriteTmpBat) {
  struct Case {
    std::string file;
    int mode;
    std::string params, drive, cd, command;
  } cases[] = {
      {"C:\\GAMES\\CHESS.EXE", 0, "", "C:", "cd C:\\GAMES", "CHESS.EXE"},
      {"c:\\util\\menu.bat", 0, "", "c:", "cd c:\\util", "C:\\COMMAND.COM /c menu.BAT"},
      {"C:\\TOOL.COM", 0, "", "C:", "cd C:\\", "TOOL.COM"},
      {"C:\\UTIL\\DISK.EXE", 1, "/s", "C:", "cd C:\\UTIL", "DISK.EXE /s"},
      {"C:\\home\\ann\\my.game.sh", 0, "", "C:", "cd C:\\home\\ann", "my.game.SH"},
      {"C:\\home\\ann\\My Games\\run it", 0, "", "C:", "cd \"C:\\home\\ann\\My Games\"",
       "\"run it\""},
  };
  for (const Case& c : cases) {
    Shell s(
        {WithParams(Button("program", 300, 400, 500, 500, "P", 2, 15, c.file), c.mode, c.params)});
    auto r = s.Run(harness::ClickAt(350, 450), {"COMSPEC=C:\\COMMAND.COM"});
    EXPECT_EQ(r.exitCode, 0) << c.file << r.err;
    EXPECT_EQ(s.File("go.bat"), "tmp.bat\r\n");
    // After the program, "failpause" keeps the messages of one that failed on the screen.
    EXPECT_EQ(s.File("tmp.bat"), "@echo off\r\ncls\r\n" + c.drive + "\r\n" + c.cd + "\r\n" +
                                     c.command + "\r\nfailpause\r\n" + s.Back())
        << c.file;
    EXPECT_EQ(s.File("lastscrn.tmp"), "startup.dat\r\n");
  }
}

// The extension is written in upper case only where no other entry of the folder differs
// from that spelling by case alone; names with an extension are looked at too.
TEST(HandOff, AProgramWhoseUpperCaseSpellingIsTakenKeepsItsOwn) {
  struct Case {
    std::vector<std::string> files;
    std::string command;
  } cases[] = {
      {{"game.exe"}, "game.EXE"},
      {{"game.exe", "game.EXE"}, "game.exe"},
      {{"run.sh", "run.SH", "other"}, "run.sh"},
  };
  for (const Case& c : cases) {
    harness::TempDir folder;
    for (const std::string& f : c.files) harness::WriteFile(folder / f, "");
    const std::string dos = harness::DosPathOf(folder.path());
    Shell s({Button("program", 300, 400, 500, 500, "P", 2, 15, dos + "\\" + c.files[0])});
    auto r = s.Run(harness::ClickAt(350, 450));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(s.File("tmp.bat"), "@echo off\r\ncls\r\nC:\r\ncd " + dos + "\r\n" + c.command +
                                     "\r\nfailpause\r\n" + s.Back())
        << c.files[0];
  }
}

TEST(HandOff, TheDosPromptRunsWhatWasTyped) {
  struct Case {
    std::string keys, command;
  } cases[] = {
      {"key dir\ncode 13\n", "dir"},
      {"code 27\nkey x\ncode 13\n", "\x1bx"},
      {"code 13\nkey ls\ncode 13\n", "^0Dls"},
      {"key a\ncode 8\ncode 8\ncode 8\nkey b\ncode 13\n", "b"},
      {"key a\next 72\ncode 13\n", "a^00H"},
      {"key for %i in (a) do echo \"%i\"^\ncode 13\n", "for %%i in (a) do echo ^22%%i^22^5E"},
      {"key x\ncode 26\ncode 10\ncode 13\n", "x^1A^0A"},
  };
  for (const Case& c : cases) {
    Shell s;
    auto r = s.Run(c.keys);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(s.File("go.bat"), "tmp.bat\r\n");
    // The command goes in quotes after "typed", so that every byte of it comes back to zcmd
    // and zcmd runs it as typed at its own prompt.
    EXPECT_EQ(s.File("tmp.bat"),
              "@echo off\r\ncls\r\ntyped \"" + c.command + "\"\r\npause\r\n" + s.Back());
  }
}

TEST(HandOff, EscClosesThePromptWithoutWritingAnything) {
  Shell s;
  auto r = s.Run("key d\ncode 27\nwait 10\nsnap s.png\n");
  EXPECT_EQ(r.exitCode, 98);
  EXPECT_FALSE(harness::Exists(s.dir / "tmp.bat"));
  EXPECT_FALSE(harness::Exists(s.dir / "go.bat"));
}

TEST(Actions, ScreenSwitchRemembersTheScreenLeft) {
  Shell s({Button("screen", 300, 400, 500, 500, "More", 2, 15, "more.dat")});
  auto r = s.Run(harness::ClickAt(350, 450) + "wait 20\nsnap s.png\n");
  EXPECT_EQ(r.exitCode, 98);
  EXPECT_EQ(s.File("lastscrn.tmp"), "startup.dat\r\n");
  harness::Image img = harness::LoadPng(s.dir / "s.png");
  // The new screen has only the standard buttons: nothing where the screen button was.
  EXPECT_NE(img.at(harness::Sx(400), harness::Sy(480)), harness::Colour(2));
  EXPECT_EQ(img.at(harness::Sx(100), harness::Sy(190)), harness::Colour(1));
}

TEST(Actions, UnknownTypesAndTheDeleteHintOnlyShowABox) {
  Shell s({Button("filebutton", 300, 400, 500, 500, "F", 2, 15)});
  auto r = s.Run(harness::ClickAt(350, 450) + "wait 20\nsnap box.png\nkey x\nwait 20\n" +
                 harness::ClickAt(400, 175) + "wait 20\nsnap hint.png\nkey y\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  harness::Image box = harness::LoadPng(s.dir / "box.png");
  EXPECT_EQ(box.at(harness::Sx(500), harness::Sy(470)), harness::Colour(14)) << "a yellow box";
  harness::Image hint = harness::LoadPng(s.dir / "hint.png");
  EXPECT_EQ(hint.at(harness::Sx(500), harness::Sy(465)), harness::Colour(14));
  EXPECT_EQ(fixtures::Slot(s.File("startup.dat"), 3).TypeKey, "deletebutton");
}

// The chain's own files are written whole (a new file renamed over the old) but never flushed
// to disk: a power cut that loses them only starts the chain again. The user's screen still
// is flushed. With the first flush of the run made to fail, every hand-off still goes
// through, while moving a button (a save of the screen) stops at the failed flush.
TEST(HandOff, TheChainsOwnFilesAreNotFlushedButTheUsersScreenIs) {
  // The batch button dragged elsewhere on the screen.
  const std::string drag =
      "move 224 216\npress\nwait 50\nmove 228 216\nwait 50\nmove 300 340\n"
      "wait 50\nrelease\nwait 50\n";
  struct Case {
    const char* what;
    std::string script;
    bool flushes;
    std::string goBat;
  } cases[] = {
      {"a batch button", harness::ClickAt(350, 450), false, "games.bat\r\n"},
      {"a program button", harness::ClickAt(650, 450), false, "tmp.bat\r\n"},
      {"a typed command", "key dir\ncode 13\n", false, "tmp.bat\r\n"},
      {"a screen switch, then Quit", harness::ClickAt(850, 650) + harness::ClickAt(900, 175), false,
       ""},
      {"Quit", harness::ClickAt(900, 175), false, ""},
      {"moving a button", drag + harness::ClickAt(900, 175), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shell s({Button("batch", 300, 400, 500, 500, "Games", 2, 15, "games.bat"),
             Button("program", 600, 400, 800, 500, "P", 2, 15, "C:\\GAMES\\CHESS.EXE"),
             Button("screen", 800, 600, 900, 700, "More", 2, 15, "more.dat")});
    auto r = s.Run(c.script, {"ZORPLEX_FAIL=fsync:1"});
    const bool faulted = r.err.find("injected fault: fsync 1") != std::string::npos;
    EXPECT_EQ(faulted, c.flushes) << r.err;
    if (c.flushes) {
      EXPECT_EQ(r.exitCode, 101) << r.err;
      EXPECT_NE(r.out.find("Runtime error 101"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
      EXPECT_EQ(s.File("go.bat"), c.goBat);
    }
  }
}
