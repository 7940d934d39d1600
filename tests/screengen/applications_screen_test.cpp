// Screens of the desktop's applications on desktops made for the test, through the real
// program: which entries get buttons in which slots, the icons painted on their faces and kept
// in the data folder, paging, and what a click on an application does.

#include "screengen/applications_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "editing/editing_support.h"
#include "support/desktop_fixture.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/shots.h"

namespace fs = std::filesystem;
using desktop_fixture::Desktop;
using desktop_fixture::Rgba;
using editing_test::ClickV;
using editing_test::WithStandard;
using fixtures::Button;

namespace {

constexpr Rgba kRed = {0xAA, 0, 0, 255};
constexpr Rgba kGreen = {0, 0xAA, 0, 255};
constexpr Rgba kBlue = {0, 0, 0xAA, 255};
constexpr Rgba kMagenta = {0xAA, 0, 0xAA, 255};
constexpr Rgba kClear = {0, 0, 0, 0};

// A square icon of the colour with its left third and its top row transparent.
Rgba WithClearLeft(Rgba c, int x, int y, int size) { return x < size / 3 || y == 0 ? kClear : c; }

// The test's desktop: entries a menu shows and entries it hides, in three main categories
// and none, with icons as PNG at several sizes, as SVG only, with transparency, and missing.
struct Fixture {
  harness::TempDir root;
  Desktop desk{root.path()};
  std::string marker = root / "started";
  std::string termMarker = root / "terminal-ran";

  Fixture() {
    desk.Entry("editor.desktop",
               "Name=Editor\nName[de]=Schreiber\nIcon=editor\nCategories=Utility;Development;\n"
               "Exec=/bin/sh -c \"echo started >> " +
                   marker + "\" %F\n");
    // Shadowed by the user's entry of the same id.
    desk.Entry("editor.desktop", "Name=Old Editor\nExec=/bin/true\nCategories=Office;\n", true);
    desk.Entry("chess.desktop", "Name=Chess\nIcon=chess\nCategories=Game;\nExec=/bin/true\n");
    desk.Entry(
        "nodisplay.desktop",
        "Name=Nodisplay\nNoDisplay=true\nCategories=Game;\nExec=/bin/sh -c \"echo unlisted >> " +
            marker + "\"\n");
    desk.Entry("hidden.desktop", "Name=Hidden\nHidden=true\nCategories=Game;\nExec=true\n");
    desk.Entry("elsewhere.desktop",
               "Name=Elsewhere\nOnlyShowIn=OtherDesk;\nCategories=Game;\nExec=true\n");
    desk.Entry("notshown.desktop",
               "Name=Notshown\nNotShowIn=TestDesk;\nCategories=Game;\nExec=true\n");
    desk.Entry("tryexec.desktop",
               "Name=Tryexec\nTryExec=/nonexistent/zorplex-prog\n"
               "Categories=Game;\nExec=true\n");
    desk.Entry("desktool.desktop",
               "Name=Desk Tool\nOnlyShowIn=TestDesk;\nCategories=Utility;\nExec=/bin/true\n"
               "Icon=no-such-icon\n");
    desk.Entry("term.desktop",
               "Name=Term Tool\nTerminal=true\nCategories=Development;\n"
               "Exec=/bin/sh -c \"echo ran %c >> " +
                   termMarker + "\" %U\n");
    desk.Entry("plain.desktop", "Name=Plain\nExec=/bin/true\nIcon=" + (root / "plain.png") + "\n",
               true);

    // The 22-pixel icon is the one for the buttons' interior: the others have other colours.
    desktop_fixture::WriteSolidPng(desk.Icon("16x16/apps", "editor", ".png"), 16, 16, kRed);
    desktop_fixture::WriteRgbaPng(desk.Icon("22x22/apps", "editor", ".png"), 22, 22,
                                  [](int x, int y) { return WithClearLeft(kGreen, x, y, 22); });
    desktop_fixture::WriteSolidPng(desk.Icon("48x48/apps", "editor", ".png"), 48, 48, kBlue);
    harness::WriteFile(desk.Icon("scalable/apps", "chess", ".svg"),
                       "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
                       "<circle cx='24' cy='24' r='12' fill='#aa0000'/></svg>");
    desktop_fixture::WriteSolidPng(desk.Icon("22x22/categories", "applications-games", ".png"), 22,
                                   22, kMagenta);
    desktop_fixture::WriteRgbaPng(root / "plain.png", 40, 20,
                                  [](int x, int) { return x < 20 ? kBlue : kClear; });
  }
};

// A data folder whose first screen has a button of the kind at (300, 500)-(500, 600).
struct Shell {
  editing_test::Program p;
  explicit Shell(const std::string& category = "")
      : p(WithStandard({Button(kAppsKey, 300, 500, 500, 600, "Apps", 11, 0, category)})) {
    // No stars, which are drawn anew at every redraw: two pictures of a screen are the same.
    harness::WriteFile(p.dir / "startup.da2", fixtures::Settings(13, 10, false));
  }
  harness::RunResult Run(const Fixture& f, const std::string& script) {
    return Run(f.desk, script);
  }
  harness::RunResult Run(const Desktop& desk, const std::string& script) {
    std::error_code ec;
    fs::remove(p.dir / "input.script.run", ec);
    const std::string path = p.dir / "input.script";
    harness::WriteFile(path, script);
    std::vector<std::string> env = desk.Env();
    env.push_back("ZORPLEX_SCRIPT=" + path);
    return harness::Run(ZORPLEX1_PATH, {}, p.dir.path(), env);
  }
};
const std::string kOpen = ClickV(400, 550);
// A snapshot with the pointer out of the way, so that two of the same screen are the same.
std::string SnapAside(const std::string& path) { return "move 2 478\nsnap " + path + "\n"; }

std::string ClickSlot(int s) {
  return ClickV(160 * ((s - 1) % 6) + 20 + 60, 100 * ((s - 1) / 6) + 200 + 40);
}

struct Expected {
  int slot;
  std::string text, typeKey, fileName;
  bool icon;
};

void ExpectSlots(const std::string& screen, const std::vector<Expected>& want, int lastSlot) {
  for (const Expected& e : want) {
    SCOPED_TRACE("slot " + std::to_string(e.slot) + " " + e.text);
    ButtonRecord b = fixtures::Slot(screen, e.slot);
    EXPECT_EQ(b.Text, e.text);
    EXPECT_EQ(b.TypeKey, e.typeKey);
    EXPECT_EQ(b.FileName, e.fileName);
    EXPECT_EQ(!b.IconName.empty(), e.icon) << b.IconName;
    const int c = (e.slot - 1) % 6, r = (e.slot - 1) / 6;
    EXPECT_EQ((std::vector<int>{b.X1, b.Y1, b.X2, b.Y2}),
              (std::vector<int>{160 * c + 20, 100 * r + 200, 160 * c + 140, 100 * r + 250}));
  }
  EXPECT_EQ(fixtures::Slot(screen, lastSlot + 1).TypeKey, "") << "nothing after slot " << lastSlot;
}

// The colour numbers on the face of slot s, inside its bevel, counted.
std::map<int, int> FaceColours(const harness::Image& img, int s, int x1 = 0, int x2 = 120) {
  const int vx = 160 * ((s - 1) % 6) + 20, vy = 100 * ((s - 1) / 6) + 200;
  std::map<int, int> n;
  for (int y = harness::Sy(vy) + 3; y <= harness::Sy(vy + 50) - 3; ++y)
    for (int x = harness::Sx(vx + x1) + 3; x <= harness::Sx(vx + x2) - 3; ++x)
      ++n[harness::ColourIndex(img.at(x, y))];
  return n;
}

}  // namespace

TEST(ApplicationsScreen, CategoriesHoldingApplicationsGetButtonsInTheListsOrder) {
  Fixture f;
  Shell s;
  const std::string snap = s.p.Snap("categories.png");
  auto r = s.Run(f, kOpen + "snap " + snap + "\n");
  ASSERT_EQ(r.exitCode, 98) << r.out << r.err;
  EXPECT_EQ(s.p.File("lastscrn.tmp"), "startup.dat\r\n");
  const std::string screen = s.p.File("tmp.dat");
  ASSERT_EQ(screen.size(), kRecordBytes * kSlotCount);
  ButtonRecord first = fixtures::Slot(screen, 6);
  EXPECT_EQ(first.Text, "1st screen");
  EXPECT_EQ(first.FileName, "startup.dat");
  ExpectSlots(screen,
              {{7, "Programming", kAppsKey, "Development", false},
               {8, "Games", kAppsKey, "Game", true},
               {9, "Accessories", kAppsKey, "Utility", false},
               {10, "Other", kAppsKey, "Other", false}},
              10);
  // The category's icon is on the face, the label beside it.
  harness::Image img = harness::LoadPng(snap);
  // 21 x 21 pixels of the magenta icon at the left of the interior, none where no icon is.
  auto games = FaceColours(img, 8, 0, 40);
  EXPECT_GE(games[5], 18 * 18);
  EXPECT_EQ(FaceColours(img, 7, 0, 40)[5], 0);
}

TEST(ApplicationsScreen, ACategoryShowsItsApplicationsSortedByTheirNamesWithTheirIcons) {
  Fixture f;
  struct Case {
    std::string category;
    std::vector<Expected> apps;
  } cases[] = {
      // The localized name; the user's entry hides the system's one of the same id.
      {"Development",
       {{8, "Schreiber", kAppKey, "editor.desktop", true},
        {9, "Term Tool", kAppKey, "term.desktop", false}}},
      // Only for this desktop; an icon the theme lacks; the system's folder.
      {"Utility",
       {{8, "Desk Tool", kAppKey, "desktool.desktop", false},
        {9, "Schreiber", kAppKey, "editor.desktop", true}}},
      // NoDisplay, Hidden, OnlyShowIn and NotShowIn of another desktop, a missing TryExec:
      // none of them is shown.
      {"Game", {{8, "Chess", kAppKey, "chess.desktop", true}}},
      {"Other", {{8, "Plain", kAppKey, "plain.desktop", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    Shell s(c.category);
    auto r = s.Run(f, kOpen);
    ASSERT_EQ(r.exitCode, 98) << r.out << r.err;
    const std::string screen = s.p.File("tmp.dat");
    std::vector<Expected> want = {{7, "Categories", kAppsKey, "", false}};
    want.insert(want.end(), c.apps.begin(), c.apps.end());
    ExpectSlots(screen, want, 7 + static_cast<int>(c.apps.size()));
    EXPECT_EQ(fixtures::Slot(screen, 8).ButtonColor, 10);
  }
}

// The faces: the 22-pixel PNG of the three sizes, transparent where it is; the SVG drawn; an
// icon of another aspect fitted in; the button's colour wherever the icon is clear.
TEST(ApplicationsScreen, IconsArePaintedInThePaletteOverTheButtonsColour) {
  Fixture f;
  struct Case {
    std::string category;
    int colour, least;  // the icon's colour number and its fewest pixels
    std::vector<int> absent;
    int strays;  // pixels of other colours: the dithered edge of a smoothed shape
  } cases[] = {
      // Green, two thirds of 22 columns; neither the red 16- nor the blue 48-pixel one.
      {"Development", 2, 14 * 19, {4, 1}, 0},
      // The SVG's red disc, 10 pixels across; its smoothed edge mixes red and green.
      {"Game", 4, 60, {}, 40},
      // The left half of a 40 x 20 picture fitted into 21 x 21 pixels.
      {"Other", 1, 10 * 9, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    Shell s(c.category);
    const std::string snap = s.p.Snap(c.category + ".png");
    auto r = s.Run(f, kOpen + "snap " + snap + "\n");
    ASSERT_EQ(r.exitCode, 98) << r.out << r.err;
    harness::Image img = harness::LoadPng(snap);
    auto icon = FaceColours(img, 8, 0, 40);
    EXPECT_GE(icon[c.colour], c.least);
    for (int a : c.absent) EXPECT_EQ(icon[a], 0) << "colour " << a;
    // The face's own colour is all that is left of the icon's area besides the label.
    int other = 0;
    for (auto [colour, n] : icon)
      if (colour != c.colour && colour != 10 && colour != 0) other += n;
    EXPECT_LE(other, c.strays) << "stray colours";
    EXPECT_GE(icon[10], 30) << "the button's colour around the icon";
    // The interior's leftmost column, clear in every icon, is the button's colour.
    const int x = harness::Sx(180) + 2;
    for (int y = harness::Sy(300) + 3; y <= harness::Sy(350) - 3; ++y)
      EXPECT_EQ(harness::ColourIndex(img.at(x, y)), 10) << y;
    // The icon file is an ordinary one for the interior's block.
    ButtonRecord b = fixtures::Slot(s.p.File("tmp.dat"), 8);
    std::string bytes = s.p.File(b.IconName.substr(0, 4) + "/" + b.IconName.substr(5));
    const int w = harness::Sx(300) - 1 - (harness::Sx(180) + 1) + 1;
    const int h = harness::Sy(350) - 1 - (harness::Sy(300) + 1) + 1;
    EXPECT_EQ(bytes.size(), 4u + static_cast<size_t>(w) * h) << b.IconName;
    EXPECT_EQ(b.IconName.rfind("apps\\", 0), 0u);
    EXPECT_LE(b.IconName.size(), kIconNameMax);
  }
}

namespace {

struct FileState {
  ino_t inode = 0;
  int64_t mtime = 0;
  bool operator==(const FileState&) const = default;
};
FileState StateOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace

TEST(ApplicationsScreen, AnIconFileIsMadeAgainOnlyWhenTheEntryOrTheIconChanges) {
  Fixture f;
  Shell s("Development");
  auto open = [&](const std::string& snap) {
    auto r = s.Run(f, kOpen + "snap " + snap + "\n");
    EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
    ButtonRecord b = fixtures::Slot(s.p.File("tmp.dat"), 8);
    EXPECT_EQ(b.Text, "Schreiber");
    return s.p.dir / ("apps/" + b.IconName.substr(5));
  };
  const std::string icon = open(s.p.Snap("1.png"));
  const FileState made = StateOf(icon);
  ASSERT_NE(made.inode, 0u);
  EXPECT_EQ(open(s.p.Snap("2.png")), icon);
  EXPECT_EQ(StateOf(icon), made) << "an icon file still good is not written again";

  // A new picture under the same name: the icon on the face is the new one.
  desktop_fixture::WriteSolidPng(f.desk.Icon("22x22/apps", "editor", ".png"), 22, 22, kBlue);
  EXPECT_EQ(open(s.p.Snap("3.png")), icon);
  const FileState remade = StateOf(icon);
  EXPECT_NE(remade, made);
  auto face = FaceColours(harness::LoadPng(s.p.Snap("3.png")), 8, 0, 40);
  EXPECT_GE(face[1], 19 * 19);
  EXPECT_EQ(face[2], 0);

  // A changed entry: made again, though its picture is the same.
  harness::WriteFile(f.desk.EntryPath("editor.desktop"),
                     harness::ReadFile(f.desk.EntryPath("editor.desktop")) + "Comment=new\n");
  open(s.p.Snap("4.png"));
  EXPECT_NE(StateOf(icon), remade);
}

TEST(ApplicationsScreen, ACategoryTooBigForOneScreenIsPagedWithMore) {
  Fixture f;
  for (int i = 1; i <= 45; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "App %02d", i);
    f.desk.Entry("office" + std::to_string(i) + ".desktop",
                 std::string("Name=") + name + "\nCategories=Office;\nExec=/bin/true\n");
  }
  Shell s("Office");
  auto r =
      s.Run(f, kOpen + SnapAside(s.p.Snap("1.png")) + ClickSlot(48) + SnapAside(s.p.Snap("2.png")) +
                   ClickSlot(48) + SnapAside(s.p.Snap("3.png")) + ClickSlot(7));
  ASSERT_EQ(r.exitCode, 98) << r.out << r.err;
  // Recorded in the screen file after each page by the run itself; the last click went back
  // to the categories, so the pages are checked from what the run showed and saved last.
  const std::string screen = s.p.File("tmp.dat");
  EXPECT_EQ(fixtures::Slot(screen, 9).Text, "Office") << "back on the screen of categories";

  Shell page("Office");
  auto r1 = page.Run(f, kOpen);
  ASSERT_EQ(r1.exitCode, 98) << r1.err;
  std::string one = page.p.File("tmp.dat");
  std::vector<Expected> want = {{7, "Categories", kAppsKey, "", false}};
  for (int i = 1; i <= 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "App %02d", i);
    want.push_back({7 + i, name, kAppKey, "office" + std::to_string(i) + ".desktop", false});
  }
  want.push_back({48, "More..", kAppsKey, "Office", false});
  ExpectSlots(one, want, 48);
  EXPECT_EQ(fixtures::Slot(one, 48).Params, "40");

  auto r2 = page.Run(f, kOpen + ClickSlot(48));
  ASSERT_EQ(r2.exitCode, 98) << r2.err;
  std::string two = page.p.File("tmp.dat");
  want = {{7, "Categories", kAppsKey, "", false}};
  for (int i = 41; i <= 45; ++i)
    want.push_back({i - 33, "App " + std::to_string(i), kAppKey,
                    "office" + std::to_string(i) + ".desktop", false});
  ExpectSlots(two, want, 12);
  ButtonRecord more = fixtures::Slot(two, 48);
  EXPECT_EQ(more.Text, "More..");
  EXPECT_EQ(more.Params, "0") << "the last page leads to the first";
  // The snapshots of the first run show the same pages.
  EXPECT_NE(harness::LoadPng(s.p.Snap("1.png")).rgb, harness::LoadPng(s.p.Snap("2.png")).rgb);
  EXPECT_EQ(harness::LoadPng(s.p.Snap("1.png")).rgb, harness::LoadPng(s.p.Snap("3.png")).rgb);
}

TEST(ApplicationsScreen, AnApplicationWithoutATerminalStartsWhileTheShellGoesOn) {
  Fixture f;
  Shell s("Development");
  const std::string before = s.p.Snap("before.png"), after = s.p.Snap("after.png");
  auto r = s.Run(f, kOpen + SnapAside(before) + ClickSlot(8) + "wait 200\n" + SnapAside(after));
  // The run went on to the end of its script: no hand-off.
  ASSERT_EQ(r.exitCode, 98) << r.out << r.err;
  EXPECT_EQ(s.p.File("go.bat"), "");
  EXPECT_FALSE(harness::Exists(s.p.dir / "tmp.bat"));
  EXPECT_EQ(harness::LoadPng(before).rgb, harness::LoadPng(after).rgb)
      << "the shell stays on its screen";
  std::string started;
  for (int i = 0; i < 100 && started.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    started = harness::ReadFile(f.marker);
  }
  EXPECT_EQ(started, "started\n");
}

// Not listed is not unstartable: a button made for an entry the menu does not show starts it.
TEST(ApplicationsScreen, AnEntryTheMenuDoesNotListStillStartsFromItsButton) {
  Fixture f;
  editing_test::Program p(
      WithStandard({Button(kAppKey, 300, 500, 500, 600, "Unlisted", 10, 0, "nodisplay.desktop")}));
  const std::string script = p.dir / "input.script";
  harness::WriteFile(script, kOpen);
  std::vector<std::string> env = f.desk.Env();
  env.push_back("ZORPLEX_SCRIPT=" + script);
  auto r = harness::Run(ZORPLEX1_PATH, {}, p.dir.path(), env);
  EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
  std::string started;
  for (int i = 0; i < 100 && started.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    started = harness::ReadFile(f.marker);
  }
  EXPECT_EQ(started, "unlisted\n");
}

// The output of an application started beside the shell goes to apps.log in the data folder:
// appended, and begun anew once it has grown beyond 1 MB. Only a plain file of the user's with
// no other name is written there; in place of a link, a FIFO, another user's file or a file
// with a name elsewhere the output goes nowhere, and that file stays as it was.
TEST(ApplicationsScreen, AnApplicationsOutputGoesToTheLogOfTheDataFolderAndOnlyThere) {
  harness::TempDir root;
  Desktop desk(root.path());
  const std::string probe = desktop_fixture::WriteProbe(root.path());
  const std::string outside = root / "outside";
  const std::string big(1024 * 1024 + 1, 'x');
  enum Kind { Kept, Afresh, Link, Fifo, Foreign, SecondName };
  struct Case {
    std::string name;
    Kind kind;
  } cases[] = {{"kept", Kept}, {"afresh", Afresh},   {"link", Link},
               {"fifo", Fifo}, {"foreign", Foreign}, {"second", SecondName}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desk.Entry(c.name + ".desktop", "Name=Probe\nExec=" + probe + " " + c.name + "\n");
    editing_test::Program p(
        WithStandard({Button(kAppKey, 300, 500, 500, 600, "Probe", 10, 0, c.name + ".desktop")}));
    const std::string log = fs::canonical(p.dir.path()).string() + "/apps.log";
    harness::WriteFile(outside, "outside\n");
    if (c.kind == Kept) harness::WriteFile(log, "old\n");
    if (c.kind == Afresh) harness::WriteFile(log, big);
    if (c.kind == Link) fs::create_symlink(outside, log);
    if (c.kind == Fifo) {
      ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
    }
    if (c.kind == Foreign) {
      harness::WriteFile(log, "theirs\n");
      ASSERT_EQ(chown(log.c_str(), 54321, 54321), 0);
    }
    if (c.kind == SecondName) fs::create_hard_link(outside, log);
    const std::string script = p.dir / "input.script";
    harness::WriteFile(script, kOpen);
    std::vector<std::string> env = desk.Env();
    env.push_back("ZORPLEX_SCRIPT=" + script);
    auto r = harness::Run(ZORPLEX1_PATH, {}, p.dir.path(), env, "", 30);
    EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
    desktop_fixture::Probe app;
    ASSERT_TRUE(desktop_fixture::WaitForProbe(root.path(), c.name, 15000, app));
    EXPECT_EQ(r.out.find("out " + c.name), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("err " + c.name), std::string::npos) << r.err;
    const bool logs = c.kind == Kept || c.kind == Afresh;
    const std::string to = logs ? log : "/dev/null";
    EXPECT_EQ(app.fds, (std::map<int, std::string>{{0, "/dev/null"}, {1, to}, {2, to}}));
    EXPECT_EQ(harness::ReadFile(outside), "outside\n");
    const std::string shown = "\nout " + c.name + "\nerr " + c.name + "\n";
    if (c.kind == Kept) {
      const std::string text = harness::ReadFile(log);
      EXPECT_EQ(text.rfind("old\n--- Probe (kept.desktop), ", 0), 0u) << text;
      EXPECT_NE(text.find(shown), std::string::npos) << text;
    }
    if (c.kind == Afresh) {
      const std::string text = harness::ReadFile(log);
      EXPECT_EQ(text.rfind("--- Probe (afresh.desktop), ", 0), 0u) << text.substr(0, 80);
      EXPECT_NE(text.find(shown), std::string::npos);
      EXPECT_LT(text.size(), 100u);
    }
    struct stat st;
    ASSERT_EQ(lstat(log.c_str(), &st), 0);
    if (c.kind == Link) {
      EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
    if (c.kind == Fifo) {
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    if (c.kind == Foreign) {
      EXPECT_EQ(harness::ReadFile(log), "theirs\n");
    }
  }
}

TEST(ApplicationsScreen, AVanishedEntryOrAProgramThatCannotStartIsReported) {
  Fixture f;
  // GIO shows no entry whose program is missing; one whose working folder is missing cannot
  // be started.
  f.desk.Entry("missing.desktop", "Name=Missing\nExec=/nonexistent/zorplex-prog\n");
  f.desk.Entry("broken.desktop", "Name=Broken\nExec=/bin/true\nPath=/nonexistent/zorplex-dir\n");
  f.desk.Entry(
      "brokenterm.desktop",
      "Name=Broken Term\nTerminal=true\nExec=/bin/true %f\nPath=/nonexistent/zorplex-dir\n");
  struct Case {
    std::string id, text;
    std::vector<std::string> lines;
  } cases[] = {
      {"gone.desktop",
       "Gone",
       {"Cannot start Gone", "The application gone.desktop is no longer on the desktop."}},
      // Hidden=true is how a user deletes an entry.
      {"hidden.desktop",
       "Hidden",
       {"Cannot start Hidden", "The application hidden.desktop is no longer on the desktop."}},
      {"missing.desktop",
       "Missing",
       {"Cannot start Missing", "The application missing.desktop is no longer on the desktop."}},
      // GIO's own words, its curved quotes shown as "?".
      {"broken.desktop",
       "Broken",
       {"Cannot start Broken",
        "Failed to change to directory ?/nonexistent/zorplex-dir? (No such file or directory)"}},
      {"brokenterm.desktop",
       "Broken Term",
       {"Cannot start Broken Term", "The folder /nonexistent/zorplex-dir does not exist."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    editing_test::Program p(
        WithStandard({Button(kAppKey, 300, 500, 500, 600, c.text, 10, 0, c.id)}));
    const std::string script = p.dir / "input.script", box = p.Snap("box.png");
    harness::WriteFile(script, kOpen + "snap " + box + "\n" + ClickV(500, 900) + "snap " +
                                   p.Snap("after.png") + "\n");
    std::vector<std::string> env = f.desk.Env();
    env.push_back("ZORPLEX_SCRIPT=" + script);
    auto r = harness::Run(ZORPLEX1_PATH, {}, p.dir.path(), env);
    EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
    EXPECT_EQ(p.File("go.bat"), "");
    std::vector<std::string> lines = c.lines;
    lines.push_back("");
    lines.push_back("Press a button...");
    EXPECT_TRUE(editing_test::ShowsMessageBox(harness::LoadPng(box), lines));
  }
}

// A new user's first start: the first screen, which has no file yet, gets the button when the
// desktop lists applications.
TEST(ApplicationsScreen, TheFirstStartPutsAnApplicationsButtonOnTheFirstScreen) {
  Fixture f;
  harness::TempDir empty;
  Desktop none(empty.path());
  for (bool apps : {true, false}) {
    SCOPED_TRACE(apps ? "a desktop with applications" : "a desktop without");
    harness::TempDir data;
    fixtures::WriteLoopBatchFiles(data.path());
    const std::string script = data / "input.script", snap = data / "first.png";
    harness::WriteFile(script, "snap " + snap + "\n" + ClickV(500, 450));
    std::vector<std::string> env = apps ? f.desk.Env() : none.Env();
    env.push_back("ZORPLEX_SCRIPT=" + script);
    auto r = harness::Run(ZORPLEX1_PATH, {}, data.path(), env);
    EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
    // The button leads to the screen of categories.
    EXPECT_EQ(harness::Exists(data / "tmp.dat"), apps);
    if (apps) {
      EXPECT_EQ(fixtures::Slot(harness::ReadFile(data / "tmp.dat"), 7).Text, "Programming");
    }
    const harness::Image img = harness::LoadPng(snap);
    EXPECT_EQ(harness::ColourIndex(img.at(harness::Sx(500), harness::Sy(420))) == 11, apps)
        << "the button's face";
  }
}

// With no theme chosen anywhere, icons come from the theme GTK programs show then, Adwaita,
// before hicolor; and a long name beside its icon is drawn smaller so it stays on the face.
TEST(ApplicationsScreen, WithNoThemeChosenAdwaitaIsUsedAndLongNamesFitBesideTheirIcons) {
  harness::TempDir root;
  Desktop desk(root.path());
  desk.Entry("long.desktop",
             "Name=A Rather Long Name\nIcon=long\nCategories=Game;\nExec=/bin/true\n");
  desk.Entry("chess.desktop", "Name=Chess\nIcon=long\nCategories=Game;\nExec=/bin/true\n");
  const std::string adwaita = root.path() + "/dirs/icons/Adwaita";
  fs::create_directories(adwaita);
  harness::WriteFile(adwaita + "/index.theme",
                     "[Icon Theme]\nName=Adwaita\nDirectories=22x22/legacy\n\n"
                     "[22x22/legacy]\nSize=22\nType=Threshold\n");
  desktop_fixture::WriteSolidPng(adwaita + "/22x22/legacy/applications-games.png", 22, 22,
                                 kMagenta);
  desktop_fixture::WriteSolidPng(adwaita + "/22x22/legacy/long.png", 22, 22, kBlue);
  struct Case {
    std::string category, text;
    int slot;
    bool smaller;
  };
  for (const Case& c : {Case{"", "Games", 7, false}, Case{"Game", "A Rather Long Name", 8, true},
                        Case{"Game", "Chess", 9, false}}) {
    SCOPED_TRACE(c.text);
    Shell s(c.category);
    auto r = s.Run(desk, kOpen);
    ASSERT_EQ(r.exitCode, 98) << r.out << r.err;
    const ButtonRecord b = fixtures::Slot(s.p.File("tmp.dat"), c.slot);
    EXPECT_EQ(b.Text, c.text);
    EXPECT_FALSE(b.IconName.empty()) << "the icon of the Adwaita theme";
    EXPECT_EQ(b.TextSize < 4, c.smaller) << b.TextSize;
  }
}

// The labels of generated buttons stay left of the change box: on the face below the box no
// letter shows, whatever the category or the application is called.
TEST(ApplicationsScreen, LabelsStayClearOfTheChangeBox) {
  harness::TempDir root;
  Desktop desk(root.path());
  for (const char* category : {"System", "AudioVideo", "Development", "Utility", "Game"})
    desk.Entry(std::string(category) + ".desktop",
               std::string("Name=Quite a long application name\nIcon=tool\nCategories=") +
                   category + ";\nExec=/bin/true\n");
  desk.Entry("short.desktop", "Name=Short\nCategories=System;\nExec=/bin/true\n");
  for (const char* icon :
       {"tool", "applications-system", "applications-multimedia", "applications-development",
        "applications-utilities", "applications-games"})
    desktop_fixture::WriteSolidPng(desk.Icon("22x22/apps", icon, ".png"), 22, 22, kBlue);
  struct Case {
    std::string category, what;
  } cases[] = {{"", "categories"}, {"System", "applications"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shell s(c.category);
    const std::string snap = s.p.Snap("screen.png");
    auto r = s.Run(desk, kOpen + SnapAside(snap));
    ASSERT_EQ(r.exitCode, 98) << r.out << r.err;
    const harness::Image img = harness::LoadPng(snap);
    harness::KeepShot("labels-" + c.what + ".png", img);
    const std::string screen = s.p.File("tmp.dat");
    for (int k = 6; k <= 50; ++k) {
      const ButtonRecord b = fixtures::Slot(screen, k);
      if (b.TypeKey.empty() || b.Text.empty()) continue;
      SCOPED_TRACE(b.Text);
      int ink = 0;
      // Within the outlines of the box and of the face, which are three pixels wide.
      for (int y = harness::Sy(b.Y1 + 20) + 2; y < harness::Sy(b.Y2) - 1; ++y)
        for (int x = harness::Sx(b.X2 - 20); x < harness::Sx(b.X2) - 1; ++x)
          ink += harness::ColourIndex(img.at(x, y)) == b.TextColor;
      EXPECT_EQ(ink, 0) << "letters below the change box";
    }
  }
}
// The desktop's applications come with a library of the program's own, beside it as built or
// in the library folder of its installation. Without it an Applications or an application
// button says so, and the screen stays; with it in either place the screen opens.
TEST(ApplicationsScreen, TheDesktopLibraryIsFoundBesideTheProgramOrInstalledAndItsLackIsTold) {
  Fixture f;
  enum class Library { Missing, Beside, Installed };
  struct Case {
    const char* what;
    Library library;
    ButtonRecord button;
    std::vector<std::string> lines;  // of the message, empty where the screen opens
  } cases[] = {
      {"categories, missing",
       Library::Missing,
       Button(kAppsKey, 300, 500, 500, 600, "Apps", 11, 0, ""),
       {"Cannot show the applications", "The program's library zorplex-desktop.so is missing."}},
      {"an application, missing",
       Library::Missing,
       Button(kAppKey, 300, 500, 500, 600, "Chess", 10, 0, "chess.desktop"),
       {"Cannot start Chess", "The program's library zorplex-desktop.so is missing."}},
      {"categories, beside",
       Library::Beside,
       Button(kAppsKey, 300, 500, 500, 600, "Apps", 11, 0, ""),
       {}},
      {"categories, installed",
       Library::Installed,
       Button(kAppsKey, 300, 500, 500, 600, "Apps", 11, 0, ""),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The program as installed under a prefix of the test's own.
    harness::TempDir prefix;
    fs::create_directories(prefix / "bin");
    const std::string program = prefix / "bin/zorplex1";
    fs::copy_file(ZORPLEX1_PATH, program);
    const std::string module = std::string(ZORPLEX_BINARY_DIR) + "/zorplex-desktop.so";
    if (c.library == Library::Beside) fs::copy_file(module, prefix / "bin/zorplex-desktop.so");
    if (c.library == Library::Installed) {
      const std::string installed = prefix / "bin/" ZORPLEX_MODULE_DIR;
      fs::create_directories(installed);
      fs::copy_file(module, installed + "/zorplex-desktop.so");
    }
    editing_test::Program p(WithStandard({c.button}));
    const std::string script = p.dir / "input.script", box = p.Snap("box.png");
    harness::WriteFile(script, kOpen + SnapAside(box) + ClickV(500, 900));
    std::vector<std::string> env = f.desk.Env();
    env.push_back("ZORPLEX_SCRIPT=" + script);
    auto r = harness::Run(program, {}, p.dir.path(), env);
    EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
    EXPECT_EQ(p.File("go.bat"), "");
    EXPECT_EQ(harness::Exists(p.dir / "tmp.dat"), c.lines.empty());
    if (c.lines.empty()) {
      EXPECT_EQ(fixtures::Slot(p.File("tmp.dat"), 7).Text, "Programming");
      continue;
    }
    std::vector<std::string> lines = c.lines;
    lines.push_back("");
    lines.push_back("Press a button...");
    EXPECT_TRUE(editing_test::ShowsMessageBox(harness::LoadPng(box), lines));
  }
}

// The library takes a few operations from the program that loads it. Bound all at once, as
// LD_BIND_NOW has the loader do, each is found: none is left to fail at its first call.
TEST(ApplicationsScreen, EveryOperationTheDesktopLibraryTakesFromTheProgramIsThere) {
  Fixture f;
  Shell s;
  const std::string script = s.p.dir / "input.script";
  harness::WriteFile(script, kOpen);
  std::vector<std::string> env = f.desk.Env();
  env.push_back("ZORPLEX_SCRIPT=" + script);
  env.push_back("LD_BIND_NOW=1");
  auto r = harness::Run(ZORPLEX1_PATH, {}, s.p.dir.path(), env);
  EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
  ASSERT_TRUE(harness::Exists(s.p.dir / "tmp.dat")) << "the library did not load";
  EXPECT_EQ(fixtures::Slot(s.p.File("tmp.dat"), 7).Text, "Programming");
}
