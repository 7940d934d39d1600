// The drive, directory and file pickers on the real program, reached as a user reaches them:
// the change menu's "Button type", then "Program". The fixture folders are walked to from
// the root of drive C:.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editing/editing_support.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "ui/picker_support.h"

using editing_test::ChangeMenuItem;
using editing_test::ClickChangeBox;
using editing_test::Program;
using editing_test::Snap;
using editing_test::WithStandard;
using picker_test::ChooseDirectory;
using picker_test::ChooseFile;
using picker_test::MenuItem;
using picker_test::MenuTitle;
using picker_test::PickerTree;
using picker_test::ShowsMenu;
using picker_test::WalkTo;
namespace fs = std::filesystem;

namespace {

// The title is the first line ShowsMenu compares, but it is not an item. MenuItem(n, k) stands for
// item k of a menu of n items, counted from the line under the title.
const char* const kDriveTitle = "Run a program on drive...";
const char* const kDirectoryTitle = "Run a program in which directory ?";
const char* const kFileTitle = "Run what program ?";

// The button each test changes. Its type and file name are what a cancelled choice must leave, and
// ExpectUnchanged and ExpectProgram read it back from slot 6.
ButtonRecord Target() {
  return fixtures::Button("noaction", 400, 600, 600, 700, "Target", 7, 0, "target.txt");
}

// From the screen to the drive list of a program button.
std::string ToDriveList() {
  // Each test's script begins here, so its next click is aimed at the four items Cancel, A:, B:
  // and C:; MenuItem(4, 4) picks C:.
  return ClickChangeBox(Target()) + ChangeMenuItem(ChangeItem::ButtonType) +
         editing_test::TypeMenuItem(ButtonTypeItem::Program);
}
// The parameter menu's "None", then the change menu's "Done".
const std::string kNoParamsDone =
    editing_test::ParameterMenuItem(ParameterItem::None) + ChangeMenuItem(ChangeItem::Done);
// A finished choice leads through the parameter menu and needs kNoParamsDone; a cancelled one is
// back in the change menu at once and needs this. The wrong one would aim its clicks at a menu
// that is not there.
const std::string kDone = ChangeMenuItem(ChangeItem::Done);

// Gives the title, then the items in order: the path is item 1 and chooses this folder, Parent is
// 2, More.. 3, Cancel 4, and names begin at 5. A page with three names therefore has seven items.
std::vector<std::string> DirectoryLines(const std::string& path,
                                        const std::vector<std::string>& names) {
  std::vector<std::string> lines = {kDirectoryTitle, path, "Parent", "More..", "Cancel"};
  lines.insert(lines.end(), names.begin(), names.end());
  return lines;
}

// Here More.. is item 1, Cancel 2 and the first file 3, so a page of 18 files has 20 items.
std::vector<std::string> FileLines(const std::vector<std::string>& names) {
  std::vector<std::string> lines = {kFileTitle, "More..", "Cancel"};
  lines.insert(lines.end(), names.begin(), names.end());
  return lines;
}

// Pads to two digits so that text order is number order up to 99: s09 comes before s10. Gives no
// names when first is above last.
std::vector<std::string> Numbered(const std::string& prefix, int first, int last) {
  std::vector<std::string> names;
  for (int i = first; i <= last; ++i)
    names.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i));
  return names;
}

// The record of the target button after the run: a cancelled choice leaves it as it was.
void ExpectUnchanged(const Program& p) {
  // ASSERT leaves this helper only; the calling test goes on.
  ASSERT_TRUE(harness::Exists(p.dir / "startup.da2")) << "the change menu's Done saved the screen";
  ButtonRecord b = p.Slot(6);
  EXPECT_EQ(b.TypeKey, "noaction");
  EXPECT_EQ(b.FileName, "target.txt");
}

void ExpectProgram(const Program& p, const std::string& fileName) {
  ButtonRecord b = p.Slot(6);
  EXPECT_EQ(b.TypeKey, "program");
  EXPECT_EQ(b.FileName, fileName);
}

}  // namespace

TEST(FilePickers, TheDriveListOffersCancelABAndTheDrivesUpToTheLast) {
  // Drive C: is the only drive of the file services.
  const std::string drives = "drives.png";
  struct Case {
    const char* what;
    std::string choice;
  } cases[] = {
      {"Cancel", MenuItem(4, 1)},
      {"a click on the title", MenuTitle(4)},
      {"a click beside the menu", editing_test::ClickV(100, 500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p(WithStandard({Target()}));
    auto r = p.Run(ToDriveList() + Snap(p.Snap(drives)) + c.choice + kDone);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    EXPECT_TRUE(
        ShowsMenu(harness::LoadPng(p.Snap(drives)), {kDriveTitle, "Cancel", "A:", "B:", "C:"}));
    ExpectUnchanged(p);
  }
}

TEST(FilePickers, ADriveThatDoesNotExistListsNothing) {
  Program p(WithStandard({Target()}));
  const std::string dirs = p.Snap("dirs.png"), files = p.Snap("files.png");
  // Picks A:, chooses its root by item 1, then takes Cancel, item 2 of a file list with no names.
  // Both menus must still open for a drive that has nothing.
  auto r = p.Run(ToDriveList() + MenuItem(4, 2) + Snap(dirs) + MenuItem(4, 1) + Snap(files) +
                 MenuItem(2, 2) + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(dirs), DirectoryLines("A:", {})));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(files), FileLines({})));
  ExpectUnchanged(p);
}

TEST(FilePickers, TheDirectoryListStartsAtTheRootAndPagesThroughIt) {
  // The root lists only the way to the tree, whatever else is made there meanwhile.
  PickerTree tree;
  Program p(WithStandard({Target()}));
  auto pages = picker_test::DirectoryPages("C:");
  ASSERT_GE(pages.size(), 1u);
  std::string script = ToDriveList() + MenuItem(4, 4);
  // Every page, then the first again.
  for (size_t i = 0; i <= pages.size(); ++i) {
    const auto& page = pages[i % pages.size()];
    script += Snap(p.Snap("page" + std::to_string(i) + ".png"));
    // More.. is item 3, below it Cancel and this page's names. The last round clicks it on the
    // first page again, so the run ends on page 1 % size, the second page or the sole one, and the
    // Cancel after the loop must count that page's items.
    script += MenuItem(4 + static_cast<int>(page.size()), 3);
  }
  auto r =
      p.Run(script + MenuItem(4 + static_cast<int>(pages[1 % pages.size()].size()), 4) + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  for (size_t i = 0; i <= pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i));
    EXPECT_TRUE(ShowsMenu(harness::LoadPng(p.Snap("page" + std::to_string(i) + ".png")),
                          DirectoryLines("C:", pages[i % pages.size()])));
  }
  ExpectUnchanged(p);
}

TEST(FilePickers, TheDirectoryListHoldsOnlySubdirectories) {
  PickerTree tree;
  // The hidden .hid must not be listed, nor the name with a backslash, which a DOS path takes as a
  // separator. The file d0file below must be missing too.
  for (const char* d : {"mix/d1", "mix/D2", "mix/zeta", "mix/.hid", "mix/back\\slash"})
    tree.Folder(d);
  tree.File("mix/d0file");
  tree.File("mix/D2/tool");
  Program p(WithStandard({Target()}));
  const std::string mix = p.Snap("mix.png"), d2 = p.Snap("d2.png");
  // Four fixed items and three names make seven, and item 6 is the second name, D2. That folder
  // has no subfolders, so its menu has four items and item 1 chooses it.
  auto r = p.Run(ToDriveList() + WalkTo(tree.Dos("mix")) + Snap(mix) + MenuItem(7, 6) + Snap(d2) +
                 MenuItem(4, 1) + ChooseFile(tree.Dos("mix/D2"), "tool") + kNoParamsDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  // The order ignores case: by byte value D2 would come before d1.
  EXPECT_TRUE(
      ShowsMenu(harness::LoadPng(mix), DirectoryLines(tree.Dos("mix"), {"d1", "D2", "zeta"})));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(d2), DirectoryLines(tree.Dos("mix\\D2"), {})));
  ExpectProgram(p, tree.Dos("mix\\D2\\tool"));
}

TEST(FilePickers, SeventeenSubdirectoriesMakeTwoPagesAndATitleClickKeepsThePage) {
  PickerTree tree;
  for (const std::string& d : Numbered("s", 1, 17)) tree.Folder("many/" + d);
  tree.File("many/s17/p");
  Program p(WithStandard({Target()}));
  const std::string first = p.Snap("first.png"), second = p.Snap("second.png"),
                    again = p.Snap("again.png"), wrapped = p.Snap("wrapped.png");
  // The first page has 4 + 16 = 20 items. More.. leads to s17 alone, 5 items, and from there back
  // to the first page. The title click must leave the second page up, or the next MenuItem(5, 3)
  // would be aimed at a menu of the wrong size. At the end s17 is entered as item 5 and chosen as
  // item 1, and p is item 3 of its files.
  auto r =
      p.Run(ToDriveList() + WalkTo(tree.Dos("many")) + Snap(first) + MenuItem(20, 3) +
            Snap(second) + MenuTitle(5) + Snap(again) + MenuItem(5, 3) + Snap(wrapped) +
            MenuItem(20, 3) + MenuItem(5, 5) + MenuItem(4, 1) + MenuItem(3, 3) + kNoParamsDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  const std::string many = tree.Dos("many");
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(first), DirectoryLines(many, Numbered("s", 1, 16))));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(second), DirectoryLines(many, {"s17"})));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(again), DirectoryLines(many, {"s17"})));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(wrapped), DirectoryLines(many, Numbered("s", 1, 16))));
  ExpectProgram(p, tree.Dos("many\\s17\\p"));
}

TEST(FilePickers, ParentWalksUpToTheRootWhichIsItsOwnParent) {
  PickerTree tree;
  tree.Folder("a/b");
  tree.File("a/tool");
  {
    Program p(WithStandard({Target()}));
    const std::string b = p.Snap("b.png"), a = p.Snap("a.png");
    // The folder b is empty, so Parent is item 2 of 4. The list of a then holds b, which makes 5
    // items, and item 1 chooses a.
    auto r = p.Run(ToDriveList() + WalkTo(tree.Dos("a/b")) + Snap(b) + MenuItem(4, 2) + Snap(a) +
                   MenuItem(5, 1) + ChooseFile(tree.Dos("a"), "tool") + kNoParamsDone);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    EXPECT_TRUE(ShowsMenu(harness::LoadPng(b), DirectoryLines(tree.Dos("a\\b"), {})));
    EXPECT_TRUE(ShowsMenu(harness::LoadPng(a), DirectoryLines(tree.Dos("a"), {"b"})));
    ExpectProgram(p, tree.Dos("a\\tool"));
  }
  // Up from C:\...\a\b, one "Parent" a folder, to C:\, which stays C:\.
  std::string path = tree.Dos("a\\b");
  std::string script = ToDriveList() + WalkTo(path);
  while (path.size() > 3) {
    script += MenuItem(4 + static_cast<int>(picker_test::DirectoryPages(path)[0].size()), 2);
    path = path.substr(0, path.find_last_of('\\'));
    if (path.size() == 2) path += '\\';
  }
  const auto rootPage = picker_test::DirectoryPages("C:\\")[0];
  const int rootItems = 4 + static_cast<int>(rootPage.size());
  const auto rootFiles = picker_test::FilePages("C:\\*.*")[0];
  Program p(WithStandard({Target()}));
  const std::string root = p.Snap("root.png"), still = p.Snap("still.png"),
                    files = p.Snap("files.png");
  // Parent at the root must show the same page again, so the one item count serves both clicks.
  script +=
      Snap(root) + MenuItem(rootItems, 2) + Snap(still) + MenuItem(rootItems, 1) + Snap(files);
  // The root of the host may hold no file to choose.
  script += rootFiles.empty() ? MenuItem(2, 2) + kDone
                              : MenuItem(2 + static_cast<int>(rootFiles.size()), 3) + kNoParamsDone;
  auto r = p.Run(script);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  // Reached by Parent, the root is shown as C:\, while the list opened from the drive menu shows
  // C: alone.
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(root), DirectoryLines("C:\\", rootPage)));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(still), DirectoryLines("C:\\", rootPage)));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(files), FileLines(rootFiles)));
  if (rootFiles.empty())
    ExpectUnchanged(p);
  else
    ExpectProgram(p, "C:\\" + rootFiles[0]);
}

TEST(FilePickers, ChoosingTheDriveItselfGivesAProgramInTheRootWithOneBackslash) {
  const auto rootFiles = picker_test::FilePages("C:\\*.*")[0];
  if (rootFiles.empty()) GTEST_SKIP() << "the root of this machine holds no file";
  Program p(WithStandard({Target()}));
  auto r = p.Run(ToDriveList() + ChooseDirectory("C:\\") +
                 MenuItem(2 + static_cast<int>(rootFiles.size()), 3) + kNoParamsDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ExpectProgram(p, "C:\\" + rootFiles[0]);
}

TEST(FilePickers, EighteenFilesFillAPageThenComesAnEmptyPageThenTheFirstAgain) {
  PickerTree tree;
  for (const std::string& f : Numbered("f", 1, 18)) tree.File("full/" + f);
  // None of these three may be listed: one is a folder, one is hidden and one has a backslash in
  // its name. One name more would land on the page expected to be empty.
  tree.Folder("full/sub");
  tree.File("full/.hidden");
  tree.File("full/back\\slash");
  Program p(WithStandard({Target()}));
  const std::string first = p.Snap("first.png"), empty = p.Snap("empty.png"),
                    again = p.Snap("again.png"), title = p.Snap("title.png");
  // A full page has 2 + 18 = 20 items. More.. gives a page of 2 items without names, and More..
  // there returns to the first. Item 20 is the last file, f18.
  auto r = p.Run(ToDriveList() + ChooseDirectory(tree.Dos("full")) + Snap(first) + MenuItem(20, 1) +
                 Snap(empty) + MenuItem(2, 1) + Snap(again) + MenuTitle(20) + Snap(title) +
                 MenuItem(20, 20) + kNoParamsDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(first), FileLines(Numbered("f", 1, 18))));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(empty), FileLines({})));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(again), FileLines(Numbered("f", 1, 18))));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(title), FileLines(Numbered("f", 1, 18))));
  ExpectProgram(p, tree.Dos("full\\f18"));
}

TEST(FilePickers, NineteenFilesMakeTwoPagesAndATitleClickKeepsTheSecond) {
  PickerTree tree;
  for (const std::string& f : Numbered("f", 1, 19)) tree.File("more/" + f);
  Program p(WithStandard({Target()}));
  const std::string second = p.Snap("second.png"), title = p.Snap("title.png");
  // The second page holds f19 alone, so it has 2 + 1 = 3 items and f19 is item 3. This last click
  // counts on the title click having kept the page.
  auto r = p.Run(ToDriveList() + ChooseDirectory(tree.Dos("more")) + MenuItem(20, 1) +
                 Snap(second) + MenuTitle(3) + Snap(title) + MenuItem(3, 3) + kNoParamsDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(second), FileLines({"f19"})));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(title), FileLines({"f19"})));
  ExpectProgram(p, tree.Dos("more\\f19"));
}

TEST(FilePickers, AMaskThatMatchesNothingShowsOnlyMoreAndCancel) {
  PickerTree tree;
  tree.Folder("none/sub");
  tree.File("none/.hidden");
  Program p(WithStandard({Target()}));
  const std::string first = p.Snap("first.png"), again = p.Snap("again.png");
  // More.. on an empty list comes back to the same two items, so Cancel stays item 2.
  auto r = p.Run(ToDriveList() + ChooseDirectory(tree.Dos("none")) + Snap(first) + MenuItem(2, 1) +
                 Snap(again) + MenuItem(2, 2) + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(first), FileLines({})));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(again), FileLines({})));
  ExpectUnchanged(p);
}

// The folder one holds a file and no subfolder: its directory list has four items with Cancel
// last, its file list three with Cancel second. Either Cancel must end the whole choice, as kDone
// follows straight away.
TEST(FilePickers, CancelInTheDirectoryOrFileListKeepsTheButton) {
  PickerTree tree;
  tree.File("one/tool");
  struct Case {
    const char* what;
    std::string script;
  } cases[] = {
      {"directory list", WalkTo(tree.Dos("one")) + MenuItem(4, 4)},
      {"file list", ChooseDirectory(tree.Dos("one")) + MenuItem(3, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p(WithStandard({Target()}));
    auto r = p.Run(ToDriveList() + c.script + kDone);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    ExpectUnchanged(p);
  }
}

TEST(FilePickers, ALongNameIsShortenedOnTheScreenAndReturnedWhole) {
  PickerTree tree;
  const std::string name = std::string(40, 'W') + std::string(40, 'M');
  const std::string folder = std::string(60, 'A') + std::string(60, 'B');
  tree.File("long/" + name);
  tree.Folder("long/" + folder);
  Program p(WithStandard({Target()}));
  const std::string dirs = p.Snap("dirs.png"), files = p.Snap("files.png"),
                    inside = p.Snap("inside.png");
  // The long folder is item 5 of 5, and opening it puts its whole path in item 1. Parent goes back
  // up, item 1 chooses the folder long, and the file is item 3 of 3.
  auto r =
      p.Run(ToDriveList() + WalkTo(tree.Dos("long")) + Snap(dirs) + MenuItem(5, 5) + Snap(inside) +
            MenuItem(4, 2) + MenuItem(5, 1) + Snap(files) + MenuItem(3, 3) + kNoParamsDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  for (const std::string& shot : {dirs, inside, files}) {
    SCOPED_TRACE(shot);
    int left = 0, right = 0;
    ASSERT_TRUE(picker_test::MenuFaceSpan(harness::LoadPng(shot), left, right));
    EXPECT_GT(left, 0);
    EXPECT_LT(right, 632) << "the face and its shadow stay on the screen";
  }
  // The field keeps the first 127 characters of the path, well past where the line's ".."
  // would stand.
  ExpectProgram(p, tree.Dos("long/" + name).substr(0, 127));

  // A folder chosen by its shortened line is entered by its whole name.
  tree.File("long/" + folder + "/p");
  Program q(WithStandard({Target()}));
  // The folder's 120 letters and the path before them already pass 127 characters, so the expected
  // name ends inside the folder's own.
  r = q.Run(ToDriveList() + WalkTo(tree.Dos("long")) + MenuItem(5, 5) + MenuItem(4, 1) +
            MenuItem(3, 3) + kNoParamsDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ExpectProgram(q, tree.Dos("long/" + folder + "/p").substr(0, 127));
}

TEST(FilePickers, NamesAreShownInTheCodePageAndReturnedAsTheyAre) {
  PickerTree tree;
  // The stroked font draws a character it lacks as a blank: one blank for each character,
  // not one for each byte of it.
  tree.File("utf/r\xc3\xa9sum\xc3\xa9 1");
  Program p(WithStandard({Target()}));
  const std::string files = p.Snap("files.png");
  auto r = p.Run(ToDriveList() + ChooseDirectory(tree.Dos("utf")) + Snap(files) + MenuItem(3, 3) +
                 kNoParamsDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  // The UTF-8 bytes C3 A9 become the one byte 82 of code page 850 on the screen, while the record
  // keeps the UTF-8 bytes. The space before the 1 also ends the hex escape, which would otherwise
  // take the digit in.
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(files), FileLines({"r\x82sum\x82 1"})));
  ExpectProgram(p, tree.Dos("utf\\r\xc3\xa9sum\xc3\xa9 1"));
}

TEST(FilePickers, AFolderThatCannotBeReadShowsAnEmptyList) {
  PickerTree tree;
  tree.Folder("locked/inner");
  tree.File("locked/tool");
  ASSERT_EQ(chmod((tree / "locked").c_str(), 0), 0);
  // Declared after tree, so it is destroyed first: the folder gets its permissions back before
  // tree goes, also when an ASSERT or the skip below leaves the test early.
  struct Unlock {
    std::string path;
    ~Unlock() { chmod(path.c_str(), 0755); }
  } unlock{tree / "locked"};

  Program p(WithStandard({Target()}));
  const std::string dirs = p.Snap("dirs.png"), more = p.Snap("more.png"),
                    files = p.Snap("files.png");
  // The lists of the locked folder hold no names, so they have 4 and 2 items. More.. is tried in
  // both before Cancel ends the file list.
  const std::string script = ToDriveList() + WalkTo(tree.Dos()) +
                             picker_test::OpenSubdirectory(tree.Dos(), "locked") + Snap(dirs) +
                             MenuItem(4, 3) + Snap(more) + MenuItem(4, 1) + Snap(files) +
                             MenuItem(2, 1) + MenuItem(2, 2) + kDone;
  harness::RunResult r;
  if (geteuid() == 0) {
    // Permissions do not hold back root: the program runs as nobody.
    if (!harness::Exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    // The data folder is nobody's own, as the shell asks of a data folder.
    harness::WriteFile(p.dir / "input.script", script);
    ASSERT_EQ(chown(p.dir.path().c_str(), 65534, 65534), 0);
    // The script was written before this loop, so it is handed over with the other entries. lchown
    // changes a link itself, not what it points to.
    for (const auto& e : std::filesystem::directory_iterator(p.dir.path()))
      ASSERT_EQ(lchown(e.path().c_str(), 65534, 65534), 0);
    r = harness::Run("/usr/bin/setpriv",
                     {"--reuid=65534", "--regid=65534", "--clear-groups", ZORPLEX1_PATH},
                     p.dir.path(), {"ZORPLEX_SCRIPT=" + p.dir / "input.script"});
  } else {
    r = p.Run(script);
  }
  EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
  const std::string locked = tree.Dos("locked");
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(dirs), DirectoryLines(locked, {})));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(more), DirectoryLines(locked, {})));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(files), FileLines({})));
  ExpectUnchanged(p);
}

TEST(FilePickers, ALetterShowsTheFirstPageHoldingANameThatStartsWithIt) {
  PickerTree tree;
  for (const std::string& d : Numbered("a", 1, 20)) tree.Folder("jump/" + d);
  for (const std::string& d : Numbered("m", 1, 20)) tree.Folder("jump/" + d);
  for (const std::string& f : Numbered("f", 1, 20)) tree.File("jump/" + f);
  for (const std::string& f : Numbered("p", 1, 20)) tree.File("jump/" + f);
  Program p(WithStandard({Target()}));
  const std::string m = p.Snap("m.png"), a = p.Snap("a.png"), q = p.Snap("q.png"),
                    files = p.Snap("files.png");
  // The folders fill pages a01..a16, then a17..a20 with m01..m12, then the rest. After q the first
  // page is still up, so item 1 of 20 chooses jump. The second page of files holds f19, f20 and
  // p01..p16, which makes p01 item 5.
  const std::string jump = tree.Dos("jump");
  // Letters a second apart each begin a name of their own.
  auto r = p.Run(ToDriveList() + WalkTo(jump) + "key m\nwait 1100\n" + Snap(m) +
                 "key A\nwait 1100\n" + Snap(a) + "key q\nwait 1100\n" + Snap(q) + MenuItem(20, 1) +
                 "key P\nwait 60\n" + Snap(files) + MenuItem(20, 5) + kNoParamsDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  std::vector<std::string> second = Numbered("a", 17, 20);
  for (const std::string& d : Numbered("m", 1, 12)) second.push_back(d);
  // The first name that starts with the letter is marked, m01 after a17..a20.
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(m), DirectoryLines(jump, second), 9));
  // A capital A finds a01, the first item after the four fixed ones.
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(a), DirectoryLines(jump, Numbered("a", 1, 16)), 5));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(q), DirectoryLines(jump, Numbered("a", 1, 16))))
      << "no name starts with q: the page stays";
  const std::string beeps = p.File("input.script.beeps");
  // The line is 12 characters long. Its first occurrence must be the file's last 12 characters, so
  // it stands there once: the letters that found a name made no such beep.
  EXPECT_EQ(beeps.find("beep 440 60\n"), beeps.size() - 12) << "one short beep says so: " << beeps;
  std::vector<std::string> secondFiles = {"f19", "f20"};
  for (const std::string& f : Numbered("p", 1, 16)) secondFiles.push_back(f);
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(files), FileLines(secondFiles), 5));
  ExpectProgram(p, jump + "\\p01");
}

TEST(FilePickers, FoldersMadeBesideTheWayMeanwhileMoveNothing) {
  PickerTree tree;
  tree.File("deep/inner/tool");
  const std::string script = ToDriveList() + ChooseDirectory(tree.Dos("deep/inner")) +
                             ChooseFile(tree.Dos("deep/inner"), "tool") + kNoParamsDone;
  // After the clicks are planned, other programs make folders that sort before the way, in
  // the folder above the tree.
  const fs::path above = fs::path(tree.path()).parent_path();
  std::vector<fs::path> made;
  // Twenty is more than the 16 names of a page, so if these folders were listed they would fill
  // the first one. The process number keeps the names of test runs side by side apart.
  for (int i = 0; i < 20; ++i)
    made.push_back(above / ("0-beside-" + std::to_string(getpid()) + "-" + std::to_string(i)));
  for (const fs::path& d : made) fs::create_directory(d);
  Program p(WithStandard({Target()}));
  auto r = p.Run(script);
  // Removed before the results are checked, so a failed check leaves none behind.
  for (const fs::path& d : made) fs::remove(d);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ExpectProgram(p, tree.Dos("deep\\inner\\tool"));
}

TEST(FilePickers, LettersTypedQuicklyJumpToTheFirstNameStartingWithThemAll) {
  struct Case {
    const char* what;
    std::string typed;
    int items, item;  // the menu's items after the jump, and the one to click (0: none)
    // The file the record must name. For pa1 it is pa10, as pa01 differs at its third character.
    // In the last case page 1 stays up, where item 5 is pa03.
    const char* chosen;
  } cases[] = {
      // Page 1 holds pa01..pa18; page 2 pa19, pa20, pb01...
      {"p and b at once", "key pb\nwait 60\n", 7, 5, "pb01"},
      {"p and b quickly", "key p\nwait 300\nkey b\nwait 60\n", 7, 5, "pb01"},
      // The name found is marked: Enter chooses it.
      {"p, b, Enter", "key pb\nwait 60\ncode 13\nwait 60\n", 0, 0, "pb01"},
      {"pa1, Enter", "key pa1\nwait 60\ncode 13\nwait 60\n", 0, 0, "pa10"},
      // A pause between them makes b a name of its own, which nothing starts with.
      {"p, a pause, b", "key p\nwait 1100\nkey b\nwait 60\n", 20, 5, "pa03"},
  };
  for (const Case& c : cases) {
    PickerTree tree;
    for (const std::string& f : Numbered("pa", 1, 20)) tree.File("typed/" + f);
    for (const std::string& f : Numbered("pb", 1, 3)) tree.File("typed/" + f);
    Program p(WithStandard({Target()}));
    const std::string dir = tree.Dos("typed");
    // Item 1 of 4 chooses the folder, which has no subfolders. Page 2 has five names, so 7 items,
    // and pb01 is item 5. Where items is 0, Enter has already chosen the file, and a click meant
    // for the list would reach the parameter menu.
    auto r = p.Run(ToDriveList() + WalkTo(dir) + MenuItem(4, 1) + c.typed +
                   (c.items > 0 ? MenuItem(c.items, c.item) : "") + kNoParamsDone);
    EXPECT_EQ(r.exitCode, 98) << c.what << r.err;
    ExpectProgram(p, dir + "\\" + c.chosen);
  }
}
