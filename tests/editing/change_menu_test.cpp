// The change menu on the real program: every item changes its field of the button, and
// "Done" writes the screen and its settings file.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/strings.h"
#include "editing/editing_support.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/menu_snapshots.h"

using editing_test::ChangeMenuItem;
using editing_test::ClickChangeBox;
using editing_test::ClickV;
using editing_test::ColourBar;
using editing_test::Program;
using editing_test::WithStandard;
using fixtures::Button;
using harness::Sx;
using harness::Sy;

namespace {

// Placed right after the five standard buttons, this record is saved as slot 6, the slot most
// tests read back. Its values are the starting point for the "keeps it" cases: button colour 7,
// text colour 0, and orientation 1, which the info box reports as Vertical.
ButtonRecord Target() {
  ButtonRecord r = Button("noaction", 400, 600, 600, 700, "Target", 7, 0, "target.txt");
  r.Orientation = 1;
  return r;
}

// Types the text without confirming it, so a script can follow it with kEnter to accept the prompt
// or kEsc to drop it.
std::string Key(const std::string& text) { return "key " + text + "\nwait 20\n"; }
const std::string kEnter = "code 13\nwait 60\n";
const std::string kEsc = "code 27\nwait 60\n";
// Changes reach the files only when the menu is left through this item, so a script has to click
// it before a test reads a slot back.
const std::string kDone = ChangeMenuItem(ChangeItem::Done);

// Takes screen pixels, unlike ClickV, which takes virtual units; a caller with a virtual point
// converts it with Sx and Sy first.
std::string MoveTo(int px, int py) {
  return "move " + std::to_string(px) + " " + std::to_string(py) + "\nwait 30\n";
}

}  // namespace

// The snapshot is taken between opening the menu and clicking "Done", while the menu is still up.
// The first expected string is the title; the 14 items follow.
TEST(ChangeMenu, ListsItsItemsInOrder) {
  ButtonRecord t = Target();
  Program p(WithStandard({t}));
  const std::string menu = p.Snap("menu.png");
  auto r = p.Run(ClickChangeBox(t) + editing_test::Snap(menu) + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(menu_snapshots::ShowsMenu(
      harness::LoadPng(menu), {"Change...", "Button color", "Move text", "Text color", "Font",
                               "Text size", "Text orientation", "Edit text", "Edit batch file",
                               "Filename", "Button type", "Show info", "Icon", "Help...", "Done"}));
}

TEST(ChangeMenu, EachItemChangesItsField) {
  // With 100 characters already in the field, a limit of 127 leaves room for 27 more.
  const std::string longName(100, 'f');
  // A script starts with the menu open and must end with it open again, because the loop appends
  // the click on "Done". The check sees the record as saved, not as held in memory. In the text
  // size case, for example, two clicks on the plus box raise the size from 4 to 6, and the third
  // click accepts it.
  struct Case {
    const char* what;
    std::string script;
    std::function<void(const ButtonRecord&)> check;
    std::string fileName = "target.txt";
    // For the label, "Target" leaves room for 14 of 20 characters, so 11 of the 25 letters are
    // refused and the later "z" makes 12. For the file name, 27 of the 40 typed letters fit and 13
    // are refused.
    size_t beeps = 0;  // keys the prompt refused
  } cases[] = {
      {"button color", ChangeMenuItem(ChangeItem::ButtonColor) + ColourBar(9),
       [](const ButtonRecord& b) { EXPECT_EQ(b.ButtonColor, 9); }},
      {"button color, a click on the title keeps it",
       ChangeMenuItem(ChangeItem::ButtonColor) + ClickV(500, 160),
       [](const ButtonRecord& b) { EXPECT_EQ(b.ButtonColor, 7); }},
      {"text color", ChangeMenuItem(ChangeItem::TextColor) + ColourBar(12),
       [](const ButtonRecord& b) {
         // Both colours are picked from the same bars, so the button's own colour is checked too:
         // the choice must land in the text colour alone.
         EXPECT_EQ(b.TextColor, 12);
         EXPECT_EQ(b.ButtonColor, 7);
       }},
      {"text color, a click off the bars keeps it",
       ChangeMenuItem(ChangeItem::TextColor) + ClickV(100, 500),
       [](const ButtonRecord& b) { EXPECT_EQ(b.TextColor, 0); }},
      {"font", ChangeMenuItem(ChangeItem::Font) + ClickV(500, 625),
       [](const ButtonRecord& b) { EXPECT_EQ(b.Font, 4); }},
      // The missed click lies on "Move text" of the menu shown next; it must not choose it.
      {"font, a click on no font gives System",
       ChangeMenuItem(ChangeItem::Font) + ClickV(500, 300) + MoveTo(10, 10),
       [](const ButtonRecord& b) {
         EXPECT_EQ(b.Font, 0);
         // 405 is where the text starts out, 5 units in from the button's left edge. Had the
         // missed click started "Move text", the text would have followed the pointer away from
         // there.
         EXPECT_EQ(b.TextX, 405);
       }},
      {"text size",
       ChangeMenuItem(ChangeItem::TextSize) + ClickV(75, 125) + "wait 200\n" + ClickV(75, 125) +
           "wait 200\n" + ClickV(75, 225),
       [](const ButtonRecord& b) { EXPECT_EQ(b.TextSize, 6); }},
      {"text orientation", ChangeMenuItem(ChangeItem::TextOrientation) + ClickV(500, 520),
       [](const ButtonRecord& b) { EXPECT_EQ(b.Orientation, 0); }},
      {"text orientation, a miss keeps it",
       ChangeMenuItem(ChangeItem::TextOrientation) + ClickV(500, 480),
       [](const ButtonRecord& b) { EXPECT_EQ(b.Orientation, 1); }},
      // The prompt stops at the field's size, and beeps for each key it refuses: the label
      // typed before keeps its letters.
      {"edit text stops at 20",
       ChangeMenuItem(ChangeItem::EditText) + Key("ABCDEFGHIJKLMNOPQRSTUVWXY") + "ext 71\n" +
           Key("z") + kEnter,
       [](const ButtonRecord& b) { EXPECT_EQ(b.Text, "ABCDEFGHIJKLMNTarget"); }, "target.txt", 12},
      {"edit text, Esc keeps it", ChangeMenuItem(ChangeItem::EditText) + Key("zz") + kEsc,
       [](const ButtonRecord& b) { EXPECT_EQ(b.Text, "Target"); }},
      {"filename stops at 127",
       ChangeMenuItem(ChangeItem::Filename) + Key(std::string(40, 'g')) + kEnter,
       [=](const ButtonRecord& b) { EXPECT_EQ(b.FileName, std::string(27, 'g') + longName); },
       longName, 13},
      {"filename, Esc keeps it", ChangeMenuItem(ChangeItem::Filename) + Key("gg") + kEsc,
       [](const ButtonRecord& b) { EXPECT_EQ(b.FileName, "target.txt"); }},
      {"a click on no item shows the menu again", ClickV(500, 200) + ClickV(100, 100),
       [](const ButtonRecord& b) { EXPECT_EQ(b.Text, "Target"); }},
  };
  // Each case gets its own program folder, so no case sees what an earlier one saved.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonRecord t = Target();
    // The name has to be set before the screen file is written, since the program reads the button
    // from that file.
    t.FileName = c.fileName;
    Program p(WithStandard({t}));
    auto r = p.Run(ClickChangeBox(t) + c.script + kDone);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    ButtonRecord b = p.Slot(6);
    c.check(b);
    // The press on the change box sounds its own tones; the refusals are the short beep.
    const std::string beeps = p.File("input.script.beeps");
    size_t refused = 0;
    // The newline in the pattern ends the duration, so a tone such as "beep 440 600" is not
    // counted. Searching on from one character past a hit finds the next line, as matches cannot
    // overlap.
    for (size_t at = beeps.find("beep 440 60\n"); at != std::string::npos;
         at = beeps.find("beep 440 60\n", at + 1))
      ++refused;
    // Cases that give no count expect 0, so a stray refusal in any of them fails here as well.
    EXPECT_EQ(refused, c.beeps);
    EXPECT_EQ(b.X1, 400) << "the button itself stays";
    EXPECT_EQ(b.TypeKey, "noaction");
  }
}

TEST(ChangeMenu, DoneSavesTheScreenAndItsSettingsEvenWithoutAChange) {
  ButtonRecord t = Target();
  Program p(WithStandard({t}));
  // A longer screen file is read up to its 50 records; a save writes exactly 50.
  harness::WriteFile(p.dir / "startup.dat", p.File("startup.dat") + std::string(100, 'x'));
  // The settings file must be absent beforehand; otherwise finding it afterwards would not show
  // that "Done" wrote it.
  ASSERT_FALSE(harness::Exists(p.dir / "startup.da2"));
  auto r = p.Run(ClickChangeBox(t) + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  // The 100 extra bytes are gone, which shows that the file was really rewritten although no field
  // changed.
  EXPECT_EQ(p.File("startup.dat"), fixtures::ScreenFile(WithStandard({t})));
  EXPECT_EQ(p.File("startup.da2"), fixtures::Settings(13, 10, true));
}

// The expected box mixes the two slots: the number is 7, but the text is "Target" and not "Twin".
// Only the number comes from the higher slot; the text is that of the button pressed.
TEST(ChangeMenu, ShowInfoReportsTheHigherOfTwoSlotsWithEqualCorners) {
  ButtonRecord a = Target();
  ButtonRecord b = Target();
  b.Text = "Twin";
  Program p(WithStandard({a, b}));
  std::string shot = p.Snap("info.png");
  // The press goes to the lower slot, 6; its twin in slot 7 has the same corners.
  auto r = p.Run(ClickChangeBox(a) + ChangeMenuItem(ChangeItem::ShowInfo) +
                 editing_test::Snap(shot) + ClickV(900, 900) + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(editing_test::ShowsMessageBox(
      harness::LoadPng(shot),
      {"Button Information:", "Button number: 7", "X1: 400", "Y1: 600", "X2: 600", "Y2: 700",
       "Text: Target", "Textx: 405", "Texty: 605", "Font: Small", "Text size: 4",
       "Text orientation: Vertical", "Button type: noaction", "Filename: target.txt",
       "Press a button..."}));
}

TEST(ChangeMenu, HelpBoxAndBatchFileItem) {
  ButtonRecord batch = Button("batch", 400, 600, 600, 700, "Job", 7, 0, "job.bat");
  // Names the same existing file as the batch button, so the type is the only thing that can keep
  // the viewer from opening.
  ButtonRecord plain = Button("noaction", 700, 600, 900, 700, "Plain", 7, 0, "job.bat");
  Program p(WithStandard({batch, plain}));
  harness::WriteFile(p.dir / "job.bat", "@echo off\r\necho hello\r\n");
  std::string help = p.Snap("help.png"), viewer = p.Snap("viewer.png"),
              notViewer = p.Snap("plain.png");
  // One run covers both buttons. The click at (900, 950) closes the help box and the one at (120,
  // 120) closes the viewer, each bringing the menu back. For the plain button nothing opens, so
  // "Done" follows the snapshot directly.
  auto r =
      p.Run(ClickChangeBox(batch) + ChangeMenuItem(ChangeItem::Help) + editing_test::Snap(help) +
            ClickV(900, 950) + ChangeMenuItem(ChangeItem::EditBatchFile) +
            editing_test::Snap(viewer) + ClickV(120, 120) + kDone + ClickChangeBox(plain) +
            ChangeMenuItem(ChangeItem::EditBatchFile) + editing_test::Snap(notViewer) + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(editing_test::ShowsMessageBox(
      harness::LoadPng(help),
      {"Change menu - Help", "Button color - changes the button`s color",
       "Move text - moves the text in the button", "Text color - changes the button`s text color",
       "Font - changes the button`s text font", "Text size - changes the button`s text size",
       "Text orientation - changes the button`s text orientation",
       "Edit text - lets you edit the button`s text",
       "Edit batch file - lets you edit the button`s batch file (batch buttons only)",
       "Filename - lets you change the button`s filename",
       "Button type - changes the button`s type", "Show info - shows info about the button",
       "Icon - lets you edit the button`s icon", "Help... - shows this help box",
       "Done - exits the change menu", "Press a button..."}));
  // The viewer's window, (100,100)-(900,900) in dark grey, opens only for the batch button.
  harness::Image v = harness::LoadPng(viewer), n = harness::LoadPng(notViewer);
  ASSERT_GT(v.width, 0);
  ASSERT_GT(n.width, 0);
  // The point (300, 800) lies inside the viewer's window but clear of both buttons, so its colour
  // tells whether the window is there.
  EXPECT_EQ(v.at(Sx(300), Sy(800)), harness::Colour(8));
  EXPECT_NE(n.at(Sx(300), Sy(800)), harness::Colour(8));
  // Opening the viewer and closing it without an edit must leave the file byte for byte as it was,
  // line ends included.
  EXPECT_EQ(p.File("job.bat"), "@echo off\r\necho hello\r\n");
}

TEST(ChangeMenu, MoveTextFollowsThePointerWithinTheScreen) {
  ButtonRecord t = Target();
  Program p(WithStandard({t}));
  std::string moving = p.Snap("moving.png");
  // The pointer visits the far corner first, so the snapshot and the final position show that the
  // text follows later moves too.
  auto r = p.Run(ClickChangeBox(t) + ChangeMenuItem(ChangeItem::MoveText) + MoveTo(639, 479) +
                 MoveTo(Sx(200), Sy(800)) + editing_test::Snap(moving) + ClickV(200, 800) + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ButtonRecord b = p.Slot(6);
  // The program gets the pointer as a pixel, so the expected value makes the same trip from units
  // to pixel and back, which need not give exactly 200.
  EXPECT_EQ(b.TextX, harness::Vx(Sx(200)));
  EXPECT_EQ(b.TextY, harness::Vy(Sy(800)));
  EXPECT_EQ(b.X1, 400) << "the text may leave its button; the button stays";
  EXPECT_TRUE(editing_test::ShowsPromptBar(harness::LoadPng(moving),
                                           "Select the upper left corner for the text..."));

  // Runs again in the same folder, on the button as last saved. The change box can be clicked at
  // the same place because only the text has moved. The last pixel, (639, 479), must map to the
  // full 1000 units.
  r = p.Run(ClickChangeBox(t) + ChangeMenuItem(ChangeItem::MoveText) + MoveTo(639, 479) +
            "click 639 479\nwait 60\n" + kDone);
  EXPECT_EQ(p.Slot(6).TextX, 1000);
  EXPECT_EQ(p.Slot(6).TextY, 1000);
  r = p.Run(ClickChangeBox(t) + ChangeMenuItem(ChangeItem::MoveText) + MoveTo(0, 0) +
            "click 0 0\nwait 60\n" + kDone);
  EXPECT_EQ(p.Slot(6).TextX, 0);
  EXPECT_EQ(p.Slot(6).TextY, 0);
}

TEST(ChangeMenu, ChangesBeforeMoveTextSurviveTheRedrawOfAWindowButton) {
  // Drawing a window button reloads the table from the files; the colour chosen before
  // Move text is not yet saved.
  ButtonRecord t = Target();
  ButtonRecord window = Button("window", 650, 300, 950, 500, "", 3, 0, "inner.dat");
  Program p(WithStandard({t, window}));
  // The order matters: the colour is picked first and is still unsaved when "Move text" redraws
  // the screen and with it the window button.
  auto r = p.Run(ClickChangeBox(t) + ChangeMenuItem(ChangeItem::ButtonColor) + ColourBar(10) +
                 ChangeMenuItem(ChangeItem::MoveText) + MoveTo(Sx(300), Sy(850)) +
                 ClickV(300, 850) + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ButtonRecord b = p.Slot(6);
  // If the reload had replaced the edited record, this would be 7 again, the colour in the file.
  EXPECT_EQ(b.ButtonColor, 10);
  EXPECT_EQ(b.TextX, harness::Vx(Sx(300)));
  EXPECT_EQ(b.TextY, harness::Vy(Sy(850)));
}

TEST(ChangeMenu, InsideAWindowItWorksOnTheWindowsScreen) {
  // The window's corner at (300, 300) shifts its contents: the centre of the inner change box,
  // (190, 60), appears at (490, 360). ClickChangeBox knows nothing of that shift, so the script
  // clicks the point itself.
  ButtonRecord window = Button("window", 300, 300, 700, 700, "", 3, 0, "inner.dat");
  Program p(WithStandard({window}));
  ButtonRecord inner = Button("noaction", 50, 50, 200, 120, "Inner");
  harness::WriteFile(p.dir / "inner.dat", fixtures::ScreenFile({inner}));
  const std::string mainBefore = p.File("startup.dat");
  std::string menu = p.Snap("menu.png");
  // The inner button's change box, (180..200, 50..70) in the window, seen on the screen.
  auto r =
      p.Run(ClickV(490, 360) + editing_test::Snap(menu) + ChangeMenuItem(ChangeItem::TextColor) +
            ColourBar(4) + ChangeMenuItem(ChangeItem::MoveText) + MoveTo(0, 0) +
            "click 0 0\nwait 60\n" + kDone);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  // The inner screen holds a single button and no standard ones, so it is slot 1 there.
  ButtonRecord b = p.Slot(1, "inner.dat");
  EXPECT_EQ(b.TextColor, 4);
  EXPECT_EQ(b.TextX, 0) << "left of the window is clamped to 0";
  EXPECT_EQ(b.TextY, 0);
  // "Done" must save the screen the button belongs to; the main screen, which only holds the
  // window, stays untouched.
  EXPECT_EQ(p.File("startup.dat"), mainBefore);
  EXPECT_EQ(p.File("inner.da2"), fixtures::Settings(13, 10, true));
  // The menu is drawn on the whole screen, centred there.
  harness::Image m = harness::LoadPng(menu);
  ASSERT_GT(m.width, 0);
  // The point at y 250 is above the window's top edge at 300 but within the menu, whose face
  // starts at 180. A menu confined to the window would not colour it.
  EXPECT_EQ(m.at(Sx(500), Sy(250)), harness::Colour(14));
}
