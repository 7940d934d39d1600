// The text entry prompt's key table, typed through the scripted keyboard in this process.

#include "ui/text_prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "platform/test_seams.h"
#include "support/headless.h"
#include "ui/draw.h"

namespace {

// Text and cursor ink share colour 0, so a test that looks for ink also sees ordinary text.
constexpr int kText = 0;
constexpr int kFace = 14;
constexpr int kInk = 0;
constexpr int kPaper = 15;

// These build the lines of the keyboard script: "key" types a text, "code" sends one character by
// its number, "ext" an extended key by its scan code. Each line needs its newline, as the pieces
// are simply joined.
std::string Keys(const std::string& text) { return "key " + text + "\n"; }
std::string Code(int n) { return "code " + std::to_string(n) + "\n"; }
std::string Ext(int scan, int times = 1) {
  std::string s;
  for (int i = 0; i < times; ++i) s += "ext " + std::to_string(scan) + "\n";
  return s;
}
const std::string kEnter = Code(13), kEsc = Code(27), kBackspace = Code(8), kTab = Code(9);
std::string Home() { return Ext(71); }
std::string Left(int n = 1) { return Ext(75, n); }
std::string Right(int n = 1) { return Ext(77, n); }
std::string End() { return Ext(79); }
std::string Ins() { return Ext(82); }
std::string Del() { return Ext(83); }

// The cursor as the screen shows it: the cell whose lower part (below the character) is
// filled in a cursor colour. 0 when no cell shows one.
struct Cursor {
  int p = 0;
  int cellColour = -1;
};
// Cell i spans 10 * i + 20 to 10 * i + 30 in virtual units, so cell 1 is 30..40 and the probe hits
// its middle. Row 447 is below the characters, where only a cursor's fill should have one of the
// two colours.
Cursor FindCursor() {
  Cursor c;
  for (int i = 1; i <= 93; ++i) {
    int colour = GetPixel(ToScreenX(10 * i + 25), ToScreenY(447));
    if (colour == kPaper || colour == kInk) {
      if (c.p != 0) return Cursor{-1, -1};  // more than one: no single cursor
      c = Cursor{i, colour};
    }
  }
  return c;
}

// What a finished prompt leaves behind: the text, the cursor still on the screen and the number of
// refused keys that beeped.
struct Outcome {
  std::string result;
  Cursor cursor;
  size_t beeps = 0;
};

// Runs the prompt on initial with the keys; an Enter at the end of the script ends a prompt
// that is still open, so a faulty key table fails its case instead of running out of input.
Outcome Prompt(const std::string& initial, const std::string& keys, size_t maxLength = 255) {
  harness::StartHeadlessGraphics(keys + kEnter);
  Outcome o;
  // A value that no case expects, so a prompt that never writes its result fails the comparison.
  o.result = "untouched";
  PromptText(o.result, initial, "Enter something...", kText, kFace, kInk, kPaper, maxLength);
  // Read before CloseGraph, while the prompt's last picture is still there.
  o.cursor = FindCursor();
  for (const auto& beep : RecordedBeepsForTests()) {
    EXPECT_EQ(beep, std::make_pair(440, 60)) << "the short beep";
    ++o.beeps;
  }
  CloseGraph();
  return o;
}

// Longer than the 75 positions End goes to, with different halves so that blanks put in at the
// wrong place show up.
const std::string kEighty = std::string(40, 'a') + std::string(40, 'b');

}  // namespace

// Cursor positions count from 1 and go up to 93, even past the end of the text. End goes to the
// length plus 1 but at most 75: 10 characters give 11, 80 give 75. Tab moves 4 and must not pass
// 75, so it works at 71 and not at 72. In the last case 92 letters take the cursor to 93, Home
// makes room for 92 more, and after another Home only 71 of the 100 fit, as 92 + 92 + 71 = 255;
// the cursor ends at 72.
TEST(TextPrompt, KeyTable) {
  struct Case {
    const char* what;
    std::string initial, keys, result;
    int p;        // where the cursor stands at the end
    bool insert;  // the mode it is in
  } cases[] = {
      {"Enter at once returns the initial text", "abc", "", "abc", 1, true},
      {"Esc after editing returns the initial text", "abc", Keys("xy") + Del() + kEsc, "abc", 3,
       true},
      {"typing inserts at the cursor", "abc", Right() + Keys("XY"), "aXYbc", 4, true},
      {"Home", "abc", End() + Home() + Keys("Z"), "Zabc", 2, true},
      {"Left stops at 1", "abc", Right(2) + Left(3), "abc", 1, true},
      {"Right goes past the end up to 93", "", Right(100), "", 93, true},
      {"no typing at 93", "", Right(92) + Keys("a"), "", 93, true},
      {"typing at 92 past the end appends", "", Right(91) + Keys("a"), "a", 93, true},
      {"typing past the end appends", "ab", Right(4) + Keys("c"), "abc", 6, true},
      {"End on 10 characters", "0123456789", End(), "0123456789", 11, true},
      {"End on 80 characters", kEighty, End(), kEighty, 75, true},
      {"End at 75 stays", kEighty, End() + End(), kEighty, 75, true},
      {"End on 75 characters", kEighty.substr(0, 75), End(), kEighty.substr(0, 75), 75, true},
      {"Del at the cursor", "abc", Del(), "bc", 1, true},
      {"Del past the end does nothing", "ab", End() + Del(), "ab", 3, true},
      {"Backspace at 1 does nothing", "ab", kBackspace, "ab", 1, true},
      {"Backspace at the end", "abc", End() + kBackspace, "ab", 3, true},
      {"Backspace inside", "abc", Right() + kBackspace, "bc", 1, true},
      {"Backspace beyond the end only moves", "ab", Right(5) + kBackspace, "ab", 5, true},
      {"Tab at 71 inserts four blanks", kEighty, End() + Left(4) + kTab,
       kEighty.substr(0, 70) + "    " + kEighty.substr(70), 75, true},
      {"Tab at 72 does nothing", kEighty, End() + Left(3) + kTab, kEighty, 72, true},
      {"Tab in overwrite mode only moves", "abc", Ins() + kTab, "abc", 5, false},
      {"two letters into empty text, insert", "", Keys("ab"), "ab", 3, true},
      {"two letters into empty text, overwrite", "", Ins() + Keys("ab"), "ab", 3, false},
      {"overwrite replaces", "xyz", Ins() + Keys("a"), "ayz", 2, false},
      {"overwrite past the end appends", "ab", Ins() + End() + Keys("c"), "abc", 4, false},
      {"Ins twice is insert mode again", "ab", Ins() + Ins() + Keys("c"), "cab", 2, true},
      {"control characters are typed", "", Code(1) + Code(127), "\x01\x7f", 3, true},
      {"other extended keys do nothing", "ab", Ext(72) + Ext(59) + Ext(0), "ab", 1, true},
      {"a text of 255 takes no more", std::string(255, 'x'), Keys("Z"), std::string(255, 'x'), 1,
       true},
      {"Home lets the text grow to 255", "",
       Keys(std::string(92, 'a')) + Home() + Keys(std::string(100, 'b')) + Home() +
           Keys(std::string(100, 'c')),
       std::string(71, 'c') + std::string(92, 'b') + std::string(92, 'a'), 72, true},
  };
  for (const Case& c : cases) {
    Outcome o = Prompt(c.initial, c.keys);
    EXPECT_EQ(o.result, c.result) << c.what;
    EXPECT_EQ(o.cursor.p, c.p) << c.what;
    // The mode is read from the cursor's fill: paper for insert, ink for overwrite.
    EXPECT_EQ(o.cursor.cellColour, c.insert ? kPaper : kInk) << c.what;
  }
}

// The limit is 5 here. Of "abcdefg" the last two letters are refused, one beep each, and the
// cursor stays at 6. A Tab counts as four characters at once: 1 + 4 fits, 2 + 4 is refused whole
// with a single beep. Overwriting needs no room, and an initial text over the limit comes back
// uncut.
TEST(TextPrompt, StopsAtTheSizeOfItsField) {
  struct Case {
    const char* what;
    std::string initial, keys, result;
    int p;
    size_t beeps;  // one for each key refused
  } cases[] = {
      {"typing stops at the size", "", Keys("abcdefg"), "abcde", 6, 2},
      {"a full text takes nothing at its start", "abcde", Keys("Z"), "abcde", 1, 1},
      {"overwriting a full text goes on", "abcde", Ins() + Keys("XY"), "XYcde", 3, 0},
      {"appending in overwrite mode stops", "abcde", Ins() + End() + Keys("f"), "abcde", 6, 1},
      {"a Tab needs room for its four blanks", "ab", kTab, "ab", 1, 1},
      {"a Tab that fits", "a", kTab, "    a", 5, 0},
      {"Del makes room again", "abcde", Del() + Keys("Z"), "Zbcde", 2, 0},
      {"Esc after refused keys", "abcde", Keys("Z") + kEsc, "abcde", 1, 1},
      {"a longer initial text is kept", "abcdefg", "", "abcdefg", 1, 0},
  };
  for (const Case& c : cases) {
    Outcome o = Prompt(c.initial, c.keys, 5);
    EXPECT_EQ(o.result, c.result) << c.what;
    EXPECT_EQ(o.cursor.p, c.p) << c.what;
    EXPECT_EQ(o.beeps, c.beeps) << c.what;
  }
  // 92 letters are the most that can be typed in a row from position 1, since the cursor then
  // stands at 93.
  EXPECT_EQ(Prompt("", Keys(std::string(92, 'a'))).beeps, 0u) << "no beep within 255";
}

TEST(TextPrompt, ResultMayBeTheInitialText) {
  // One script serves both prompts: the first stops reading at Esc and the second goes on from
  // there. The blank after "new" is part of the typed text.
  harness::StartHeadlessGraphics(Keys("new ") + kEsc + Keys("new ") + kEnter);
  std::string s = "old";
  // Result and initial text are the same string here. Esc must still give back "old", so edits may
  // not reach the string before the prompt ends.
  PromptText(s, s, "Enter something...", kText, kFace, kInk, kPaper);
  EXPECT_EQ(s, "old");
  PromptText(s, s, "Enter something...", kText, kFace, kInk, kPaper);
  EXPECT_EQ(s, "new old");
  CloseGraph();
}

TEST(TextPrompt, InsSwitchesTheCursorColoursWithoutMoving) {
  harness::StartHeadlessGraphics(Right() + Ins() + kEnter);
  std::string result;
  PromptText(result, "abc", "Enter something...", kText, kFace, kInk, kPaper);
  Cursor c = FindCursor();
  EXPECT_EQ(c.p, 2);
  EXPECT_EQ(c.cellColour, kInk);
  // The character under the cursor is drawn in the other cursor colour.
  bool paperInCell = false;
  // Cell 2, in the rows of the character. The cell is filled with ink in overwrite mode, so paper
  // found here comes from the letter.
  for (int x = ToScreenX(40); x <= ToScreenX(50); ++x)
    for (int y = ToScreenY(400); y <= ToScreenY(440); ++y)
      if (GetPixel(x, y) == kPaper) paperInCell = true;
  EXPECT_TRUE(paperInCell) << "the b under the cursor";
  CloseGraph();
}

// Every character of the font, alone under the cursor in cell 1: its ink (the text and the
// cursor's ink are both colour 0) stays within the cell's columns and the edit strip's rows.
TEST(TextPrompt, EveryCharacterStaysInsideItsCell) {
  const int left = ToScreenX(30), right = ToScreenX(40);
  // Starts after the blank, which has no ink to measure.
  for (int c = 33; c < 256; ++c) {
    const std::string ch(1, static_cast<char>(c));
    harness::StartHeadlessGraphics(kEnter);
    std::string result;
    // The message is empty, since its letters would be drawn in colour 0 too and be counted as
    // ink.
    PromptText(result, ch, "", kText, kFace, kInk, kPaper);
    // The start values lie beyond any pixel on either side, so the first ink pixel replaces all
    // four.
    int inkLeft = 1000, inkRight = -1, outside = 0, inkTop = 1000, inkBottom = -1;
    // The searched area is larger than the cell on every side; otherwise ink that spills over
    // would go unseen.
    for (int y = ToScreenY(390); y <= ToScreenY(455); ++y)
      for (int x = ToScreenX(25); x <= ToScreenX(60); ++x) {
        if (GetPixel(x, y) != kInk) continue;
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
        inkTop = std::min(inkTop, y);
        inkBottom = std::max(inkBottom, y);
        if (x < left || x > right || y < ToScreenY(400) || y > ToScreenY(450)) ++outside;
      }
    CloseGraph();
    EXPECT_EQ(outside, 0) << "character " << c << " spans " << inkLeft << ".." << inkRight
                          << ", its cell " << left << ".." << right << " rows " << inkTop << ".."
                          << inkBottom << " of " << ToScreenY(400) << ".." << ToScreenY(450);
    // Keeping inside the cell must not be achieved by making the widest letters thin: their ink
    // may fall at most 3 pixels short of the cell's width.
    if (c == 'm' || c == 'w' || c == 'M' || c == 'W') {
      EXPECT_GE(inkRight - inkLeft, right - left - 3) << "character " << c << " is still wide";
    }
  }
}
