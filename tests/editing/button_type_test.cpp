// The button type dialog on the real program: every kind stores its type key, file name and
// parameters; a batch button gets its batch file and the editor on it; a cancel keeps the
// button as it was.

#include "editing/button_type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "editing/editing_support.h"
#include "platform/graph.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "ui/picker_support.h"
#include "viewer/viewer_support.h"

using editing_test::ChangeMenuItem;
using editing_test::ClickChangeBox;
using editing_test::ClickV;
using editing_test::Program;
using editing_test::Snap;
using editing_test::WithStandard;

namespace {

// A show file button with fixed parameters, so that a kind that does not touch them shows
// it, and with a file name, so that a kind that empties it shows that.
ButtonRecord Target() {
  // The rectangle runs from (400,600) to (600,700), so a click at (450,650) lands inside it. Mode
  // 1 with "-x" is deliberately neither the empty parameters nor mode 0 that the None item stores,
  // so a kind that resets them cannot pass unseen.
  ButtonRecord r = fixtures::Button("showfile", 400, 600, 600, 700, "Target", 7, 0, "target.txt");
  r.ParamMode = 1;
  r.Params = "-x";
  return r;
}

std::string Kind(ButtonTypeItem i) { return editing_test::TypeMenuItem(i); }
// The wait after the text belongs to the helper, so scripts can be joined one after another
// without adding their own pauses.
std::string Key(const std::string& text) { return "key " + text + "\nwait 20\n"; }
// The prompt takes typing up to its 92nd cell; Home lets the text grow on from the front.
std::string LongEntry(char c, size_t n) {
  // For n = 130 this types 92 letters, presses Home and types the other 38 in front of them. All
  // letters are the same, so the expected text does not depend on the order in which they went in.
  // Home is sent even for a short n, where nothing follows it.
  return Key(std::string(std::min<size_t>(n, 92), c)) + "ext 71\n" +
         (n > 92 ? Key(std::string(n - 92, c)) : "");
}
// Both constants end with a longer wait than Key does, and scripts place the next click or
// snapshot directly after them.
const std::string kEnter = "code 13\nwait 60\n";
const std::string kEsc = "code 27\nwait 60\n";
// The close box of the editor's window at (100,100)-(900,900).
const std::string kCloseEditor = ClickV(120, 120);
const std::string kNoParams = editing_test::ParameterMenuItem(ParameterItem::None);
const std::string kParamsNow = editing_test::ParameterMenuItem(ParameterItem::EnterNow);
const std::string kParamsAsked = editing_test::ParameterMenuItem(ParameterItem::PromptWhenRun);

// The dialog run on the target button of a fresh program folder, then "Done".
struct Dialog {
  Program p{WithStandard({Target()})};
  harness::RunResult Run(const std::string& script) {
    // The script passed in must leave the program back at the change menu, because the click on
    // Done is added right after it. Runs that end this way are expected to give exit code 98,
    // while runs in which the program quits are expected to give 0.
    return p.Run(ClickChangeBox(Target()) + ChangeMenuItem(ChangeItem::ButtonType) + script +
                 ChangeMenuItem(ChangeItem::Done));
  }
  // Slot 6 is where WithStandard({Target()}) puts the target. The button is read back from the
  // program folder after the run, so the tests judge what was stored and not only what was on the
  // screen.
  ButtonRecord Button() const { return p.Slot(6); }
};

std::string Template(const std::string& dosDir) {
  // The folder goes into the cd line exactly as given. The result can therefore be compared with a
  // made file only when the folder's name holds nothing that the interpreter would treat
  // specially. Lines end in CR LF, and the comparison is exact.
  return "@echo off\r\ncls\r\nrem INSERT BUTTON COMMANDS HERE:\r\n\r\nrem END OF BUTTON "
         "COMMANDS\r\nC:\r\ncd " +
         dosDir + "\r\nzplx\r\n";
}

}  // namespace

// The cases leave paramMode and params at their defaults, which are the target's own values. Every
// row thus also claims that its kind does not touch the parameters. Rows whose expected file name
// is empty show that the old "target.txt" was cleared.
TEST(ButtonType, EachKindStoresItsTypeKeyFileNameAndParameters) {
  // The field holds 127 characters and ".dat" takes 4 of them, which leaves 123 for the name. Of
  // 130 typed letters, 92 go in first and 31 of the 38 after Home still fit. An entry of 126
  // letters ends at the same 123. A show file name gets no extension, so it may use all 127.
  const std::string name123(123, 'n');
  struct Case {
    const char* what;
    std::string script;
    std::string typeKey, fileName;
    int paramMode = 1;
    std::string params = "-x";
  } cases[] = {
      {"New Screen", Kind(ButtonTypeItem::NewScreen) + Key("menu2") + kEnter, "screen",
       "menu2.dat"},
      {"New Screen, Esc", Kind(ButtonTypeItem::NewScreen) + Key("menu2") + kEsc, "screen", ".dat"},
      // The prompt stops where the name leaves just room for the extension in the field.
      {"New Screen, a long name keeps its extension",
       Kind(ButtonTypeItem::NewScreen) + LongEntry('m', 130) + kEnter, "screen",
       std::string(123, 'm') + ".dat"},
      {"New Screen, a 126-letter name keeps its extension",
       Kind(ButtonTypeItem::NewScreen) + LongEntry('n', 126) + kEnter, "screen", name123 + ".dat"},
      {"Window button", Kind(ButtonTypeItem::WindowButton) + Key("win") + kEnter, "window",
       "win.dat"},
      {"Window button, Esc", Kind(ButtonTypeItem::WindowButton) + kEsc, "window", ".dat"},
      {"No Action", Kind(ButtonTypeItem::NoAction), "noaction", "noaction"},
      {"Show file", Kind(ButtonTypeItem::ShowFile) + Key("notes.txt") + kEnter, "showfile",
       "notes.txt"},
      {"Show file, Esc", Kind(ButtonTypeItem::ShowFile) + Key("notes.txt") + kEsc, "showfile", ""},
      {"Show file, cut to 127", Kind(ButtonTypeItem::ShowFile) + LongEntry('m', 130) + kEnter,
       "showfile", std::string(127, 'm')},
      {"Edit file", Kind(ButtonTypeItem::EditFile) + Key("todo.txt") + kEnter, "editfile",
       "todo.txt"},
      {"Edit file, Esc", Kind(ButtonTypeItem::EditFile) + kEsc, "editfile", ""},
      {"New Button", Kind(ButtonTypeItem::NewButton), "newbutton", ""},
      {"Delete Button", Kind(ButtonTypeItem::DeleteButton), "deletebutton", ""},
      {"Help Button", Kind(ButtonTypeItem::HelpButton), "helpbutton", ""},
      {"Quit Button", Kind(ButtonTypeItem::QuitButton), "quitbutton", ""},
      {"First screen", Kind(ButtonTypeItem::FirstScreen), "screen", "startup.dat"},
      {"Previous screen without a last-screen file", Kind(ButtonTypeItem::PreviousScreen), "screen",
       "startup.dat"},
      {"Options button", Kind(ButtonTypeItem::OptionsButton), "optionsbutton", ""},
      {"Drive button", Kind(ButtonTypeItem::DriveButton) + Key("d"), "drivebutton", "D"},
      {"Drive button, an arrow key is no letter",
       Kind(ButtonTypeItem::DriveButton) + "ext 75\nwait 20\n" + Key("e"), "drivebutton", "E"},
      {"Drive button, a click does not answer",
       Kind(ButtonTypeItem::DriveButton) + ClickV(500, 500) + Key("x"), "drivebutton", "X"},
      {"Applications", Kind(ButtonTypeItem::Applications), "appsbutton", ""},
      {"Cancel", Kind(ButtonTypeItem::Cancel), "showfile", "target.txt"},
      {"a click on no item shows the menu again",
       ClickV(500, 140) + ClickV(100, 500) + Kind(ButtonTypeItem::NoAction), "noaction",
       "noaction"},
      {"Help... twice, then a kind",
       Kind(ButtonTypeItem::Help) + ClickV(500, 950) + Kind(ButtonTypeItem::Help) +
           ClickV(500, 950) + Kind(ButtonTypeItem::QuitButton),
       "quitbutton", ""},
      {"Help..., then Cancel",
       Kind(ButtonTypeItem::Help) + ClickV(500, 950) + Kind(ButtonTypeItem::Cancel), "showfile",
       "target.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Dialog for each case gives it its own program folder. This matters for the row on the
    // previous screen, which needs a folder without a last-screen file, and it keeps one case's
    // stored button out of the next.
    Dialog d;
    auto r = d.Run(c.script);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    ButtonRecord b = d.Button();
    EXPECT_EQ(b.TypeKey, c.typeKey);
    EXPECT_EQ(b.FileName, c.fileName);
    EXPECT_EQ(b.ParamMode, c.paramMode);
    EXPECT_EQ(b.Params, c.params);
    EXPECT_EQ(b.Text, "Target") << "the rest of the button stays";
  }
}

// The order of the dialog is part of what is tested: the name prompt, the editor on the batch
// file, then the parameter menu once the editor is closed. Each script follows that order, so a
// step left out would send the later clicks to the wrong place.
TEST(ButtonType, ADosBatchButtonGetsItsBatchFileTheEditorAndAParameterMode) {
  struct Case {
    const char* what;
    // In the row with the limit, the typed text is the 25 letters a to y. The first 20, a to t,
    // fill the field. Home then moves to the front, but the Z typed there is refused too, because
    // the field is full and does not push its last letter out.
    std::string params;
    int paramMode;
    std::string stored;
  } cases[] = {
      {"None", kNoParams, 0, ""},
      // The prompt stops taking characters at the field's 20, also at its start.
      {"Enter parameters now, at most 20",
       kParamsNow + Key("abcdefghijklmnopqrstuvwxy") + "ext 71\n" + Key("Z") + kEnter, 1,
       "abcdefghijklmnopqrst"},
      {"Enter parameters now, Esc", kParamsNow + Key("abc") + kEsc, 1, ""},
      {"Prompt for parameters when run", kParamsAsked + Key("Which level?") + kEnter, 2,
       "Which level?"},
      {"a click on no item shows the parameter menu again",
       ClickV(500, 420) + ClickV(100, 100) + kParamsAsked + kEsc, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog d;
    // The pictures are taken while the script runs and compared afterwards, so each needs its own
    // file name. The first is taken before the click that closes the editor, the second after it
    // but before the parameter menu is answered.
    const std::string editor = d.p.Snap("editor.png"), params = d.p.Snap("params.png");
    auto r = d.Run(Kind(ButtonTypeItem::DosBatch) + Key("games") + kEnter + Snap(editor) +
                   kCloseEditor + Snap(params) + c.params);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    ButtonRecord b = d.Button();
    EXPECT_EQ(b.TypeKey, "batch");
    EXPECT_EQ(b.FileName, "games.bat");
    EXPECT_EQ(b.ParamMode, c.paramMode);
    EXPECT_EQ(b.Params, c.stored);
    EXPECT_EQ(d.p.File("games.bat"), Template(harness::DosPathOf(d.p.dir.path())));

    // The expected picture is built from games.bat as it lies on disk after the run. The window
    // corners are those that kCloseEditor relies on, and the colours must be the editor's, not the
    // defaults of WindowView. CloseGraph ends the headless drawing before the next case starts it
    // again.
    viewer_test::StartHeadless();
    viewer_test::WindowView view;
    view.x1 = view.y1 = 100;
    view.x2 = view.y2 = 900;
    view.foreColor = 11;
    view.backColor = 8;
    view.path = d.p.dir / "games.bat";
    EXPECT_TRUE(viewer_test::SnapshotShows(harness::LoadPng(editor), view));
    CloseGraph();
    EXPECT_TRUE(picker_test::ShowsMenu(
        harness::LoadPng(params), {"Command line parameters...", "None", "Enter parameters now",
                                   "Prompt for parameters when run"}));
  }
}

// The second row types "GAMES" while the disk holds "Games.bat". The lookup has to ignore case,
// yet the button keeps the letters as typed and stores "GAMES.bat".
TEST(ButtonType, AnExistingBatchFileIsOpenedAsItIsAndNeverOverwritten) {
  struct Case {
    const char* what;
    std::string typed, onDisk;
  } cases[] = {
      {"the same name", "games", "games.bat"},
      {"the name in other letters", "GAMES", "Games.bat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog d;
    // This text differs from the template for a new batch file, so writing the template over it
    // would change the contents and fail the comparison below.
    const std::string mine = "@echo off\r\necho my own commands\r\nzplx\r\n";
    harness::WriteFile(d.p.dir / c.onDisk, mine);
    const std::string editor = d.p.Snap("editor.png");
    auto r = d.Run(Kind(ButtonTypeItem::DosBatch) + Key(c.typed) + kEnter + Snap(editor) +
                   kCloseEditor + kNoParams);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    EXPECT_EQ(d.Button().FileName, c.typed + ".bat");
    EXPECT_EQ(d.p.File(c.onDisk), mine);
    viewer_test::StartHeadless();
    viewer_test::WindowView view;
    view.x1 = view.y1 = 100;
    view.x2 = view.y2 = 900;
    view.foreColor = 11;
    view.backColor = 8;
    // The view reads the file under its name on disk, not under the typed name. The snapshot can
    // match only if the editor opened the existing file with the user's own commands.
    view.path = d.p.dir / c.onDisk;
    EXPECT_TRUE(viewer_test::SnapshotShows(harness::LoadPng(editor), view));
    CloseGraph();
  }
}

// Closing the window while the editor is open on the new batch file ends the run there (after
// "Save ?" when the text was changed); the screen file keeps the button as the batch button of
// that file.
TEST(ButtonType, ClosingTheWindowInTheBatchEditorLeavesABatchButton) {
  // "Save ?" is the editor's menu at (175, 175): Yes is its band 255..295, No 295..335.
  const std::string yes = ClickV(190, 275), no = ClickV(190, 315);
  // A click in the text starts editing; the mark is found wherever the cursor put it.
  const std::string kTyped = ClickV(500, 500) + Key("~");
  // The edited flag says whether the typed mark must be found in the file after the run. The third
  // script has no answer for "Save ?", because nothing was typed and no question is expected.
  struct Case {
    const char* what;
    std::string script;
    bool edited;
  } cases[] = {
      {"a change saved", kTyped + "close\nwait 20\n" + yes, true},
      {"a change not saved", kTyped + "close\nwait 20\n" + no, false},
      {"nothing changed: the close quits at once", "close\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog d;
    // Run still adds the click on Done, but the program is expected to have ended at the close by
    // then. Hence the exit code is 0 here and not 98.
    auto r = d.Run(Kind(ButtonTypeItem::DosBatch) + Key("games") + kEnter + c.script);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(d.p.File("go.bat"), "") << "the close quit";
    ButtonRecord b = d.Button();
    EXPECT_EQ(b.TypeKey, "batch");
    EXPECT_EQ(b.FileName, "games.bat");
    EXPECT_EQ(b.Text, "Target");
    const std::string made = Template(harness::DosPathOf(d.p.dir.path()));
    std::string saved = d.p.File("games.bat");
    // The template itself is expected to hold no such mark, so its presence tells whether the
    // change was saved. Only one mark is removed before the comparison. What remains must equal
    // the template exactly, which shows that saving altered nothing else in the file.
    const size_t mark = saved.find('~');
    EXPECT_EQ(mark != std::string::npos, c.edited) << saved;
    if (mark != std::string::npos) saved.erase(mark, 1);
    EXPECT_EQ(saved, made);
  }
}

// Esc leaves the name empty but does not cancel the kind: the extension is still added, which
// gives ".bat", and the dialog goes on to the editor and the parameter menu as after Enter.
TEST(ButtonType, EscInTheBatchPromptNamesTheFileDotBatAndTheEditorOpensOnIt) {
  Dialog d;
  // ".bat" is hidden from listings on Linux, but it is a file like any other: the editor
  // opens on it, and "Edit batch file" opens it again later.
  const std::string editor = d.p.Snap("editor.png"), again = d.p.Snap("again.png");
  // The editor is opened twice in one run. After the first close, "-q" is entered as the fixed
  // parameters and the change menu is back, from where "Edit batch file" opens the same file
  // again. Run then adds Done after the second close.
  auto r = d.Run(Kind(ButtonTypeItem::DosBatch) + kEsc + Snap(editor) + kCloseEditor + kParamsNow +
                 Key("-q") + kEnter + ChangeMenuItem(ChangeItem::EditBatchFile) + Snap(again) +
                 kCloseEditor);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  ButtonRecord b = d.Button();
  EXPECT_EQ(b.TypeKey, "batch");
  EXPECT_EQ(b.FileName, ".bat");
  EXPECT_EQ(b.ParamMode, 1);
  EXPECT_EQ(b.Params, "-q");
  EXPECT_EQ(d.p.File(".bat"), Template(harness::DosPathOf(d.p.dir.path())));
  viewer_test::StartHeadless();
  viewer_test::WindowView view;
  view.x1 = view.y1 = 100;
  view.x2 = view.y2 = 900;
  view.foreColor = 11;
  view.backColor = 8;
  view.path = d.p.dir / ".bat";
  EXPECT_TRUE(viewer_test::SnapshotShows(harness::LoadPng(editor), view));
  // The same view serves for both snapshots, since the parameters are kept in the button and
  // entering them does not change the batch file.
  EXPECT_TRUE(viewer_test::SnapshotShows(harness::LoadPng(again), view));
  CloseGraph();
}

TEST(ButtonType, ABatchFileThatCannotBeMadeIsReportedAndTheButtonKeepsItsName) {
  // The script has no kCloseEditor, unlike the other batch cases, because no editor window is
  // expected. The click at (900,900) only answers the message box, and the next click must already
  // find the parameter menu.
  Dialog d;
  const std::string shot = d.p.Snap("failed.png");
  // The name leads into a folder that does not exist; the box is answered, the editor does not
  // open, and the parameter menu follows.
  auto r = d.Run(Kind(ButtonTypeItem::DosBatch) + Key("nodir/games") + kEnter + Snap(shot) +
                 ClickV(900, 900) + kNoParams);
  EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
  EXPECT_TRUE(editing_test::ShowsMessageBox(
      harness::LoadPng(shot),
      {"The file could not be saved (DOS error 3: path not found).", "Press a button..."}));
  // The failure does not undo the choice. The button is a batch button with the full typed name
  // and its extension, and mode 0 comes from the None item chosen after the message.
  ButtonRecord b = d.Button();
  EXPECT_EQ(b.TypeKey, "batch");
  EXPECT_EQ(b.FileName, "nodir/games.bat");
  EXPECT_EQ(b.ParamMode, 0);
}

TEST(ButtonType, PreviousScreenTakesTheScreenRecordedInTheLastScreenFile) {
  // The screen shown is the one the last-screen file names; a button made on it keeps the
  // name recorded there, cut to the field.
  const std::string longName = std::string(140, 'p') + ".dat";
  // The first two rows show that the recorded name may end with or without CR LF and that the line
  // end is not stored. The long name has 140 letters and ".dat", 144 characters in all. The screen
  // opens under the full name, but the button keeps only the first 127, which here are all letters
  // p.
  struct Case {
    std::string screen, recorded, stored;
  } cases[] = {
      {"other.dat", "other.dat\r\n", "other.dat"},
      {"other.dat", "other.dat", "other.dat"},
      {longName, longName + "\r\n", longName.substr(0, 127)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    // The startup screen gets the standard buttons only, and the target is put on the recorded
    // screen. The click on the target's change box can work only if the program really opened the
    // screen that lastscrn.tmp names.
    Program p(WithStandard({}));
    harness::WriteFile(p.dir / c.screen, fixtures::ScreenFile(WithStandard({Target()})));
    harness::WriteFile(p.dir / "lastscrn.tmp", c.recorded);
    auto r = p.Run(ClickChangeBox(Target()) + ChangeMenuItem(ChangeItem::ButtonType) +
                   Kind(ButtonTypeItem::PreviousScreen) + ChangeMenuItem(ChangeItem::Done));
    EXPECT_EQ(r.exitCode, 98) << r.err;
    // The button is read from the recorded screen's own file, because that is the screen on which
    // it was changed.
    ButtonRecord b = p.Slot(6, c.screen);
    EXPECT_EQ(b.TypeKey, "screen");
    EXPECT_EQ(b.FileName, c.stored);
  }
}

// The menu offers sixteen kinds besides "Help..." and "Cancel". The help box has lines for fifteen
// of them: "Window button" appears in the menu only. The order also differs, as Program comes
// after Quit Button in the box.
TEST(ButtonType, TheHelpBoxNamesFifteenKinds) {
  Dialog d;
  const std::string help = d.p.Snap("help.png"), kinds = d.p.Snap("kinds.png");
  // Here a key press answers the help box, where the table of kinds uses a click. Both lead back
  // to the menu of kinds, so Cancel can follow.
  auto r = d.Run(Snap(kinds) + Kind(ButtonTypeItem::Help) + Snap(help) + "key q\nwait 60\n" +
                 Kind(ButtonTypeItem::Cancel));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(picker_test::ShowsMenu(
      harness::LoadPng(kinds),
      {"What kind of button is it ?", "DOS Batch", "New Screen", "No Action", "Show file",
       "Edit file", "New Button", "Program", "Delete Button", "Help Button", "Quit Button",
       "First screen", "Previous screen", "Options button", "Drive button", "Window button",
       "Applications", "Help...", "Cancel"}));
  EXPECT_TRUE(editing_test::ShowsMessageBox(
      harness::LoadPng(help),
      {"What kind of button is it ? - Help", "DOS Batch - runs a batch file",
       "New Screen - takes you to a new screen of buttons", "No Action - does nothing",
       "Show file - shows a file", "Edit file - lets you edit a file",
       "New Button - lets you create new buttons", "Delete Button - lets you delete buttons",
       "Help Button - show the mainscreen help box", "Quit Button - quits Zorplex",
       "Program - runs a program", "First screen - takes you to the first screen of buttons",
       "Previous screen - takes you to the previous screen of buttons",
       "Options button - makes the options menu appear",
       "Drive button - takes you to a screen of directory buttons",
       "Applications - takes you to the desktop`s applications", "Press a button..."}));
}

TEST(ButtonType, TheDriveButtonAsksForALetter) {
  Dialog d;
  const std::string box = d.p.Snap("box.png");
  // One key answers this box without Enter, and the lower case c is stored as "C". The snapshot
  // has to come before the key, since the key closes the box.
  auto r = d.Run(Kind(ButtonTypeItem::DriveButton) + Snap(box) + Key("c"));
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(editing_test::ShowsMessageBox(harness::LoadPng(box),
                                            {"Press the letter of the drive for the button..."}));
  EXPECT_EQ(d.Button().FileName, "C");
}

TEST(ButtonType, AProgramButtonIsChosenThroughThePickers) {
  // One tree serves all the cases, because choosing a program only reads it. It must hold the file
  // before the first run, as the pickers list what is on disk.
  picker_test::PickerTree tree;
  tree.File("bin/tool");
  struct Case {
    const char* what;
    std::string params;
    int paramMode;
    std::string stored;
  } cases[] = {
      {"no parameters", kNoParams, 0, ""},
      {"fixed parameters", kParamsNow + Key("--all") + kEnter, 1, "--all"},
      {"asked for when run", kParamsAsked + Key("Which file?") + kEnter, 2, "Which file?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog d;
    // The button shows target.txt of the data folder: the directory list starts there.
    auto r =
        d.Run(Kind(ButtonTypeItem::Program) +
              picker_test::ChooseDirectory(tree.Dos("bin"), harness::DosPathOf(d.p.dir.path())) +
              picker_test::ChooseFile(tree.Dos("bin"), "tool") + c.params);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    ButtonRecord b = d.Button();
    EXPECT_EQ(b.TypeKey, "program");
    // The button stores the full DOS path of the chosen program, not just the name picked in the
    // file list.
    EXPECT_EQ(b.FileName, tree.Dos("bin\\tool"));
    EXPECT_EQ(b.ParamMode, c.paramMode);
    EXPECT_EQ(b.Params, c.stored);
  }
}

// The directory list of a new program starts in the folder of the file the button names, else
// in the user's home folder, else at the root of the drive; Parent leads from each to C:\.
TEST(ButtonType, TheProgramPickersStartInTheFolderOfTheButtonsFileElseAtHome) {
  // A file called tool lies both in bin and in home. Each case that does not start at the root can
  // thus pick the same name, and the stored path tells which folder the list started in.
  picker_test::PickerTree tree;
  tree.File("bin/tool");
  tree.File("home/tool");
  tree.File("home/.hidden/x");
  tree.Folder("home/work");
  struct Case {
    const char* what;
    // The start field is the folder expected at the top of the list. The folders "gone" and
    // "nohome" are never created, so those rows test the fallbacks. One home is given with a slash
    // at its end, which must not show in the list.
    std::string typeKey, fileName, home, start;
  } cases[] = {
      {"a program: its folder", "program", tree.Dos("bin\\tool"), tree / "home", tree.Dos("bin")},
      {"an edited file: its folder", "editfile", tree.Dos("bin\\notes.txt"), tree / "home",
       tree.Dos("bin")},
      {"a program whose folder is gone: home", "program", tree.Dos("gone\\tool"), tree / "home",
       tree.Dos("home")},
      {"a button of no file: home", "noaction", "noaction", tree / "home/", tree.Dos("home")},
      {"a screen, whose file is the shell's own: home", "screen", "menu2.dat", tree / "home",
       tree.Dos("home")},
      {"no file and no home: the root", "noaction", "noaction", tree / "nohome", "C:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ButtonRecord b =
        fixtures::Button(c.typeKey, 400, 600, 600, 700, "Target", 7, 0, c.fileName);
    Program p(WithStandard({b}));
    const std::string list = p.Snap("list.png");
    const auto page = picker_test::DirectoryPages(c.start)[0];
    // The four fixed items are the folder itself, Parent, More.. and Cancel, followed by the
    // subfolders of the first page. With two subfolders n is 6; item 1 then chooses the folder and
    // item 4 cancels. The title is not counted.
    const int n = 4 + static_cast<int>(page.size());
    const bool root = c.start == "C:";
    // The program is started through the harness directly because each case needs its own HOME. At
    // the root the script cancels instead of picking a program, so no file name is checked for
    // that case further down.
    auto r =
        harness::RunZorplex(p.dir.path(),
                            ClickChangeBox(b) + ChangeMenuItem(ChangeItem::ButtonType) +
                                Kind(ButtonTypeItem::Program) + picker_test::DriveC() + Snap(list) +
                                (root ? picker_test::MenuItem(n, 4)
                                      : picker_test::MenuItem(n, 1) +
                                            picker_test::ChooseFile(c.start, "tool") + kNoParams) +
                                ChangeMenuItem(ChangeItem::Done),
                            {}, {"HOME=" + c.home});
    EXPECT_EQ(r.exitCode, 98) << r.err;
    // The title stands first and the items follow in menu order, so this list is one longer than
    // n.
    std::vector<std::string> lines = {"Run a program in which directory ?", c.start, "Parent",
                                      "More..", "Cancel"};
    lines.insert(lines.end(), page.begin(), page.end());
    EXPECT_TRUE(picker_test::ShowsMenu(harness::LoadPng(list), lines)) << list;
    if (!root) {
      EXPECT_EQ(p.Slot(6).FileName, c.start + "\\tool");
    }
  }
}

TEST(ButtonType, BackToShellLinesAreReadBackByTheInterpreterAsTheFolder) {
  // The shell lives in a folder whose name the interpreter would otherwise change.
  for (const std::string folder : {"plain", "x 50% y", "ends in a blank ", "a>b|c", "q\"uo^te"}) {
    SCOPED_TRACE(folder);
    // The folder under test lies inside a second, outer folder. The outer one is needed later as a
    // place to run the batch file from that is not the shell's folder.
    harness::TempDir top;
    const std::string home = top / folder;
    std::filesystem::create_directories(home);
    fixtures::WriteLoopBatchFiles(home);
    harness::WriteFile(home + "/startup.dat", fixtures::ScreenFile(WithStandard({Target()})));
    auto r = harness::RunZorplex(
        home, ClickChangeBox(Target()) + ChangeMenuItem(ChangeItem::ButtonType) +
                  Kind(ButtonTypeItem::DosBatch) + Key("games") + kEnter + kCloseEditor +
                  kNoParams + ChangeMenuItem(ChangeItem::Done));
    EXPECT_EQ(r.exitCode, 98) << r.err;
    const std::string dos = harness::DosPathOf(home);
    // The names with a percent sign, a blank at the end, redirection signs or quotes may need
    // another spelling in the cd line than the plain text Template gives. Only the plain folder is
    // compared by text; the others are judged by what the interpreter does with the file.
    if (folder == "plain") {
      EXPECT_EQ(harness::ReadFile(home + "/games.bat"), Template(dos));
    }
    // Run from elsewhere, the file's last lines go back to the shell's folder and start the
    // loop batch file there, here one that shows where it runs.
    harness::WriteFile(home + "/zplx.bat", "@echo off\r\ncd\r\n");
    // The outer folder holds no zplx.bat. The output can be the shell's folder only if the cd line
    // in the copied file was read back as exactly that name and zplx was then found there.
    harness::WriteFile(top / "games.bat", harness::ReadFile(home + "/games.bat"));
    auto z = harness::Run(ZCMD_PATH, {"/c", "games.bat"}, top.path());
    EXPECT_EQ(z.exitCode, 0) << z.err;
    EXPECT_EQ(z.out, dos + "\n");
  }
}

TEST(ButtonType, ButtonsMadeByTheDialogWorkWhenClicked) {
  // The dialog, "Done", then a click on the button.
  auto made = [](const std::string& dialog) {
    // The last click at (450,650) falls inside the target's rectangle, away from its change box,
    // so it runs the button that the dialog has just stored.
    return ClickChangeBox(Target()) + ChangeMenuItem(ChangeItem::ButtonType) + dialog +
           ChangeMenuItem(ChangeItem::Done) + ClickV(450, 650);
  };
  {
    // The new screen opens: a change made there is saved into its own file.
    Program p(WithStandard({Target()}));
    // On the new screen the first standard button's change box is opened and Done chosen without a
    // change. That is enough to have menu2.dat written, and its contents must be a screen of just
    // the standard buttons. The target stays on the startup screen, whose name lastscrn.tmp now
    // records.
    auto r =
        p.Run(made(Kind(ButtonTypeItem::NewScreen) + Key("menu2") + kEnter) +
              ClickChangeBox(fixtures::StandardButtons()[0]) + ChangeMenuItem(ChangeItem::Done));
    EXPECT_EQ(r.exitCode, 98) << r.err;
    EXPECT_TRUE(p.File("menu2.dat") == fixtures::ScreenFile(fixtures::StandardButtons()));
    EXPECT_EQ(p.File("lastscrn.tmp"), "startup.dat\r\n");
  }
  {
    Program p(WithStandard({Target()}));
    auto r = p.Run(made(Kind(ButtonTypeItem::QuitButton)));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Existence is checked apart from the contents: a quit must leave go.bat there but empty, so
    // that it carries no request.
    EXPECT_TRUE(harness::Exists(p.dir / "go.bat"));
    EXPECT_EQ(p.File("go.bat"), "");
  }
  {
    Program p(WithStandard({Target()}));
    harness::WriteFile(p.dir / "notes.txt", "first note\r\nsecond note\r\n");
    const std::string shown = p.Snap("shown.png");
    auto r = p.Run(made(Kind(ButtonTypeItem::ShowFile) + Key("notes.txt") + kEnter) + Snap(shown));
    EXPECT_EQ(r.exitCode, 98) << r.err;
    viewer_test::StartHeadless();
    viewer_test::WindowView view;
    view.path = p.dir / "notes.txt";
    EXPECT_TRUE(viewer_test::SnapshotShows(harness::LoadPng(shown), view));
    CloseGraph();
  }
}

// The control character is taken into the entry and refused only at Enter. After the box is
// answered the prompt starts empty, so "menu" gives "menu.dat" with nothing left of the first
// entry. CR has no row because typing it is Enter itself.
TEST(ButtonType, AScreenNameThatCannotBeReadBackIsRefusedAndAskedAgain) {
  // lastscrn.tmp records the screen as a line, which ends at CR, LF or Ctrl+Z.
  struct Case {
    const char* what;
    ButtonTypeItem kind;
    std::string control;
    std::string typeKey;
  } cases[] = {
      {"Ctrl+Z in a new screen", ButtonTypeItem::NewScreen, "code 26\n", "screen"},
      {"LF in a new screen", ButtonTypeItem::NewScreen, "code 10\n", "screen"},
      {"Ctrl+Z in a window button", ButtonTypeItem::WindowButton, "code 26\n", "window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog d;
    const std::string box = d.p.Snap("box.png");
    auto r = d.Run(Kind(c.kind) + Key("ab") + c.control + Key("c") + kEnter + Snap(box) +
                   ClickV(500, 900) + Key("menu") + kEnter);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    EXPECT_EQ(d.Button().TypeKey, c.typeKey);
    EXPECT_EQ(d.Button().FileName, "menu.dat");
    EXPECT_TRUE(editing_test::ShowsMessageBox(
        harness::LoadPng(box), {"A screen name cannot hold Ctrl+Z, CR or LF:",
                                "the shell could not find the screen again after a restart.",
                                "Please enter another name. Press a button..."}));
  }
}

TEST(ButtonType, TheChainsOwnBatchFilesAreRefusedWithTheReason) {
  // The typed names differ in case and in whether they carry the extension, for example "Tmp" and
  // "zplx.bat". All must be recognised, and the message gives the name in lower case with ".bat".
  struct Case {
    std::string typed;
    std::vector<std::string> lines;
  } cases[] = {
      {"go",
       {"go.bat is one of ZORPLEX`s own batch files:",
        "the shell hands every request to DOS through it."}},
      {"GO.BAT",
       {"go.bat is one of ZORPLEX`s own batch files:",
        "the shell hands every request to DOS through it."}},
      {"Tmp",
       {"tmp.bat is one of ZORPLEX`s own batch files:",
        "the shell writes every program and command it runs into it."}},
      {"zplx.bat",
       {"zplx.bat is one of ZORPLEX`s own batch files:",
        "it starts the shell again after every request."}},
      {"ZorPlex", {"zorplex.bat is one of ZORPLEX`s own batch files:", "it starts ZORPLEX."}},
  };
  // The loop variable is not const because the closing line, the same for every case, is added to
  // its expected lines below.
  for (Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Dialog d;
    // The loop files are written first so that zplx.bat has contents to compare after the run. The
    // refused names must leave no trace: go.bat and tmp.bat must not appear, and zplx.bat must
    // stay as it was.
    fixtures::WriteLoopBatchFiles(d.p.dir.path());
    const std::string zplx = d.p.File("zplx.bat");
    const std::string box = d.p.Snap("box.png");
    auto r = d.Run(Kind(ButtonTypeItem::DosBatch) + Key(c.typed) + kEnter + Snap(box) +
                   ClickV(500, 900) + Key("games") + kEnter + kCloseEditor + kNoParams);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    EXPECT_EQ(d.Button().TypeKey, "batch");
    EXPECT_EQ(d.Button().FileName, "games.bat");
    c.lines.push_back("Please enter another name. Press a button...");
    EXPECT_TRUE(editing_test::ShowsMessageBox(harness::LoadPng(box), c.lines));
    EXPECT_FALSE(harness::Exists(d.p.dir / "go.bat"));
    EXPECT_FALSE(harness::Exists(d.p.dir / "tmp.bat"));
    EXPECT_EQ(d.p.File("zplx.bat"), zplx);
  }
}
