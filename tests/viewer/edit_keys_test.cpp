/*
 * Feeds key strings to the editor of a viewer window and checks the editor's lines, its cursor,
 * the window's scroll position and the bytes that end up on disk. A typical test writes a text to
 * a temporary file, opens it in a window, starts the editor, sends the parsed keys one by one and
 * ends the editor with true to save or false to discard. Keys go to the editor alone, yet they
 * also move the window's view and change its line count and longest line, so the two objects are
 * used as a pair. The saved file is read only after the editor has finished.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/graph.h"
#include "platform/input.h"
#include "platform/test_seams.h"
#include "viewer/viewer_support.h"

namespace {

using harness::ReadFile;
using harness::TempDir;
using harness::WriteFile;
using viewer_test::ParseKeys;

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Each line carries its own number, so a lost, doubled or moved line shows up in a comparison.
// NumberedLines(2) gives "L1\r\nL2\r\n", and 0 gives an empty text.
std::string NumberedLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "L" + std::to_string(i) + "\r\n";
  return s;
}

// GoogleTest builds a new object of this class for each test, so the folder, the window and the
// editor start fresh there. A test that loops over a table stays within one object and has to
// reset the window and the editor for each case.
class EditKeys : public ::testing::Test {
 protected:
  void SetUp() override { viewer_test::StartHeadless(); }
  void TearDown() override { CloseGraph(); }

  // Opens the file in the small window and starts edit mode on it.
  void Start(const std::string& content) {
    WriteFile(path_, content);
    // ASSERT_TRUE works here because the function returns void. A failure leaves this helper, not
    // the test that called it.
    ASSERT_TRUE(viewer_test::OpenSmall(w_, path_));
    ASSERT_TRUE(StartEditing(e_, w_));
  }

  // Types the keys, checking after each that the cursor stays inside the view.
  void Type(const std::string& keys) {
    // The text area starts 5 units right of x1 and ends 50 left of x2, which makes the 55, and a
    // column counts as 10 units. A window 795 units wide thus shows (795 - 55) / 10 = 74 columns.
    // Both sizes are taken once, since keys scroll the window but do not resize it.
    const int rows = VisibleRows(w_), columns = (w_.x2 - w_.x1 - 55) / 10;
    for (const viewer_test::Key& k : ParseKeys(keys)) {
      EditKey(e_, k.code, k.scan);
      ASSERT_GE(e_.cursorLine, w_.topLine + 1);
      ASSERT_LE(e_.cursorLine, w_.topLine + rows);
      ASSERT_GE(e_.cursorColumn, w_.panColumn + 1);
      ASSERT_LE(e_.cursorColumn, w_.panColumn + columns);
      ASSERT_GE(e_.cursorLine, 1);
      ASSERT_LE(e_.cursorLine, 500);
      ASSERT_GE(e_.cursorColumn, 1);
      // Column 128 is the place after the last character of a full line. End goes there, while
      // Right stops at 127.
      ASSERT_LE(e_.cursorColumn, 128);
      // Slots count from 1, and all 500 are checked after every key. A longer line keeps only its
      // first 127 characters in text; its remainder is held apart, which is why BufferLines can
      // still return a line of 300 characters whole.
      for (int s = 1; s <= 500; ++s) ASSERT_LE(e_.lines[static_cast<size_t>(s)].text.size(), 127u);
    }
  }

  TempDir dir_;
  // The initializer uses dir_, so dir_ has to be declared first: members are built in the order of
  // their declaration.
  std::string path_ = dir_ / "text.txt";
  ViewerWindow w_;
  TextEditor e_;
};

TEST_F(EditKeys, StartsAtTheFirstLineAndColumnInInsertMode) {
  WriteFile(path_, NumberedLines(40));
  ASSERT_TRUE(viewer_test::OpenSmall(w_, path_));
  // Start would open the window and begin editing in one go. Here the view is scrolled and panned
  // between the two steps, so the zeros expected below prove that StartEditing resets it.
  w_.topLine = 20;
  w_.panColumn = 8;
  ASSERT_TRUE(StartEditing(e_, w_));
  EXPECT_EQ(e_.cursorLine, 1);
  EXPECT_EQ(e_.cursorColumn, 1);
  EXPECT_EQ(w_.topLine, 0);
  EXPECT_EQ(w_.panColumn, 0);
  EXPECT_TRUE(e_.insertMode);
  EXPECT_EQ(viewer_test::BufferLines(e_).size(), 40u);
  FinishEditing(e_, false);
}

TEST_F(EditKeys, TableOfKeys) {
  // Exactly as long as the text of one line may be. Inserting Z before its last x gives 128
  // characters: 127 stay in the text and the final x moves to the part held apart, so nothing is
  // lost.
  const std::string full = Repeat('x', 127);
  // With equal characters a wrong shift could go unnoticed. Here neighbouring letters differ, so a
  // dropped or swapped one breaks the comparison.
  const std::string letters127 = [] {
    std::string s;
    for (int i = 0; i < 127; ++i) s += static_cast<char>('a' + i % 26);
    return s;
  }();
  // The 127-character limit falls among the A's: the part held apart is 23 A's and all 150 B's. A
  // tail that is cut off or joined at the wrong place changes the count of A's or B's.
  const std::string long300 = Repeat('A', 150) + Repeat('B', 150);
  struct Case {
    const char* what;
    std::string file, keys;
    std::vector<std::string> buffer;
    int cursorLine, cursorColumn;
    // This can differ from buffer, because saving drops trailing blanks and empty last lines. Tab
    // at the end of "abc" leaves 11 characters in the buffer, but the file gets "abc" again.
    std::string saved;
    int topLine = -1;  // -1: not checked
  } cases[] = {
      {"typing past the end of an empty line fills with blanks",
       "\r\n",
       "{Right*4}abc",
       {"    abc"},
       1,
       8,
       "    abc\r\n"},
      {"typing at column 127 of a full line inserts before its last character, which moves on",
       full + "\r\n",
       "{Right*126}Z",
       {Repeat('x', 126) + "Zx"},
       1,
       127,
       Repeat('x', 126) + "Zx\r\n"},
      {"the same in overwrite mode",
       full + "\r\n",
       "{Ins}{Right*126}Z",
       {Repeat('x', 126) + "Z"},
       1,
       127,
       Repeat('x', 126) + "Z\r\n"},
      {"inserting into a full line keeps its last character",
       letters127 + "\r\n",
       "Q",
       {"Q" + letters127},
       1,
       2,
       "Q" + letters127 + "\r\n"},
      {"typing after End on a full line adds nothing",
       full + "\r\n",
       "{End}Z",
       {full},
       1,
       127,
       full + "\r\n"},
      {"overwrite replaces, insert pushes right",
       "abcd\r\n",
       "X{Ins}Y{Ins}Z",
       {"XYZbcd"},
       1,
       4,
       "XYZbcd\r\n"},
      {"Enter splits the line in insert mode",
       "abcdef\r\n",
       "{Right*3}{Enter}",
       {"abc", "def"},
       2,
       1,
       "abc\r\ndef\r\n"},
      {"Enter in overwrite mode only moves the cursor",
       "abcdef\r\n",
       "{Ins}{Right*3}{Enter}",
       {"abcdef"},
       2,
       1,
       "abcdef\r\n"},
      {"Enter after the end of a line opens an empty line",
       "one\r\ntwo\r\nthree\r\n",
       "{Down}{End}{Enter}x",
       {"one", "two", "x", "three"},
       3,
       2,
       "one\r\ntwo\r\nx\r\nthree\r\n"},
      {"Backspace at column 1 joins onto the line above",
       "abc\r\ndef\r\n",
       "{Down}{Bs}",
       {"abcdef"},
       1,
       4,
       "abcdef\r\n"},
      {"a join that does not fit is refused",
       full + "\r\nabc\r\n",
       "{Down}{Bs}",
       {full, "abc"},
       2,
       1,
       full + "\r\nabc\r\n"},
      {"Backspace at column 1 of line 1 does nothing", "abc\r\n", "{Bs}", {"abc"}, 1, 1, "abc\r\n"},
      {"Backspace well past the end removes nothing",
       "ab\r\n",
       "{Right*3}{Bs}",
       {"ab"},
       1,
       3,
       "ab\r\n"},
      {"Backspace right after the end removes the last character",
       "ab\r\n",
       "{Right*3}{Bs}{Bs}",
       {"a"},
       1,
       2,
       "a\r\n"},
      {"Delete past the end joins the next line after blanks",
       "ab\r\ncd\r\n",
       "{Right*4}{Del}",
       {"ab  cd"},
       1,
       5,
       "ab  cd\r\n"},
      {"Delete past the end of the last line does nothing",
       "ab\r\ncd\r\n",
       "{Down}{End}{Del}{Right*3}{Del}",
       {"ab", "cd"},
       2,
       6,
       "ab\r\ncd\r\n"},
      {"Delete removes the character under the cursor",
       "abc\r\n",
       "{Right}{Del}",
       {"ac"},
       1,
       2,
       "ac\r\n"},
      {"Tab inserts eight blanks",
       "abc\r\n",
       "{Right}{Tab}",
       {"a        bc"},
       1,
       10,
       "a        bc\r\n"},
      {"Tab at the end appends eight blanks",
       "abc\r\n",
       "{End}{Tab}",
       {"abc        "},
       1,
       12,
       "abc\r\n"},
      {"Tab in overwrite mode blanks eight characters",
       "abcdefghij\r\n",
       "{Ins}{Right}{Tab}",
       {"a        j"},
       1,
       10,
       "a        j\r\n"},
      {"Tab in overwrite mode leaves a full line alone",
       full + "\r\n",
       "{Ins}{Tab}",
       {full},
       1,
       9,
       full + "\r\n"},
      {"Tab near the limit stops at 127 and pushes the end of the line on",
       full + "\r\n",
       "{Right*122}{Tab}",
       {Repeat('x', 122) + Repeat(' ', 8) + Repeat('x', 5)},
       1,
       127,
       Repeat('x', 122) + Repeat(' ', 8) + Repeat('x', 5) + "\r\n"},
      {"PgDn moves a page and scrolls the cursor into the last row",
       NumberedLines(30),
       "{PgDn}",
       {},
       11,
       1,
       NumberedLines(30),
       1},
      {"PgUp comes back to the top",
       NumberedLines(30),
       "{PgDn}{PgUp}",
       {},
       1,
       1,
       NumberedLines(30),
       0},
      {"Down, PgDn and Enter on line 500 do nothing",
       NumberedLines(500),
       "{PgDn*60}{Down}{PgDn}{Enter}",
       {},
       500,
       1,
       NumberedLines(500),
       490},
      {"keys on a line below the text leave the text alone",
       "ab\r\ncd\r\n",
       "{Down*4}xyz{Del}{AltD}{Bs*3}{Home}{Bs}",
       {"ab", "cd"},
       5,
       1,
       "ab\r\ncd\r\n"},
      {"End below the text acts as Home",
       "ab\r\ncd\r\n",
       "{Down*4}{Right*3}{End}",
       {"ab", "cd"},
       5,
       1,
       "ab\r\ncd\r\n"},
      {"Enter in insert mode adds one line at a time",
       "ab\r\n",
       "{Down*3}x{Enter}{Enter}{Enter}",
       {"ab", "", "", "x"},
       7,
       1,
       "ab\r\n\r\n\r\nx\r\n"},
      {"text typed below the text is not saved",
       "ab\r\n",
       "{Down*3}x{Enter}",
       {"ab", ""},
       5,
       1,
       "ab\r\n"},
      {"Delete line on the only line leaves no text", "abc\r\n", "{AltD}", {}, 1, 1, ""},
      {"Delete line keeps the cursor's place",
       "a\r\nb\r\nc\r\n",
       "{Down}{Right}{AltD}",
       {"a", "c"},
       2,
       2,
       "a\r\nc\r\n"},
      {"Right stops at column 127", "ab\r\n", "{Right*200}", {"ab"}, 1, 127, "ab\r\n"},
      {"Right from 128 after End comes back to 127",
       full + "\r\n",
       "{End}{Right}",
       {full},
       1,
       127,
       full + "\r\n"},
      {"Up and Left stop at line 1 and column 1",
       "ab\r\n",
       "{Up}{Left}{PgUp}{Home}",
       {"ab"},
       1,
       1,
       "ab\r\n"},
      {"other extended keys do nothing", "ab\r\n", "{F1}", {"ab"}, 1, 1, "ab\r\n"},
      {"control characters are typed like letters",
       "ab\r\n",
       "\x01",
       {"\x01"
        "ab"},
       1,
       2,
       "\x01"
       "ab\r\n"},
      {"trailing blanks and empty last lines are not written",
       "a   \r\n\r\n  \r\n",
       "",
       {"a   ", "", "  "},
       1,
       1,
       "a\r\n"},
      {"a text of empty lines is written as an empty file", "\r\n\r\n", "", {"", ""}, 1, 1, ""},
      {"a long line left alone is written back whole",
       long300 + "\r\nshort\r\n",
       "{Down}x",
       {long300, "xshort"},
       2,
       2,
       long300 + "\r\nxshort\r\n"},
      {"a long line the user changed keeps its tail",
       long300 + "\r\nshort\r\n",
       "x",
       {"x" + long300, "short"},
       1,
       2,
       "x" + long300 + "\r\nshort\r\n"},
      {"a long line passed over by keys that change nothing stays whole",
       long300 + "\r\nshort\r\n",
       "{End}Z{Ins}{Tab}{Right*3}{Left*200}{Down}{Up}",
       {long300, "short"},
       1,
       1,
       long300 + "\r\nshort\r\n"},
      {"splitting a long line carries the whole rest onto the new line",
       long300 + "\r\n",
       "{Right*100}{Enter}",
       {long300.substr(0, 100), long300.substr(100)},
       2,
       1,
       long300.substr(0, 100) + "\r\n" + long300.substr(100) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file name is the same in each round, but the scroll position, cursor, insert mode and
    // lines must not carry over from the case before.
    w_ = ViewerWindow{};
    e_ = TextEditor{};
    Start(c.file);
    Type(c.keys);
    // An empty buffer in a case normally means "not compared", which spares the long numbered
    // texts a second listing. If the saved text is empty too, the empty buffer is a real
    // expectation, as when the only line is deleted.
    if (!c.buffer.empty() || c.saved.empty()) {
      EXPECT_EQ(viewer_test::BufferLines(e_), c.buffer);
    }
    EXPECT_EQ(e_.cursorLine, c.cursorLine);
    EXPECT_EQ(e_.cursorColumn, c.cursorColumn);
    if (c.topLine >= 0) {
      EXPECT_EQ(w_.topLine, c.topLine);
    }
    // Taken after the keys and before the save, as saving may lower the count but not raise it.
    // The lines "a   ", "" and "  " are three in the editor and one in the file.
    const int32_t before = w_.lineCount;
    FinishEditing(e_, true);
    EXPECT_EQ(ReadFile(path_), c.saved);
    // The window counts the lines written.
    int32_t written = 0;
    // In this table each saved line ends in CR LF, so the number of LFs is the number of lines,
    // and an empty file counts 0.
    for (char ch : c.saved) written += ch == '\n';
    EXPECT_EQ(w_.lineCount, written);
    EXPECT_LE(w_.lineCount, before);
    // Has to come before the next round, which overwrites w_ with a new window and writes the file
    // again.
    CloseViewerFile(w_);
  }
}

// No key drops a character the user did not delete: joins that do not fit are refused with
// the short beep, splits carry the whole rest of the line, and the part of a long line past
// the editor's 127 columns stays with the line through edits of its start.
TEST_F(EditKeys, NoKeyDropsText) {
  const std::string full = Repeat('x', 127);
  // Letters in a running cycle make the place of a loss visible. Del after End on this line must
  // remove the character at index 127 and no other, so the expected text is the first 127
  // characters followed by those from index 128.
  std::string long208;
  for (int i = 0; i < 208; ++i) long208 += static_cast<char>('a' + i % 26);
  const std::string long200 = long208.substr(0, 200);
  // Chosen to meet the limit exactly: 124 + 3 characters of "abc" make 127, so this join is made.
  // With 127 characters in the first line the same join is refused.
  const std::string long124 = Repeat('y', 124);
  struct Case {
    const char* what;
    std::string file, keys;
    std::vector<std::string> buffer;
    int cursorLine, cursorColumn;
    // Beeps caused by this case's keys. A refused key gives one, and an edit that is carried out
    // gives none.
    size_t beeps;
  } cases[] = {
      {"a typed Ctrl+Z is refused", "ab\r\n", "{Right}{^Z}", {"ab"}, 1, 2, 1},
      {"End then Del on a full line does not swallow the next line",
       full + "\r\nnext\r\n",
       "{End}{Del}",
       {full, "next"},
       1,
       128,
       1},
      {"Backspace at column 1 after a long line keeps both",
       long208 + "\r\nabc\r\n",
       "{Down}{Bs}",
       {long208, "abc"},
       2,
       1,
       1},
      {"a join that fits exactly is made",
       long124 + "\r\nabc\r\n",
       "{End}{Del}",
       {long124 + "abc"},
       1,
       125,
       0},
      {"an empty line after a long line can be joined away",
       long200 + "\r\n\r\nz\r\n",
       "{Down}{Bs}",
       {long200, "z"},
       1,
       127,
       0},
      {"Enter at column 4 of a long line carries all the rest",
       long208 + "\r\n",
       "{Right*3}{Enter}",
       {long208.substr(0, 3), long208.substr(3)},
       2,
       1,
       0},
      {"Enter after End on a long line moves its tail to the new line",
       long208 + "\r\n",
       "{End}{Enter}",
       {long208.substr(0, 127), long208.substr(127)},
       2,
       1,
       0},
      {"one character typed into a long line keeps all of it",
       long200 + "\r\n",
       "{Right*5}Q",
       {long200.substr(0, 5) + "Q" + long200.substr(5)},
       1,
       7,
       0},
      {"Tab at the start of a long line keeps all of it",
       long200 + "\r\n",
       "{Tab}",
       {Repeat(' ', 8) + long200},
       1,
       9,
       0},
      {"deleting at the start of a long line pulls its tail in",
       long200 + "\r\n",
       "{Del}{Right}{Bs}",
       {long200.substr(2)},
       1,
       1,
       0},
      {"Del after End on a long line deletes the character under the cursor",
       long208 + "\r\n",
       "{End}{Del}",
       {long208.substr(0, 127) + long208.substr(128)},
       1,
       128,
       0},
      {"overwriting a long line keeps its tail",
       long200 + "\r\n",
       "{Ins}QQ",
       {"QQ" + long200.substr(2)},
       1,
       3,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w_ = ViewerWindow{};
    e_ = TextEditor{};
    Start(c.file);
    // The record of beeps keeps growing from case to case, so only the difference over the typed
    // keys belongs to this case.
    const size_t beepsBefore = RecordedBeepsForTests().size();
    Type(c.keys);
    EXPECT_EQ(viewer_test::BufferLines(e_), c.buffer);
    EXPECT_EQ(e_.cursorLine, c.cursorLine);
    EXPECT_EQ(e_.cursorColumn, c.cursorColumn);
    EXPECT_EQ(RecordedBeepsForTests().size() - beepsBefore, c.beeps);
    FinishEditing(e_, true);
    // The expected file can be built from the buffer because no line in this table ends in a blank
    // and none of the last lines is empty. A case with either would need a saved text of its own,
    // as in TableOfKeys.
    EXPECT_EQ(ReadFile(path_), viewer_test::Lines(c.buffer));
    CloseViewerFile(w_);
  }
}

// What the editor writes back besides its lines: the file's own line end, and everything
// from an end-of-text mark on.
TEST_F(EditKeys, SavingKeepsLineEndsAndWhatFollowsTheEndOfText) {
  // Only line ends before the Ctrl+Z mark decide which kind is written. In "ab", mark, "cd\n" the
  // text has none, so "xab" gets CR LF although an LF follows the mark. The literals are split
  // after \x1a because a hex escape takes in all hex digits that follow, and the c of "cd" would
  // become part of it.
  struct Case {
    const char* what;
    std::string file, keys, saved;
  } cases[] = {
      {"LF stays LF", "one\ntwo\n", "x", "xone\ntwo\n"},
      {"CR LF stays CR LF", "one\r\ntwo\r\n", "x", "xone\r\ntwo\r\n"},
      {"a file without line ends gets CR LF", "one", "x", "xone\r\n"},
      {"mixed ends take the most common one", "a\nb\nc\r\n", "x", "xa\nb\nc\n"},
      {"a tie takes CR LF", "a\nb\r\n", "x", "xa\r\nb\r\n"},
      {"lone CRs count as CR LF", "a\rb\rc\n", "x", "xa\r\nb\r\nc\r\n"},
      {"a new line in an LF file ends in LF", "ab\n", "{Right}{Enter}", "a\nb\n"},
      {"bytes after Ctrl+Z are written back as they were",
       "one\r\ntwo\r\n\x1a"
       "three\r\nfour",
       "x",
       "xone\r\ntwo\r\n\x1a"
       "three\r\nfour"},
      {"a Ctrl+Z inside a line keeps what follows it",
       "ab\x1a"
       "cd\n",
       "x",
       "xab\r\n\x1a"
       "cd\n"},
      {"empty last lines before the mark are not written",
       "a\n\n\n\x1a"
       "rest",
       "x",
       "xa\n\x1a"
       "rest"},
      {"a text deleted whole keeps the mark and its tail",
       "a\r\n\x1a"
       "b",
       "{AltD}",
       "\x1a"
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w_ = ViewerWindow{};
    e_ = TextEditor{};
    Start(c.file);
    Type(c.keys);
    FinishEditing(e_, true);
    EXPECT_EQ(ReadFile(path_), c.saved);
    CloseViewerFile(w_);
  }
}

TEST_F(EditKeys, SavingAFileWithSeveralNamesChangesItUnderEveryName) {
  const std::string other = dir_ / "other-name.txt";
  Start("ab\r\n");
  // A hard link: both names now lead to one file. If the save put a new file in place of the old
  // one, path_ would show "cab" while the other name still showed "ab".
  ASSERT_EQ(link(path_.c_str(), other.c_str()), 0);
  Type("c");
  FinishEditing(e_, true);
  EXPECT_EQ(ReadFile(path_), "cab\r\n");
  EXPECT_EQ(ReadFile(other), "cab\r\n") << "the file was rewritten in place";
  // The word struct is needed, since stat is also the name of the function called below.
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  // Still two names for the file behind path_. A replacement file would have a count of 1.
  EXPECT_EQ(st.st_nlink, 2u);
}

TEST_F(EditKeys, EnterOnAFullTextIsRefusedAndLosesNoLine) {
  Start(NumberedLines(500));
  Type("{Down*3}{Right}{Enter}");
  // This compares the whole count, not a difference, so it relies on no beep being on record
  // before these keys.
  EXPECT_EQ(RecordedBeepsForTests().size(), 1u) << "a short beep says no";
  EXPECT_EQ(w_.lineCount, 500);
  EXPECT_EQ(e_.cursorLine, 4);
  EXPECT_EQ(e_.cursorColumn, 2);
  // Overwrite mode adds no line, so Enter still moves the cursor.
  Type("{Ins}{Enter}");
  EXPECT_EQ(e_.cursorLine, 5);
  EXPECT_EQ(e_.cursorColumn, 1);
  FinishEditing(e_, true);
  // Neither the refused Enter nor the one in overwrite mode may leave a trace, so the file must
  // equal the original byte for byte.
  EXPECT_EQ(ReadFile(path_), NumberedLines(500));
}

TEST_F(EditKeys, LongestLineFollowsTheKeys) {
  Start("abcdef\r\nab\r\n");
  EXPECT_EQ(w_.longestLine, 6);
  // Shortening the longest line must lower the value: "abcde" has 5 characters and "ab" has 2.
  // Keeping the highest length ever seen would leave it at 6.
  Type("{End}{Bs}");
  EXPECT_EQ(w_.longestLine, 5);
  // Six letters after "ab" make 8, and the second line becomes the longest.
  Type("{Down}{End}xyzuvw");
  EXPECT_EQ(w_.longestLine, 8);
  // Enter at column 1 puts an empty line before the 8 characters. That line is in the middle of
  // the text, not at its end, so the save keeps it and the count below is 3.
  Type("{Home}{Enter}");
  EXPECT_EQ(w_.longestLine, 8);
  FinishEditing(e_, true);
  EXPECT_EQ(w_.longestLine, 8);
  EXPECT_EQ(w_.lineCount, 3);
}

TEST_F(EditKeys, NoDiscardsEverythingAndTheNextEditLoadsTheFileAgain) {
  const std::string text = NumberedLines(12);
  Start(text);
  // The values of the text as loaded: 12 lines, the longest 3 characters ("L10").
  const int32_t lines = w_.lineCount, longest = w_.longestLine;
  Type("{Enter}{Enter}{Enter}" + Repeat('q', 90) + "{PgDn}{AltD}{AltD}");
  FinishEditing(e_, false);
  EXPECT_EQ(ReadFile(path_), text);
  EXPECT_EQ(w_.lineCount, lines);
  EXPECT_EQ(w_.longestLine, longest);
  // A new editor on the same window, without opening the file again: ending the first one leaves
  // the window usable. Its lines must come from the file, not from the discarded edit.
  TextEditor again;
  ASSERT_TRUE(StartEditing(again, w_));
  std::vector<std::string> expected;
  for (int i = 1; i <= 12; ++i) expected.push_back("L" + std::to_string(i));
  EXPECT_EQ(viewer_test::BufferLines(again), expected);
  FinishEditing(again, false);
}

TEST_F(EditKeys, ATextOfMoreThan500LinesIsNotEdited) {
  WriteFile(path_, NumberedLines(501));
  ASSERT_TRUE(viewer_test::OpenSmall(w_, path_));
  // A start that succeeds sets topLine to 0. The 7 must survive here, which shows that a refused
  // start leaves the view alone.
  w_.topLine = 7;
  EXPECT_FALSE(StartEditing(e_, w_));
  EXPECT_EQ(w_.topLine, 7);
  EXPECT_TRUE(w_.fileOpen);
  CloseViewerFile(w_);

  // The other side of the limit: 500 lines are accepted where 501 are not. The same path is used
  // again, which is why the first window is closed before the file is rewritten.
  ViewerWindow w500;
  WriteFile(path_, NumberedLines(500));
  ASSERT_TRUE(viewer_test::OpenSmall(w500, path_));
  TextEditor e500;
  ASSERT_TRUE(StartEditing(e500, w500));
  EXPECT_EQ(viewer_test::BufferLines(e500).size(), 500u);
  FinishEditing(e500, false);
  CloseViewerFile(w500);
}

TEST_F(EditKeys, TheLargeWindowPansAndPagesByItsOwnSize) {
  WriteFile(path_, NumberedLines(40));
  ASSERT_TRUE(viewer_test::OpenLarge(w_, path_));
  ASSERT_TRUE(StartEditing(e_, w_));
  Type("{PgDn}");
  EXPECT_EQ(e_.cursorLine, 15);
  EXPECT_EQ(w_.topLine, 1);
  // From column 1 this reaches column 75, one more than the 74 that fit, so the view pans by a
  // single column.
  Type("{Right*74}");
  EXPECT_EQ(e_.cursorColumn, 75);
  EXPECT_EQ(w_.panColumn, 1);
  Type("{Home}");
  EXPECT_EQ(w_.panColumn, 0);
  FinishEditing(e_, false);
}

TEST_F(EditKeys, SavingKeepsTheFilesPermissions) {
  Start("ab\r\n");
  // Set after the file is open, and unlike the 0644 a new file gets under the common umask of 022.
  // A save that made a fresh file without copying the mode would then be noticed.
  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  Type("c");
  FinishEditing(e_, true);
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  // The mask leaves the nine permission bits; st_mode also holds the file type.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadFile(path_), "cab\r\n");
}

}  // namespace
