// The help menu, the button type help menu and every page, on the real program: each page
// must show its lines word for word in a box of the right height, and the menus must lead
// where their items say.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/editing_support.h"
#include "help/help_texts.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/menu_snapshots.h"

using editing_test::ClickV;
using editing_test::Program;
using editing_test::ShowsMessageBox;
using editing_test::WithStandard;
using menu_snapshots::ShowsMenu;

namespace {

// Holds the expected wording of the help pages and menus, and compares it first with the tables
// compiled into the program and then with pictures of its screen. A Page ties an item number to
// its menu entry and its text; the click helpers turn the same number into a mouse position, and
// BoxLines turns the text into what the message box shows. The tests build one script of clicks
// and snapshots, run it, and read the pictures afterwards. The order of clicks matters, because a
// menu item can be reached only while its own menu is on the screen.
struct Page {
  // Counts from 1, as the menu shows it below its title. The click helpers take this number as it
  // is, while the program's topic arrays are indexed with item - 1.
  int item;
  // The words of the menu entry, which often differ from the page's title: item 10 is
  // "Viewer/Editor" in the menu but its page is headed "The built-in Viewer/Editor:". The tests
  // also print it to tell which page failed.
  const char* menuText;
  // Index of the closing line in the finished box, counting the title as 0. Program description
  // has a title and four text lines (0 to 4), an empty line (5) and the closing line (6), hence 6.
  // It is always lines.size() + 1, so adding or removing a line means changing it too.
  int lastIndex;
  // One string is one row of the box, so rows must be counted by strings and not by source lines,
  // several of which hold two strings.
  std::vector<std::string> lines;  // the title, then the text
};

// Item 3 is left out on purpose: it opens the button type menu and has no page of its own. From
// there on an entry's position and its number drift apart, item 4 being at index 2, so lookups go
// by the item field. The backticks standing for apostrophes and the unusual wordings are part of
// the expected text; changing them here alone makes the comparison with the program's tables fail.
const Page kTopicPages[] = {
    {1,
     "Program description",
     6,
     {"ZORPLEX - Program description:",
      "The main screen for ZORPLEX is a screen of buttons. Selecting a",
      "button executes the action of that button. There are a number of",
      "pre-defined button types as well as user defineable buttons that",
      "can execute dos commands or take you to another screen of buttons."}},
    {2,
     "Basic operation",
     10,
     {"Basic operation of ZORPLEX:", "Click on a button to execute its action.",
      "Drag a button to move it.", "Drag the lower right corner of a button to resize it.",
      "Drag and drop a button on a delete button to delete it.",
      "The box in the upper right corner of each button allows you to change", "that button.",
      "When you type, it appears at a dos prompt at the bottom of the screen.",
      "Press return to execute the dos command or escape to cancel."}},
    {4,
     "Creating buttons",
     10,
     {"How to create a button:",
      "Click on a NEW button. A button will appear under the mouse pointer.",
      "Move the mouse, the button will follow. Click to place the button.",
      "Click on the button`s change box (upper right corner of button).",
      "The change menu will appear. Set the button type to whatever",
      "you want. You will be prompted for info as needed. You may want",
      "to set other things like text and color while in the change menu.",
      "Select done to make the change menu disappear. You`ve now created", "a new button."}},
    {5,
     "Editing buttons",
     8,
     {"How to change a button:", "Click on the button`s change box (upper right corner of button).",
      "The change menu will appear.", "Select what you want to change.",
      "You will be prompted for info as needed.", "Select done to exit the change menu.",
      "Changes are saved automatically."}},
    {6,
     "Icon editor",
     8,
     {"Icon editor help:", "Buttons can display graphics on their surfaces. The icon editor",
      "is a mini paint program for drawing on buttons.",
      "The icon editor menu  pops up when you create or edit a button`s icon.",
      "It allows you to draw on the button using the mouse.",
      "Context sensitive help describes the menu options.", "Icons are saved automatically."}},
    {7,
     "Program options",
     8,
     {"Program options:", "Program options are set using an Options button.",
      "Click on the button, the Options menu will appear. It allows you to",
      "control the appearance of the background and menus, and to cleanup", "your buttons.",
      "Selecting done exits the options menu.", "Options are saved automatically."}},
    {8,
     "Help and documentation",
     6,
     {"Help and documentation:", "All help and documentation is on-line and built-in to ZORPLEX.",
      "The Help button accesses the main help menus for ZORPLEX.",
      "In addition, all major menus (Set button type, icon editor, etc.) have",
      "context sensitive help available on the menus."}},
    {9,
     "Setting up ZORPLEX",
     9,
     {"Setting up buttons:", "You will most likely want to group related buttons together",
      "(example: drive buttons, or buttons to run games).",
      "Groups may be arranged on different areas of the screen or may",
      "be placed on separate screens. New screen buttons can be used to",
      "move between screens. No action buttons can be used to create titles",
      "for groups. In this manner you can create a menu system tailored", "to your needs."}},
    {10,
     "Viewer/Editor",
     11,
     {"The built-in Viewer/Editor:", "The viewer/editor is a window that pops up on the screen.",
      "Inside the window a file is displayed.",
      "Arrows scroll the contents. Scrollbars reposition the contents.",
      "Pan pans the contents. When used as an editor, clicking on the",
      "contents allows you to edit the contents. Pressing escape exits",
      "the editor. You will be given an option to save. Selecting the",
      "close box (upper left corner of window) makes the window disappear.",
      "The viewer is used by show file buttons. The editor is used by edit",
      "buttons, and when creating and editing batch file buttons."}},
    {11,
     "Screengen",
     6,
     {"The built-in screen (menu) generator:",
      "The screengen creates screens of buttons for you automatically.",
      "You don`t do anything. When a screen is needed, the screengen",
      "creates it. The screengen is used by drive, directory, first screen,",
      "previous screen, and new screen buttons."}},
    {12,
     "Batgen",
     6,
     {"The built-in batch file generator:", "The batgen creates batch files for you automatically.",
      "You don`t do anything. When a batch file is needed, the batgen",
      "creates it. The batgen is used by program buttons, dos batch buttons,",
      "quit buttons, and the popup dos prompt."}},
    {13,
     "How it works",
     11,
     {"How ZORPLEX works:", "ZORPLEX is a menu engine that uses chained batch files.",
      "A batch file runs ZORPLEX and then runs a batch file written by",
      "ZORPLEX to tell DOS what to do next. The end of the batch file",
      "written by ZORPLEX usually tells DOS to run the batch file that runs",
      "ZORPLEX, thereby completing the loop.",
      "While running, ZORPLEX processes mouse clicks and keystrokes, until",
      "you tells it to run a program or batch file, do a dos command, or",
      "quit. It then writes a batch file, telling dos what to do next, and", "quits."}},
    {14, "Support", 2, {"ZORPLEX v3.5 (TM)"}},
};
// The pages behind item 3 of the help menu, numbered 1 to 16 without a gap. The numbers start
// again at 1, so an item number alone does not tell which menu it belongs to; the tests keep the
// two apart by using separate click helpers, topic arrays and snapshot names.
const Page kButtonTypePages[] = {
    {1,
     "DOS Batch",
     6,
     {"Dos batch buttons:", "Dos batch buttons run dos batch files. Click on the button, and its",
      "batch file runs. Batch files are created by the built-in batch file",
      "generator, and edited using the built-in editor.",
      "The filename of the button is the name of its batch file."}},
    {2,
     "New Screen",
     7,
     {"New screen buttons:", "New screen buttons take you to a new screen of buttons.",
      "Click on the button to take you to its screen.",
      "The filename of the button is the name of its screen.",
      "If the data file for the screen is not found, a new one is created.",
      "All new screens have New, Options, Delete, Help, and Exit buttons."}},
    {3,
     "No Action",
     4,
     {"No action buttons:", "No action buttons perform no action when selected.",
      "They are intended for use as titles."}},
    {4,
     "Show file",
     7,
     {"Show file buttons:", "A show file button displays its text file in a window when selected.",
      "The button`s filename is the name of the text file to display.",
      "The display window allows you to scroll, reposition, and pan the",
      "document in the window. Select the close box in the upper left",
      "corner of the window to make it disappear."}},
    {5,
     "Edit file",
     11,
     {"Edit file buttons:", "An edit file button displays its text file in a window when selected.",
      "The button`s filename is the name of the text file to edit.",
      "The display window allows you to scroll, reposition, and pan the",
      "document in the window. ", "Selecting on the contents of the window allow you to edit the",
      "document. Press escape to stop editing. You will be given the option", "to save the file.",
      "Select the close box in the upper left corner of the window to make", "it disappear."}},
    {6,
     "New Button",
     9,
     {"NEW buttons:", "A NEW button allows you to create buttons.",
      "Click on the NEW button. A button will appear under the mouse.",
      "Move the mouse, the button will follow. Click to drop the button.",
      "Newly created buttons say Newbutton on them, and are totally blank -",
      "no button type, no action, no filename, no icon, etc.",
      "You may then change them to a particular type of button by selecting",
      "their Change box (upper right corner of all buttons)."}},
    {7,
     "Delete Button",
     5,
     {"Delete buttons:", "Delete buttons allow you to delete other buttons from the screen.",
      "To delete a button, drag it over to a delete button, and drop it",
      "while the mouse is over the delete button. The button will disappear."}},
    {8,
     "Help Button",
     6,
     {"Help buttons:", "Help buttons make the help menu for ZORPLEX appear.",
      "Click on the help button and the menu appears.", "Select a topic for more information.",
      "Selecting done exits help."}},
    {9,
     "Quit Button",
     5,
     {"Quit buttons:", "Quit buttons let you quit the ZORPLEX program.",
      "Click on a Quit button, and the program quits to dos.",
      "Your buttons are saved automatically."}},
    {10,
     "Program",
     10,
     {"Program buttons:", "Program buttons let you run other programs from ZORPLEX.",
      "Click on a program button to run its program.",
      "The button`s filename is the complete path to the program to run.",
      "The program is run via a temporary batch file generated when you",
      "click on the button to run the program. The batch file changes to",
      "the drive and directory of the program, runs the program, and then",
      "returns you to ZORPLEX. Program buttons CAN run other batch files.",
      "The batch file generator handles nested batch files automatically."}},
    {11,
     "First screen",
     7,
     {"First screen buttons:",
      "First screen buttons take you to the screen of buttons that appears",
      "when you first start ZORPLEX. Click on the button and the first", "screen will appear.",
      "A first screen button is simply a new screen button with its filename",
      "set for the first screen of buttons."}},
    {12,
     "Previous screen",
     9,
     {"Previous screen buttons:",
      "Previous screen buttons take you back to the previously displayed",
      "screen of buttons. Click on the button and the previous screen will", "appear.",
      "A previous screen button is simply a new screen button with its",
      "filename set for whatever your last screen was at the time you set its",
      "button type. It will always take you to that screen, not whatever",
      "was your last screen when you click on it."}},
    {13,
     "Options button",
     7,
     {"Options buttons:", "Options buttons make the program options menu appear.",
      "Click on the button and the menu appears.",
      "The options menu lets you set program colors and background",
      "patterns. It also has a cleanup function for straightening", "up your buttons."}},
    {14,
     "Drive button",
     6,
     {"Drive buttons:", "Drive buttons take you to a screen of directory buttons for their",
      "drive. Click on the button and its drive`s directory buttons will", "appear on the screen.",
      "The filename of the button is the letter of the drive to display."}},
    {15,
     "Directory button",
     6,
     {"Directory buttons:", "A button that shows a screen of program buttons for a specified",
      "directory. Click on the button and its directory`s program buttons", "appear.",
      "The button`s filename is the directory that it displays."}},
    {16,
     "Applications",
     10,
     {"Applications buttons:", "Applications buttons show the applications of your desktop as",
      "buttons, sorted by category, each with its own icon. Click on a",
      "category to see its applications, and on an application to start it.",
      "A program that needs no terminal starts beside ZORPLEX, which stays",
      "on its screen; one that needs a terminal runs as a program button`s",
      "program does and returns you to ZORPLEX when it ends.",
      "The button`s filename is empty for the screen of categories, or the",
      "name of one category, such as Game or Office."}},
};

// The title stands at index 0, so the index of an entry is also its item number: 3 is "Button
// types", 14 is "Support" and 15 is "Done". A new topic has to go in at the place where the
// program shows it, and it moves the numbers of those after it.
const std::vector<std::string> kHelpMenu = {"Help for ZORPLEX:",
                                            "Program description",
                                            "Basic operation",
                                            "Button types",
                                            "Creating buttons",
                                            "Editing buttons",
                                            "Icon editor",
                                            "Program options",
                                            "Help and documentation",
                                            "Setting up ZORPLEX",
                                            "Viewer/Editor",
                                            "Screengen",
                                            "Batgen",
                                            "How it works",
                                            "Support",
                                            "Done"};
// Laid out like kHelpMenu, with the title at index 0, the types at 1 to 16 and "Done" at 17. The
// two extra rows make this menu taller, which is why its click positions have a different starting
// height.
const std::vector<std::string> kButtonTypeMenu = {"Select a button type for more info...",
                                                  "DOS Batch",
                                                  "New Screen",
                                                  "No Action",
                                                  "Show file",
                                                  "Edit file",
                                                  "New Button",
                                                  "Delete Button",
                                                  "Help Button",
                                                  "Quit Button",
                                                  "Program",
                                                  "First screen",
                                                  "Previous screen",
                                                  "Options button",
                                                  "Drive button",
                                                  "Directory button",
                                                  "Applications",
                                                  "Done"};

// The message lines a page fills: its own, an empty line and the closing line.
std::vector<std::string> BoxLines(const Page& p) {
  // Works on a copy, since the page is a constant table entry that several checks share. The title
  // is already the first element, so nothing is put in front.
  std::vector<std::string> v = p.lines;
  // The gap counts as a row of its own and adds to the height of the box. For Support, with its
  // single line, the result is the title, this gap and the closing line: three rows, the last at
  // index 2, as its lastIndex says.
  v.push_back("");
  // The closing line is the same for every page, so it is added here and not repeated in the
  // tables.
  v.push_back("Press a button to continue...");
  return v;
}

// The help button of the standard buttons, away from its change box.
const std::string kHelpButton = ClickV(540, 175);
// Item i of the centred help menu (15 lines below the title) and of the button type menu (17).
std::string HelpItem(int i) { return ClickV(500, 160 + 40 * i + 60); }
// Rows are 40 apart, as in the help menu, but the start is 40 higher: two more rows of 40 in a
// centred menu push its top up by half of 80. Type 1 is clicked at 220, type 16 at 820 and Done at
// 860. TypeItem(2) and HelpItem(1) both give 260, so a click meant for the other menu lands on a
// neighbouring item instead of missing. Adding an item to either menu shifts the starting height
// of its helper.
std::string TypeItem(int i) { return ClickV(500, 120 + 40 * i + 60); }
// A click beside every item of both menus, which also closes a page.
const std::string kAside = ClickV(30, 970);

}  // namespace

// Compares the strings directly, without starting the program, because a picture cannot tell
// whether a line ends in a blank. The lambda returns nothing, as the ASSERT macros require; a
// failed ASSERT therefore ends the check of that one page, and the loops below go on to the next.
TEST(HelpPages, TheTablesAreTheTextsWordForWord) {
  // Blanks that do not show on the screen are checked here: the two after "menu" and the
  // one ending "document in the window. ".
  auto check = [](const Page& p, const HelpTopic& t) {
    // Adds the menu entry to the message of any failure in this lambda, which otherwise would give
    // the same source line for every page.
    SCOPED_TRACE(p.menuText);
    // Both sides are C strings, so their characters have to be compared; EXPECT_EQ would compare
    // the pointers.
    EXPECT_STREQ(t.menuText, p.menuText);
    // Checks this file's own table before the program's: a page with five strings must say 6. A
    // failure here means that a line was added or dropped without adjusting lastIndex.
    ASSERT_EQ(static_cast<int>(p.lines.size()) + 1, p.lastIndex) << "the table of this test";
    // The program keeps the title apart from the text, while p.lines holds both, hence the + 1.
    // This must be an ASSERT: it guarantees that p.lines[0] exists and that p.lines[i + 1] stays
    // in range in the loop below.
    ASSERT_EQ(t.page.lines.size() + 1, p.lines.size());
    EXPECT_EQ(t.page.title, p.lines[0]);
    // Text line i is p.lines[i + 1], because index 0 is the title. For Support, which is a title
    // alone, the loop does not run at all.
    for (size_t i = 0; i < t.page.lines.size(); ++i) EXPECT_EQ(t.page.lines[i], p.lines[i + 1]);
  };
  // Goes by the item number and not by the position in the table, since the missing item 3 would
  // otherwise pair "Creating buttons" with the topic "Button types".
  for (const Page& p : kTopicPages) check(p, kHelpTopics[p.item - 1]);
  for (const Page& p : kButtonTypePages) check(p, kButtonTypeTopics[p.item - 1]);
  // Item 3 has no entry in kTopicPages, so the loops above do not reach it. Checking its name here
  // also confirms that kButtonTypesTopic, which the other tests use for clicking, counts from 1
  // like the item numbers.
  EXPECT_STREQ(kHelpTopics[kButtonTypesTopic - 1].menuText, "Button types");
}

// Visits all the pages in a single run and takes 31 pictures: the help menu, 13 topics, the button
// type menu and 16 types. Nothing is compared until the run has ended.
TEST(HelpPages, EveryPageShowsItsLinesInABoxOfItsHeight) {
  Program p(WithStandard({}));
  // The help menu is opened once. The script then relies on it coming back whenever a page is
  // closed, so the topics that follow are clicked without pressing the help button again.
  std::string script = kHelpButton + "snap " + p.Snap("menu.png") + "\n";
  // Each round opens a page, takes its picture and closes it with the click aside. That last click
  // must stay: with the page still open, the next item's click would meet the page and not the
  // menu, and the later pictures would be out of step.
  for (const Page& page : kTopicPages)
    script += HelpItem(page.item) + "snap " + p.Snap("topic" + std::to_string(page.item) + ".png") +
              "\n" + kAside;
  // Comes after the topics because it changes menus: from here on the type menu is on the screen,
  // and positions have to come from TypeItem.
  script += HelpItem(kButtonTypesTopic) + "snap " + p.Snap("types.png") + "\n";
  // Closing a type's page leads back to the type menu and not to the help menu, so the same open,
  // snap and close round works here. The names begin with "type" instead of "topic", since both
  // tables have an item 1 and the pictures would otherwise overwrite each other.
  for (const Page& page : kButtonTypePages)
    script += TypeItem(page.item) + "snap " + p.Snap("type" + std::to_string(page.item) + ".png") +
              "\n" + kAside;
  // The script ends inside the button type menu, without Done or a click on Quit. The expected
  // exit code is therefore not the 0 that the test below gets by quitting through the Quit button.
  auto r = p.Run(script);
  EXPECT_EQ(r.exitCode, 98) << r.err;

  // Asking for the same snapshot name again gives the path that the script wrote to, so the names
  // here must match those above exactly.
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(p.Snap("menu.png")), kHelpMenu));
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(p.Snap("types.png")), kButtonTypeMenu));
  // The expectation does not stop the loop, so one run reports every topic that differs, each with
  // its menu entry.
  for (const Page& page : kTopicPages)
    EXPECT_TRUE(ShowsMessageBox(
        harness::LoadPng(p.Snap("topic" + std::to_string(page.item) + ".png")), BoxLines(page)))
        << page.menuText;
  // Item numbers rebuild the file names in the same way as in the script, now with the "type"
  // prefix.
  for (const Page& page : kButtonTypePages)
    EXPECT_TRUE(ShowsMessageBox(
        harness::LoadPng(p.Snap("type" + std::to_string(page.item) + ".png")), BoxLines(page)))
        << page.menuText;
}

// Follows one path through both menus: a miss in the help menu, a miss in the type menu, Done back
// to the help menu, the Support page closed by a key, and Done out of help. Each step starts from
// the menu that the one before left on the screen, so a step cannot be moved or removed by itself.
TEST(HelpMenus, AMissShowsTheMenuAgainAKeyClosesAPageAndDoneLeadsBack) {
  Program p(WithStandard({}));
  // Item 14 is at index 12: one less for counting from 0, and one less for the item 3 that the
  // table leaves out.
  const Page& support = kTopicPages[12];
  // Stops the test if a change to the table has moved Support, before the script clicks a page
  // other than the one it is compared with.
  ASSERT_STREQ(support.menuText, "Support");
  // Done comes right after the last entry, so its number is the count of topics plus one: with 14
  // topics it is item 15, clicked at height 820, and with 16 types it is item 17 at 860. The wait
  // between the key and the last snapshot lets the picture show what the key led to.
  auto r = p.Run(kHelpButton + kAside + "snap " + p.Snap("miss.png") + "\n" +
                 // The button type menu: a miss, then Done, which leads to the help menu...
                 HelpItem(kButtonTypesTopic) + kAside + "snap " + p.Snap("typesmiss.png") + "\n" +
                 TypeItem(kButtonTypeTopicCount + 1) + "snap " + p.Snap("back.png") + "\n" +
                 // ...whose item 14 then opens its page, closed by a key.
                 HelpItem(support.item) + "snap " + p.Snap("support.png") + "\nkey x\nwait 60\n" +
                 "snap " + p.Snap("closed.png") + "\n" +
                 // Done leaves help: the click after it reaches the Quit button of the screen.
                 HelpItem(kHelpTopicCount + 1) + ClickV(900, 175));
  // This also shows that Done left help: the final click can end the program with 0 only if it
  // reaches the screen's Quit button.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(p.File("go.bat"), "") << "the program quits through the screen's Quit button";
  // A click beside the items must neither choose one nor close the menu, so the picture has to
  // match the untouched help menu.
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(p.Snap("miss.png")), kHelpMenu));
  // The same rule one level down: the miss must keep the type menu open and not fall back to the
  // help menu.
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(p.Snap("typesmiss.png")), kButtonTypeMenu));
  // Done in the type menu goes up one level only. Were it to leave help altogether, this picture
  // would show the screen of buttons.
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(p.Snap("back.png")), kHelpMenu));
  EXPECT_TRUE(ShowsMessageBox(harness::LoadPng(p.Snap("support.png")), BoxLines(support)));
  // Closing a page with a key must end in the same place as closing it with a click, which is the
  // menu it was opened from.
  EXPECT_TRUE(ShowsMenu(harness::LoadPng(p.Snap("closed.png")), kHelpMenu));
}
