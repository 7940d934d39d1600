// Generated screens on folders made for the test, through the real program: which entries
// get buttons of which kind in which slots, walking up with "..", paging a big folder, and
// what program and file buttons do when clicked.

#include "screengen/screen_generator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "editing/editing_support.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using editing_test::ClickV;
using editing_test::Program;
using editing_test::WithStandard;
using fixtures::Button;

namespace {

void MakeFile(const std::string& path, const std::string& text = "", bool executable = false) {
  harness::WriteFile(path, text);
  if (executable)
    fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add);
}

// A button on the first screen that opens the generated screen of a folder.
ButtonRecord FolderButton(const std::string& dosPath) {
  return Button("directorybutton", 300, 500, 500, 600, "Folder", 14, 0, dosPath);
}
const std::string kFolderButton = ClickV(350, 550);

// A click on the body of a slot of the grid.
std::string ClickSlot(int s) {
  return ClickV(160 * ((s - 1) % 6) + 20 + 50, 100 * ((s - 1) / 6) + 200 + 30);
}
// The folder tmpdir.tmp names for the tmp.dat beside it (each folder follows the hash of its
// screen file and its length), or "<none>".
std::string PairedFolder(const Program& p) {
  const std::string screen = p.File("tmp.dat");
  const XXH128_hash_t h = XXH3_128bits(screen.data(), screen.size());
  char hex[33];
  std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(h.high64),
                static_cast<unsigned long long>(h.low64));
  const std::string file = p.File("tmpdir.tmp");
  const std::string magic = "ZORPLEX FOLDERS 2\r\n";
  if (file.compare(0, magic.size(), magic) != 0) return "<none>";
  for (size_t at = magic.size(); at < file.size();) {
    const size_t blank = file.find(' ', at), end = file.find("\r\n", at);
    if (blank == std::string::npos || end == std::string::npos) return "<none>";
    const size_t length = std::stoul(file.substr(blank + 1, end - blank - 1));
    if (file.compare(at, blank - at, hex) == 0) return file.substr(end + 2, length);
    at = end + 2 + length + 2;
  }
  return "<none>";
}

// The options menu's Done saves the screen shown, so its file can be read.
const std::string kSave = ClickV(240, 175) + ClickV(500, 680);

struct Expected {
  int slot;
  std::string text, typeKey;
  int colour;
  std::string fileName;
};

void ExpectEntry(const ButtonRecord& b, const Expected& e) {
  SCOPED_TRACE("slot " + std::to_string(e.slot) + " " + e.text);
  EXPECT_EQ(b.Text, e.text);
  EXPECT_EQ(b.TypeKey, e.typeKey);
  EXPECT_EQ(b.ButtonColor, e.colour);
  EXPECT_EQ(b.FileName, e.fileName);
  EXPECT_EQ(b.Font, 2);
  EXPECT_EQ(b.TextSize, 4);
  EXPECT_EQ(b.TextColor, 0);
  EXPECT_EQ(b.Orientation, 0);
  EXPECT_EQ(b.Params, "");
  EXPECT_EQ(b.IconName, "");
}

std::string Standard() {
  return fixtures::ScreenFile(fixtures::StandardButtons()).substr(0, 5 * kRecordBytes);
}

}  // namespace

TEST(DirectoryBelow, DotDotWalksUpAndStopsAtTheRoot) {
  struct Case {
    const char *dir, *fileName, *want;
  } cases[] = {
      {"C:\\DOS\\UTIL", "..", "C:\\DOS"},
      {"C:\\DOS", "..", "C:\\"},
      {"C:\\", "..", "C:\\"},
      {"C:\\", "GAMES", "C:\\GAMES"},
      {"C:\\DOS", "UTIL", "C:\\DOS\\UTIL"},
      {"C:\\DOS", "More..", "C:\\DOS\\More.."},
      // A generated screen opened in a later run: its names are taken from the root.
      {"", "..", "C:\\"},
      {"", "home", "C:\\home"},
      // A full path stands for itself.
      {"C:\\DOS", "C:\\home\\ann\\", "C:\\home\\ann"},
      {"C:\\DOS", "c:/usr/bin", "c:\\usr\\bin"},
      {"C:\\DOS", "C:\\", "C:\\"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DirectoryBelow(c.dir, c.fileName), c.want) << c.dir << " + " << c.fileName;
}

TEST(GeneratedScreen, EntriesBecomeButtonsOfTheirKindInTheGrid) {
  harness::TempDir tree;
  const std::string dos = harness::DosPathOf(tree.path());
  const size_t room = kFileNameMax - (dos.size() + 1);
  ASSERT_GT(room, 20u) << "the test folder's path is too long for this test";
  for (const char* d : {"Alpha", "sub", ".hiddendir"}) fs::create_directory(tree / d);
  fs::create_directory(tree / std::string(kFileNameMax + 1, 'd'));
  MakeFile(tree / "GAME.EXE");
  MakeFile(tree / "Notes");
  MakeFile(tree / "prog", "#!/bin/sh\n", true);
  MakeFile(tree / "readme.txt", "hello\r\n");
  MakeFile(tree / "run.bat");
  MakeFile(tree / "script.sh", "#!/bin/sh\n", true);
  MakeFile(tree / "tool.com");
  MakeFile(tree / ".hidden");
  MakeFile(tree / "back\\slash");
  // The longest name whose path fits the button's field, and one a character longer, whose
  // button keeps the bare name.
  const std::string fits = "w" + std::string(room - 1, 'f');
  MakeFile(tree / fits);
  const std::string longer = "x" + std::string(room, 'f');
  MakeFile(tree / longer);

  Program p(WithStandard({FolderButton(dos)}));
  auto r = p.Run(kFolderButton + "snap " + p.Snap("generated.png") + "\n" + kSave);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(p.File("lastscrn.tmp"), "startup.dat\r\n") << "the screen left behind";
  const std::string screen = p.File("tmp.dat");
  ASSERT_EQ(screen.size(), kRecordBytes * kSlotCount);
  EXPECT_EQ(screen.substr(0, 5 * kRecordBytes), Standard());

  ButtonRecord first = fixtures::Slot(screen, 6);
  EXPECT_EQ(first.Text, "1st screen");
  EXPECT_EQ(first.TypeKey, "screen");
  EXPECT_EQ(first.FileName, "startup.dat");
  EXPECT_EQ(first.ButtonColor, 15);
  EXPECT_EQ(first.TextColor, 0);
  EXPECT_EQ(first.Font, 2);
  EXPECT_EQ(first.TextSize, 4);
  EXPECT_EQ((std::vector<int>{first.X1, first.Y1, first.X2, first.Y2, first.TextX, first.TextY}),
            (std::vector<int>{650, 150, 750, 200, 655, 160}));

  const std::string in = dos + "\\";
  const Expected entries[] = {
      {7, "..", "directorybutton", 14, DirectoryBelow(dos, "..")},
      {8, "Alpha", "directorybutton", 14, in + "Alpha"},
      {9, "GAME.EXE", "program", 10, in + "GAME.EXE"},
      {10, "Notes", "editfile", 7, in + "Notes"},
      {11, "prog", "program", 10, in + "prog"},
      {12, "readme.txt", "editfile", 7, in + "readme.txt"},
      {13, "run.bat", "program", 10, in + "run.bat"},
      {14, "script.sh", "program", 10, in + "script.sh"},
      {15, "sub", "directorybutton", 14, in + "sub"},
      {16, "tool.com", "program", 10, in + "tool.com"},
      {17, fits.substr(0, 20), "editfile", 7, in + fits},
      {18, longer.substr(0, 20), "editfile", 7, longer},
  };
  for (const Expected& e : entries) ExpectEntry(fixtures::Slot(screen, e.slot), e);
  for (int k = 19; k <= kSlotCount; ++k)
    EXPECT_EQ(fixtures::Slot(screen, k).TypeKey, "") << "slot " << k;

  struct Corner {
    int slot, x1, y1;
  } corners[] = {{7, 20, 300}, {12, 820, 300}, {13, 20, 400}, {17, 660, 400}};
  for (const Corner& c : corners) {
    ButtonRecord b = fixtures::Slot(screen, c.slot);
    EXPECT_EQ((std::vector<int>{b.X1, b.Y1, b.X2, b.Y2, b.TextX, b.TextY}),
              (std::vector<int>{c.x1, c.y1, c.x1 + 120, c.y1 + 50, c.x1 + 5, c.y1 + 15}))
        << "slot " << c.slot;
  }
}

TEST(GeneratedScreen, DotDotWalksUpToTheRootWhereADriveButtonStarts) {
  harness::TempDir top;
  fs::create_directories(top / "deep/a/b");
  const fs::path b = fs::canonical(top / "deep/a/b");
  const int depth = static_cast<int>(std::distance(b.begin(), b.end())) - 1;

  // One step up: the folder a, holding b.
  Program p(WithStandard({FolderButton(harness::DosPathOf(b.string())),
                          Button("drivebutton", 600, 500, 800, 600, "Drive", 14, 0, "C")}));
  auto r = p.Run(kFolderButton + ClickSlot(7) + kSave);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  std::string screen = p.File("tmp.dat");
  const std::string a = harness::DosPathOf(b.parent_path().string());
  ExpectEntry(fixtures::Slot(screen, 7),
              {7, "..", "directorybutton", 14, harness::DosPathOf(b.parent_path().parent_path())});
  ExpectEntry(fixtures::Slot(screen, 8), {8, "b", "directorybutton", 14, a + "\\b"});
  EXPECT_EQ(fixtures::Slot(screen, 9).TypeKey, "");

  // All the way up: the root has no "..", and shows what the drive button shows.
  // From the first screen again, not from the generated one the last run left.
  fs::remove(p.dir / "lastscrn.tmp");
  std::string script = kFolderButton;
  for (int i = 0; i < depth; ++i) script += ClickSlot(7);
  r = p.Run(script + kSave);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  const std::string root = p.File("tmp.dat");
  int directories = 0;
  for (int k = 7; k <= kSlotCount; ++k) {
    ButtonRecord e = fixtures::Slot(root, k);
    EXPECT_NE(e.Text, "..") << "slot " << k;
    if (e.TypeKey == "directorybutton") {
      ++directories;
      EXPECT_EQ(e.FileName, "C:\\" + e.Text);
      EXPECT_TRUE(fs::is_directory("/" + e.Text)) << e.Text;
    }
  }
  EXPECT_GT(directories, 0);

  fs::remove(p.dir / "lastscrn.tmp");
  fs::remove(p.dir / "tmp.dat");
  r = p.Run(ClickV(650, 550) + kSave);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(p.File("tmp.dat"), root);
}

TEST(GeneratedScreen, AFolderOfHundredEntriesIsPagedAndEveryEntryReachable) {
  harness::TempDir big;
  const std::string dos = harness::DosPathOf(big.path());
  // A folder named like the paging button is a folder like any other.
  fs::create_directory(big / "More..");
  MakeFile(big / "More../inside.txt");
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) {
    std::string n = std::to_string(1000 + i).substr(1);
    names.push_back("x" + n);
    MakeFile(big / names.back());
  }

  Program p(WithStandard({FolderButton(dos)}));
  std::vector<std::string> seen;
  std::vector<std::string> pages;
  // Each page is shown in a run of its own, from the saved screen of the last: the paging
  // button must lead on without the generator directory of an earlier run.
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    if (page > 0) harness::WriteFile(p.dir / "lastscrn.tmp", "tmp.dat\r\n");
    auto r = p.Run((page == 0 ? kFolderButton : ClickSlot(48)) + kSave);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    const std::string screen = p.File("tmp.dat");
    pages.push_back(screen);
    ButtonRecord more = fixtures::Slot(screen, 48);
    EXPECT_EQ(more.TypeKey, kNextPageKey);
    EXPECT_EQ(more.Text, "More..");
    EXPECT_EQ(more.FileName, dos);
    const char* next[] = {"40", "80", "0", "40"};
    EXPECT_EQ(more.Params, next[page]);
    // Every page starts with the way up.
    ExpectEntry(fixtures::Slot(screen, 7),
                {7, "..", "directorybutton", 14, DirectoryBelow(dos, "..")});
    for (int k = 8; k <= 47; ++k) {
      ButtonRecord e = fixtures::Slot(screen, k);
      if (e.TypeKey.empty()) continue;
      if (page < 3) seen.push_back(e.Text);
      EXPECT_EQ(e.FileName, dos + "\\" + e.Text);
    }
    for (int k = 49; k <= kSlotCount; ++k) EXPECT_EQ(fixtures::Slot(screen, k).TypeKey, "");
  }
  EXPECT_NE(fixtures::Slot(pages[2], 28).TypeKey, "") << "the last page holds the last 21";
  EXPECT_EQ(fixtures::Slot(pages[2], 29).TypeKey, "");
  EXPECT_EQ(pages[3], pages[0]) << "the last page leads back to the first";
  std::vector<std::string> want = {"More.."};
  want.insert(want.end(), names.begin(), names.end());
  EXPECT_EQ(seen, want);

  // The folder named "More.." opens as a folder.
  fs::remove(p.dir / "lastscrn.tmp");
  auto r = p.Run(kFolderButton + ClickSlot(8) + kSave);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  const std::string inside = p.File("tmp.dat");
  ExpectEntry(fixtures::Slot(inside, 8),
              {8, "inside.txt", "editfile", 7, dos + "\\More..\\inside.txt"});
  EXPECT_EQ(fixtures::Slot(inside, 48).TypeKey, "");
}

TEST(GeneratedScreen, AFolderThatCannotBeListedStillHasItsWayUp) {
  harness::TempDir tree;
  const std::string dos = harness::DosPathOf(tree.path());
  // Two links that lead to each other: the kernel gives up following them.
  fs::create_symlink("loop2", tree / "loop1");
  fs::create_symlink("loop1", tree / "loop2");
  MakeFile(tree / "here.txt");
  struct Case {
    const char* what;
    ButtonRecord button;
    std::string up;  // empty: no ".." at all
  } cases[] = {
      {"a missing folder", FolderButton("C:\\no\\such\\folder"), "C:\\no\\such"},
      {"a folder behind too many links", FolderButton(dos + "\\loop1"), dos},
      {"a drive that does not exist", Button("drivebutton", 300, 500, 500, 600, "D", 14, 0, "D"),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p(WithStandard({c.button}));
    auto r = p.Run(kFolderButton + kSave);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    const std::string screen = p.File("tmp.dat");
    ASSERT_EQ(screen.size(), kRecordBytes * kSlotCount);
    EXPECT_EQ(fixtures::Slot(screen, 6).Text, "1st screen");
    int first = 7;
    if (!c.up.empty()) {
      ExpectEntry(fixtures::Slot(screen, 7), {7, "..", "directorybutton", 14, c.up});
      first = 8;
    }
    for (int k = first; k <= kSlotCount; ++k) EXPECT_EQ(fixtures::Slot(screen, k).TypeKey, "") << k;
  }
  // ".." there leads back up.
  Program p(WithStandard({FolderButton(dos + "\\loop1")}));
  auto r = p.Run(kFolderButton + ClickSlot(7));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(fixtures::Slot(p.File("tmp.dat"), 8).Text, "here.txt");
  EXPECT_EQ(PairedFolder(p), dos);
}

TEST(GeneratedScreen, APagingButtonWithoutItsFolderInALaterRunChangesNothing) {
  ButtonRecord more = Button(kNextPageKey, 300, 500, 500, 600, "More..", 15, 0, "");
  more.Params = "41";
  Program p(WithStandard({more}));
  const std::string before = p.File("startup.dat");
  auto r = p.Run(kFolderButton + kSave);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_FALSE(harness::Exists(p.dir / "tmp.dat"));
  EXPECT_FALSE(harness::Exists(p.dir / "lastscrn.tmp"));
  EXPECT_EQ(p.File("startup.dat"), before);
}

TEST(GeneratedScreen, AProgramWithoutExtensionRunsInItsFolderAndTheShellComesBack) {
  harness::TempDir data;
  harness::TempDir scratch;
  fixtures::WriteLoopBatchFiles(data.path());
  fs::create_directory(data / "tools");
  MakeFile(data / "tools/hello", "#!/bin/sh\necho \"hello from $(pwd)\" > ../ran.txt\n", true);
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(FolderButton(harness::DosPathOf(data / "tools")));
  harness::WriteFile(data / "startup.dat", fixtures::ScreenFile(slots));
  // The intro's run, the run that clicks the program, and the run the chain comes back to.
  std::string script = scratch / "chain.script";
  harness::WriteFile(script, "---\n" + kFolderButton + ClickSlot(8) + "---\n" + "snap " +
                                 (scratch / "back.png") + "\n" + ClickV(900, 175));
  auto r = harness::Run(LAUNCHER_PATH, {data.path()}, data.path(),
                        {"ZORPLEX_SCRIPT=" + script, "DISPLAY=", "WAYLAND_DISPLAY="}, "", 120);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(harness::ReadFile(data / "ran.txt"),
            "hello from " + fs::canonical(data.path()).string() + "/tools\n");
  ASSERT_TRUE(harness::Exists(scratch / "back.png")) << "the shell came back";
  // To the generated screen it left, with the program's button in slot 8.
  harness::Image back = harness::LoadPng(scratch / "back.png");
  EXPECT_EQ(back.at(harness::Sx(290), harness::Sy(340)), harness::Colour(10));
  EXPECT_EQ(harness::ReadFile(data / "go.bat"), "");
}

TEST(GeneratedScreen, ATextFileOpensInTheEditor) {
  harness::TempDir folder;
  MakeFile(folder / "note.txt", "hello\r\nworld\r\n");
  Program p(WithStandard({FolderButton(harness::DosPathOf(folder.path()))}));
  // note.txt is in slot 8, inside the rectangle of the window it opens. A press on the first
  // character starts editing there. Yes is the first item of the save menu at (275, 275).
  auto r = p.Run(kFolderButton + ClickSlot(8) + ClickV(205, 275) + "key X\ncode 27\nwait 60\n" +
                 ClickV(290, 375) + ClickV(220, 220) + ClickV(900, 175));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(harness::ReadFile(folder / "note.txt"), "Xhello\r\nworld\r\n");
}

TEST(GeneratedScreen, ASavedScreenStillOpensItsFoldersInALaterRun) {
  harness::TempDir tree;
  const std::string dos = harness::DosPathOf(tree.path());
  fs::create_directory(tree / "sub");
  MakeFile(tree / "sub/f.txt");
  Program p(WithStandard({FolderButton(dos)}));
  // The first run opens the folder and ends; the chain would start the next run on tmp.dat,
  // where the generator directory is still empty.
  auto r = p.Run(kFolderButton);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(fixtures::Slot(p.File("tmp.dat"), 8).Text, "sub") << "saved when it was made";
  harness::WriteFile(p.dir / "lastscrn.tmp", "tmp.dat\r\n");
  r = p.Run(ClickSlot(8));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ExpectEntry(fixtures::Slot(p.File("tmp.dat"), 8),
              {8, "f.txt", "editfile", 7, dos + "\\sub\\f.txt"});
}

namespace {

// On a generated screen: opens the file of the slot in the editor, types X at its start and
// saves it, then quits.
std::string EditAndSave(int slot) {
  return ClickSlot(slot) + ClickV(205, 275) + "key X\ncode 27\nwait 60\n" + ClickV(290, 375) +
         ClickV(220, 220) + ClickV(900, 175);
}

// The next run starts on the generated screen, as the chain starts it after a program.
void StartOnGeneratedScreen(const Program& p) {
  harness::WriteFile(p.dir / "lastscrn.tmp", "tmp.dat\r\n");
}

}  // namespace

TEST(GeneratedScreen, ALongPathGivesEveryEntryItsButtonAlsoAfterARestart) {
  harness::TempDir tree;
  const std::string name(110, 'l');
  fs::create_directories(tree / (name + "/sub"));
  MakeFile(tree / (name + "/f.txt"), "hello\r\n");
  MakeFile(tree / (name + "/sub/inner.txt"), "inner\r\n");
  MakeFile(tree / (name + "/run.bat"), "@echo off\r\n");
  const std::string top = harness::DosPathOf(tree.path());
  const std::string dos = top + "\\" + name;
  ASSERT_GT(dos.size() + 4, kFileNameMax) << "the path must be too long for a button";

  Program p(WithStandard({FolderButton(top)}));
  auto r = p.Run(kFolderButton);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ExpectEntry(fixtures::Slot(p.File("tmp.dat"), 8),
              {8, name.substr(0, 20), "directorybutton", 14, name});
  // Each step in a run of its own, as after a restart of the chain.
  StartOnGeneratedScreen(p);
  r = p.Run(ClickSlot(8));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(PairedFolder(p), dos);
  std::string screen = p.File("tmp.dat");
  ExpectEntry(fixtures::Slot(screen, 7), {7, "..", "directorybutton", 14, top});
  ExpectEntry(fixtures::Slot(screen, 8), {8, "f.txt", "editfile", 7, "f.txt"});
  ExpectEntry(fixtures::Slot(screen, 9), {9, "run.bat", "program", 10, "run.bat"});
  ExpectEntry(fixtures::Slot(screen, 10), {10, "sub", "directorybutton", 14, "sub"});

  // The program runs in its folder.
  StartOnGeneratedScreen(p);
  r = p.Run(ClickSlot(9));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(p.File("tmp.bat").find("\r\ncd " + dos + "\r\n"), std::string::npos)
      << p.File("tmp.bat");

  StartOnGeneratedScreen(p);
  r = p.Run(ClickSlot(10));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(PairedFolder(p), dos + "\\sub");
  screen = p.File("tmp.dat");
  ExpectEntry(fixtures::Slot(screen, 7), {7, "..", "directorybutton", 14, ".."});
  ExpectEntry(fixtures::Slot(screen, 8), {8, "inner.txt", "editfile", 7, "inner.txt"});

  StartOnGeneratedScreen(p);
  r = p.Run(ClickSlot(7));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(PairedFolder(p), dos);
  EXPECT_EQ(fixtures::Slot(p.File("tmp.dat"), 8).Text, "f.txt");

  StartOnGeneratedScreen(p);
  r = p.Run(EditAndSave(8));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(harness::ReadFile(tree / (name + "/f.txt")), "Xhello\r\n");
}

namespace {

// A run of zorplex1 on the script under strace with the options given (the leak checker of a
// sanitizer build cannot work under strace).
harness::RunResult RunTraced(const Program& p, const std::string& script,
                             const std::vector<std::string>& straceOptions) {
  const std::string scriptPath = p.dir / "input.script";
  harness::WriteFile(scriptPath, script);
  fs::remove(scriptPath + ".run");
  std::vector<std::string> args = {"-f", "-qq"};
  args.insert(args.end(), straceOptions.begin(), straceOptions.end());
  args.push_back(ZORPLEX1_PATH);
  return harness::Run("/usr/bin/strace", args, p.dir.path(),
                      {"ZORPLEX_SCRIPT=" + scriptPath, "ASAN_OPTIONS=detect_leaks=0"});
}

std::string Drag(int fromX, int fromY, int toX, int toY) {
  auto move = [](int x, int y) {
    return "move " + std::to_string(harness::Sx(x)) + " " + std::to_string(harness::Sy(y)) + "\n";
  };
  return move(fromX, fromY) + "press\nwait 50\n" + move(fromX + 20, fromY) + "wait 50\n" +
         move(toX, toY) + "wait 50\nrelease\nwait 50\n";
}

}  // namespace

// The folder file and the screen file of a generated screen are renamed into place one after
// the other; a run killed between the two leaves the folder of the old screen with it, and a
// run killed after both the new pair. Bare names (the folder's path is too long for a button)
// then still name the files of the folder the screen shows, also once the screen was edited,
// and where the folder file was one of an older version.
TEST(GeneratedScreen, AKillBetweenItsTwoFilesLeavesEachScreenWithItsOwnFolder) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  harness::TempDir tree;
  const std::string name(110, 'l');
  fs::create_directories(tree / (name + "/sub"));
  MakeFile(tree / (name + "/same.bat"), "@echo off\r\n");
  MakeFile(tree / (name + "/sub/same.bat"), "@echo off\r\n");
  const std::string top = harness::DosPathOf(tree.path());
  const std::string dos = top + "\\" + name;
  ASSERT_GT(dos.size() + 9, kFileNameMax) << "the path must be too long for a button";

  struct Case {
    const char* what;
    bool killedBetween;  // else after both renames
  } cases[] = {{"killed between the renames", true}, {"killed after both", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p(WithStandard({FolderButton(top)}));
    ASSERT_EQ(p.Run(kFolderButton).exitCode, 98);
    StartOnGeneratedScreen(p);
    ASSERT_EQ(p.Run(ClickSlot(8)).exitCode, 98);
    ExpectEntry(fixtures::Slot(p.File("tmp.dat"), 8), {8, "same.bat", "program", 10, "same.bat"});
    ExpectEntry(fixtures::Slot(p.File("tmp.dat"), 9), {9, "sub", "directorybutton", 14, "sub"});
    // The folder file as older versions wrote it: the folder and a line end.
    EXPECT_EQ(PairedFolder(p), dos);
    harness::WriteFile(p.dir / "tmpdir.tmp", dos + "\r\n");
    const std::string folderScreen = p.File("tmp.dat"), folderFile = p.File("tmpdir.tmp");

    // Into sub, once to see the order of the renames, then killed at one of them.
    StartOnGeneratedScreen(p);
    const std::string tracePath = p.dir / "trace";
    ASSERT_EQ(RunTraced(p, ClickSlot(9), {"-o", tracePath, "-e", "trace=rename,renameat,renameat2"})
                  .exitCode,
              98);
    std::string call;
    int screenRename = 0;
    std::map<std::string, int> seen;
    std::istringstream trace(harness::ReadFile(tracePath));
    for (std::string line; std::getline(trace, line);) {
      const size_t paren = line.find('(');
      const size_t start = line.find_last_of(' ', paren) + 1;
      if (paren == std::string::npos) continue;
      const std::string named = line.substr(start, paren - start);
      const int ordinal = ++seen[named];
      if (line.find("tmp.dat\"") != std::string::npos) {
        call = named;
        screenRename = ordinal;
      }
    }
    ASSERT_GT(screenRename, 0) << harness::ReadFile(tracePath);
    const std::string subScreen = p.File("tmp.dat");
    ASSERT_NE(subScreen, folderScreen);
    harness::WriteFile(p.dir / "tmp.dat", folderScreen);
    harness::WriteFile(p.dir / "tmpdir.tmp", folderFile);
    StartOnGeneratedScreen(p);
    const int at = c.killedBetween ? screenRename : screenRename + 1;
    ASSERT_EQ(RunTraced(p, ClickSlot(9),
                        {"-o", "/dev/null", "-e", "trace=" + call, "-e",
                         "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(at)})
                  .exitCode,
              -1);
    EXPECT_EQ(p.File("tmp.dat"), c.killedBetween ? folderScreen : subScreen);
    EXPECT_NE(p.File("tmpdir.tmp"), folderFile) << "the folder file was renamed into place";
    const std::string shown = c.killedBetween ? dos : dos + "\\sub";

    // same.bat runs in the folder the screen shows.
    StartOnGeneratedScreen(p);
    ASSERT_EQ(p.Run(ClickSlot(8)).exitCode, 0);
    EXPECT_NE(p.File("tmp.bat").find("\r\ncd " + shown + "\r\n"), std::string::npos)
        << p.File("tmp.bat");

    // Moved elsewhere on that screen (which saves it), it still does.
    StartOnGeneratedScreen(p);
    ASSERT_EQ(p.Run(Drag(240, 325, 600, 800)).exitCode, 98);
    // A dragged button's corner goes where it is dropped.
    EXPECT_EQ(fixtures::Slot(p.File("tmp.dat"), 8).Y1, 800);
    StartOnGeneratedScreen(p);
    ASSERT_EQ(p.Run(ClickV(650, 825)).exitCode, 0);
    EXPECT_NE(p.File("tmp.bat").find("\r\ncd " + shown + "\r\n"), std::string::npos)
        << p.File("tmp.bat");
  }
}

TEST(GeneratedScreen, UnicodeNamesAreLabelledInTheCodePageWithoutSplittingACharacter) {
  harness::TempDir tree;
  const std::string dos = harness::DosPathOf(tree.path());
  const std::string cafe = "caf\xc3\xa9.txt";
  const std::string cut = std::string(18, 'b') + "\xc3\xa9.txt";
  MakeFile(tree / cafe);
  MakeFile(tree / cut);
  Program p(WithStandard({FolderButton(dos)}));
  const std::string shot = p.Snap("labels.png");
  auto r = p.Run(kFolderButton + "snap " + shot + "\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  const std::string screen = p.File("tmp.dat");
  ExpectEntry(fixtures::Slot(screen, 8),
              {8, std::string(18, 'b') + "\x82.", "editfile", 7, dos + "\\" + cut});
  ExpectEntry(fixtures::Slot(screen, 9), {9, "caf\x82.txt", "editfile", 7, dos + "\\" + cafe});
}

TEST(GeneratedScreen, ANameWithWildcardsOpensThatFile) {
  harness::TempDir tree;
  MakeFile(tree / "a*b?.txt", "hello\r\n");
  MakeFile(tree / "aXbY.txt", "other\r\n");
  Program p(WithStandard({FolderButton(harness::DosPathOf(tree.path()))}));
  ASSERT_EQ(fixtures::Slot(p.File("startup.dat"), 6).TypeKey, "directorybutton");
  auto r = p.Run(kFolderButton + EditAndSave(8));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(harness::ReadFile(tree / "a*b?.txt"), "Xhello\r\n");
  EXPECT_EQ(harness::ReadFile(tree / "aXbY.txt"), "other\r\n");
}

TEST(GeneratedScreen, ADeviceCannotBeShownAndSaysSo) {
  harness::TempDir tree;
  ASSERT_EQ(mkfifo((tree / "pipe").c_str(), 0644), 0);
  const std::string dos = harness::DosPathOf(tree.path());
  Program p(WithStandard({FolderButton(dos)}));
  const std::string box = p.Snap("box.png"), after = p.Snap("after.png");
  auto r = p.Run(kFolderButton + ClickSlot(8) + "snap " + box + "\n" + ClickV(500, 900) + "snap " +
                 after + "\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ExpectEntry(fixtures::Slot(p.File("tmp.dat"), 8), {8, "pipe", "editfile", 7, dos + "\\pipe"});
  EXPECT_TRUE(editing_test::ShowsMessageBox(
      harness::LoadPng(box),
      {dos + "\\pipe", "is a device, not a file: it cannot be shown.", "Press a button..."}));
  EXPECT_FALSE(editing_test::ShowsMessageBox(
      harness::LoadPng(after),
      {dos + "\\pipe", "is a device, not a file: it cannot be shown.", "Press a button..."}));
}

TEST(GeneratedScreen, ALetterShowsThePageWhereItsNamesBegin) {
  harness::TempDir tree;
  auto make = [&](char c, int n) {
    for (int i = 0; i < n; ++i)
      MakeFile(tree / (std::string(1, c) + (i < 10 ? "0" : "") + std::to_string(i)));
  };
  make('a', 60);
  make('m', 50);
  make('z', 30);
  Program p(WithStandard({FolderButton(harness::DosPathOf(tree.path()))}));
  // "m00" is entry 60: on the page of entries 40 to 79.
  auto r = p.Run(kFolderButton + "key m\nwait 60\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  std::string screen = p.File("tmp.dat");
  EXPECT_EQ(fixtures::Slot(screen, 7).Text, "..");
  EXPECT_EQ(fixtures::Slot(screen, 8).Text, "a40");
  EXPECT_EQ(fixtures::Slot(screen, 28).Text, "m00");
  EXPECT_EQ(fixtures::Slot(screen, 48).Params, "80");
  // In a later run, in upper case: "z00", entry 110, is on the page of entries 80 to 119.
  StartOnGeneratedScreen(p);
  r = p.Run("key Z\nwait 60\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  screen = p.File("tmp.dat");
  EXPECT_EQ(fixtures::Slot(screen, 8).Text, "m20");
  EXPECT_EQ(fixtures::Slot(screen, 38).Text, "z00");
  // No name starts with q: the page stays, and no prompt opens (Enter would run it).
  StartOnGeneratedScreen(p);
  r = p.Run("key q\nwait 60\ncode 13\nwait 60\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(p.File("tmp.dat"), screen);
  EXPECT_FALSE(harness::Exists(p.dir / "tmp.bat"));
  const std::string beeps = p.File("input.script.beeps");
  EXPECT_EQ(beeps.find("beep 440 60\n"), beeps.size() - 12) << "one short beep says so: " << beeps;
}

TEST(GeneratedScreen, ALetterOnAScreenOfOnePageOpensThePrompt) {
  harness::TempDir tree;
  MakeFile(tree / "kite.txt");
  Program p(WithStandard({FolderButton(harness::DosPathOf(tree.path()))}));
  auto r = p.Run(kFolderButton + "key kls\ncode 13\nwait 60\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(p.File("tmp.bat").find("\r\ntyped \"kls\"\r\n"), std::string::npos)
      << p.File("tmp.bat");
}

namespace {

// The order of a folder's entries on its screens: without regard to case, a name before the
// longer ones it starts, names that differ only in case in byte order.
bool ListedBefore(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return lower(a[i]) < lower(b[i]);
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

// A folder of every kind of entry, some of which get no button, over three pages: each page,
// whether reached from the last in the same run or in a run of its own, holds the entries that
// get buttons in their order and of their kinds, and its first entry is the one the pages
// before it lead to.
TEST(GeneratedScreen, PagesOfMixedEntriesStartWhereTheEntriesBeforeThemEnd) {
  harness::TempDir tree;
  const std::string dos = harness::DosPathOf(tree.path());
  ASSERT_LT(dos.size() + 21, kFileNameMax) << "the test folder's path is too long for this test";
  struct Want {
    std::string name, typeKey;
    int colour;
  };
  std::vector<Want> want;
  MakeFile(tree / ".program", "#!/bin/sh\n", true);
  for (int i = 0; i < 150; ++i) {
    const std::string n = (i % 3 ? "Entry-" : "entry-") + std::to_string(1000 + i * 37 % 150);
    const std::string path = tree / n;
    switch (i % 10) {
      case 0:
        fs::create_directory(path);
        want.push_back({n, "directorybutton", 14});
        break;
      case 1:
        MakeFile(path, "#!/bin/sh\n", true);
        want.push_back({n, "program", 10});
        break;
      case 2:
        fs::create_symlink(tree.path(), path);
        want.push_back({n, "directorybutton", 14});
        break;
      case 3:
        fs::create_symlink(tree / ".program", path);
        want.push_back({n, "program", 10});
        break;
      case 4:
        fs::create_symlink(tree / "nothing", path);  // leads nowhere: no button
        break;
      case 5:
        MakeFile(path + ".BAT");
        want.push_back({n + ".BAT", "program", 10});
        break;
      case 6:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        want.push_back({n, "editfile", 7});
        break;
      case 7:
        MakeFile(tree / ("." + n));  // hidden: no button
        break;
      case 8:
        MakeFile(path + std::string(kFileNameMax, 'x'));  // too long for a button
        break;
      default:
        MakeFile(path);
        want.push_back({n, "editfile", 7});
        break;
    }
  }
  std::sort(want.begin(), want.end(),
            [](const Want& a, const Want& b) { return ListedBefore(a.name, b.name); });
  ASSERT_EQ(want.size(), 105u);

  // The page starting at entry `first` as the last run left it.
  auto expectPage = [&](const Program& p, size_t first, const std::string& how) {
    SCOPED_TRACE(how + ", the page from entry " + std::to_string(first));
    const std::string screen = p.File("tmp.dat");
    ExpectEntry(fixtures::Slot(screen, 7),
                {7, "..", "directorybutton", 14, DirectoryBelow(dos, "..")});
    for (int k = 8; k <= 47; ++k) {
      const size_t i = first + static_cast<size_t>(k - 8);
      if (i >= want.size()) {
        EXPECT_EQ(fixtures::Slot(screen, k).TypeKey, "") << "slot " << k;
        continue;
      }
      ExpectEntry(fixtures::Slot(screen, k),
                  {k, want[i].name, want[i].typeKey, want[i].colour, dos + "\\" + want[i].name});
    }
    const ButtonRecord more = fixtures::Slot(screen, 48);
    EXPECT_EQ(more.TypeKey, kNextPageKey);
    EXPECT_EQ(more.Params, std::to_string(first + 40 < want.size() ? first + 40 : 0));
  };

  Program p(WithStandard({FolderButton(dos)}));
  std::string script = kFolderButton;
  for (size_t page = 0; page <= 3; ++page) {
    fs::remove(p.dir / "lastscrn.tmp");
    auto r = p.Run(script);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    expectPage(p, page == 3 ? 0 : 40 * page, "in one run");
    script += ClickSlot(48);
  }
  for (size_t page = 1; page <= 3; ++page) {
    StartOnGeneratedScreen(p);
    auto r = p.Run(ClickSlot(48));
    EXPECT_EQ(r.exitCode, 98) << r.err;
    expectPage(p, page == 3 ? 0 : 40 * page, "run by run");
  }
  // The first name starting with "E" in upper case is on the first page; a digit starts none.
  StartOnGeneratedScreen(p);
  auto r = p.Run(ClickSlot(48) + "key E\nwait 60\n");
  EXPECT_EQ(r.exitCode, 98) << r.err;
  expectPage(p, 0, "the letter E");
}

// A user who may read a folder's names but not search it (no x for them) can look at none of
// its entries, and a search finds none there: the screen holds only the way up, although the
// folder tells the type of every name. Run as an unprivileged user when the tests run as root.
TEST(GeneratedScreen, AFolderThatCanBeReadButNotSearchedShowsNoEntries) {
  const bool asRoot = geteuid() == 0;
  const char setpriv[] = "/usr/bin/setpriv";
  if (asRoot && access(setpriv, X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
  harness::TempDir top;
  const std::string data = top / "data", locked = top / "locked";
  fs::create_directory(data);
  fs::create_directory(locked);
  fs::create_directory(locked + "/sub");
  MakeFile(locked + "/file.txt");
  fixtures::WriteLoopBatchFiles(data);
  harness::WriteFile(
      data + "/startup.dat",
      fixtures::ScreenFile(WithStandard({FolderButton(harness::DosPathOf(locked))})));
  const std::string script = data + "/input.script";
  harness::WriteFile(script, kFolderButton);
  const uid_t nobody = 65534;
  if (asRoot) {
    for (const auto& e : fs::recursive_directory_iterator(data))
      ASSERT_EQ(lchown(e.path().c_str(), nobody, nobody), 0) << e.path();
    ASSERT_EQ(chown(data.c_str(), nobody, nobody), 0);
    ASSERT_EQ(chown(top.path().c_str(), nobody, nobody), 0);
  }
  // Its names may be read by everyone, its entries reached by its owner alone.
  ASSERT_EQ(chmod(locked.c_str(), asRoot ? 0744 : 0644), 0);
  const std::vector<std::string> env = {"ZORPLEX_SCRIPT=" + script};
  const harness::RunResult r =
      asRoot ? harness::Run(setpriv,
                            {"--reuid=65534", "--regid=65534", "--clear-groups", ZORPLEX1_PATH},
                            data, env)
             : harness::Run(ZORPLEX1_PATH, {}, data, env);
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  const std::string screen = harness::ReadFile(data + "/tmp.dat");
  ASSERT_EQ(screen.size(), kRecordBytes * kSlotCount);
  EXPECT_EQ(fixtures::Slot(screen, 7).Text, "..");
  for (int k = 8; k <= kSlotCount; ++k)
    EXPECT_EQ(fixtures::Slot(screen, k).TypeKey, "") << "slot " << k;
}
