// The scripted input that stands in for the user in tests: its command language, its
// timing (one command a poll, a virtual clock), its files beside the script and the
// helpers built on the input calls.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/graph.h"
#include "platform/input.h"
#include "platform/test_seams.h"
#include "support/harness.h"

namespace {

// Polls with MouseButtons until the predicate holds; the number of polls taken, or -1.
template <typename Pred>
int PollsUntil(Pred pred, int limit = 1000) {
  // The predicate is tested only after a poll, so the result is at least 1. It counts rounds: a
  // predicate that calls MouseButtons itself makes two polls in each. Scripts used with it need
  // commands or waits left, since polling past the end of a script exits the process.
  for (int i = 1; i <= limit; ++i) {
    MouseButtons();
    if (pred()) return i;
  }
  return -1;
}

TEST(ScriptParse, MalformedLinesAreReportedWithTheirNumber) {
  const char* bad[] = {
      "move 1",
      "move a b",
      "move 1 2 3",
      "click 5",
      "press now",
      "release 1",
      "code",
      "code 256",
      "code -1",
      "code x",
      "ext",
      "ext 300",
      "wait",
      "wait -5",
      "wait 1.5",
      "snap",
      "key",
      "key ",
      "--- more",
      "jump 1 2",
      "Move 1 2",
      "key \xC3\x28",
      "key \xE2\x82\xAC",  // € not in 850
      "key \xE6\x97\xA5",
      "pad",
      "pad x",
      "pad up down",
      "pad A",
      "pad select",
  };
  for (const char* line : bad) {
    std::vector<ScriptSection> sections;
    int badLine = 0;
    // Comment and blank lines count towards the reported number, which starts at 1: a comment, a
    // blank and a good move come first, so the bad line is 4. The good line after it must not
    // change that number.
    std::string text = "# first line\n\nmove 1 2\n" + std::string(line) + "\nmove 3 4\n";
    EXPECT_FALSE(ParseInputScript(text, sections, badLine)) << line;
    EXPECT_EQ(badLine, 4) << line;
  }
}

TEST(ScriptParse, CommandsSectionsCommentsAndLineEnds) {
  std::vector<ScriptSection> sections;
  int badLine = 0;
  // The input mixes CRLF and LF ends, leading blanks and a tab. The two separators in a row
  // enclose an empty section, which is kept, so there are three sections and the last key line is
  // in sections[2].
  ASSERT_TRUE(
      ParseInputScript("  # comment\r\n"
                       "move 10 20   # trailing comment\r\n"
                       "\t click -5 700\n"
                       "press\nrelease\n"
                       "key a#b\n"
                       "key  x \n"
                       "code 13\next 72\nwait 0\nsnap out.png\n"
                       "---\n"
                       "---\n"
                       "key \xC3\xA9\xC3\xBC\n",  // é ü
                       sections, badLine));
  ASSERT_EQ(sections.size(), 3u);
  const ScriptSection& s = sections[0];
  ASSERT_EQ(s.size(), 10u);
  EXPECT_EQ(s[0].kind, ScriptCommand::Move);
  EXPECT_EQ(s[0].x, 10);
  EXPECT_EQ(s[0].y, 20);
  EXPECT_EQ(s[1].kind, ScriptCommand::Click);
  // The parser keeps coordinates that lie off the screen as written; they are clamped only when
  // the command is applied.
  EXPECT_EQ(s[1].x, -5);
  EXPECT_EQ(s[2].kind, ScriptCommand::Press);
  EXPECT_EQ(s[3].kind, ScriptCommand::Release);
  // Key text is literal: '#' is typed, and only the one blank after "key" separates.
  EXPECT_EQ(s[4].keys, (std::vector<int>{'a', '#', 'b'}));
  // Of the two blanks after "key" the first separates and the second is typed, and the blank at
  // the end of the line is typed too, which gives blank, x, blank.
  EXPECT_EQ(s[5].keys, (std::vector<int>{' ', 'x', ' '}));
  EXPECT_EQ(s[6].keys, (std::vector<int>{13}));
  // An extended key becomes two codes, a 0 and then its number, the way a program reads it with
  // two calls of NextKey.
  EXPECT_EQ(s[7].keys, (std::vector<int>{0, 72}));
  EXPECT_EQ(s[8].kind, ScriptCommand::Wait);
  EXPECT_EQ(s[9].kind, ScriptCommand::Snap);
  EXPECT_EQ(s[9].file, "out.png");
  EXPECT_TRUE(sections[1].empty());
  EXPECT_EQ(sections[2][0].keys, (std::vector<int>{0x82, 0x81}));
}

TEST(ScriptParse, PadButtonsAreTheKeysTheyStandFor) {
  struct Case {
    const char* line;
    std::vector<int> keys;
  } cases[] = {
      {"pad up", {0, 72}},    {"pad down", {0, 80}},  {"pad left", {0, 75}},
      {"pad right", {0, 77}}, {"pad a", {13}},        {"pad b", {27}},
      {"pad start", {0, 93}}, {"pad back", {0, 155}}, {"pad a  # A is Enter", {13}},
  };
  // A pad line yields an ordinary Keys command, so nothing after the parser needs to know about
  // pads. Unlike the text of a key line, it may be followed by a comment, as the last case shows.
  for (const Case& c : cases) {
    std::vector<ScriptSection> sections;
    int badLine = 0;
    ASSERT_TRUE(ParseInputScript(std::string(c.line) + "\n", sections, badLine)) << c.line;
    ASSERT_EQ(sections[0].size(), 1u) << c.line;
    EXPECT_EQ(sections[0][0].kind, ScriptCommand::Keys) << c.line;
    EXPECT_EQ(sections[0][0].keys, c.keys) << c.line;
  }
}

TEST(ScriptBackend, EachPollAppliesOneCommand) {
  UseScriptBackendForTests("move 10 20\n# a comment\n\nmove 30 40\nmove 700 -3\nwait 1000\n");
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_EQ(MouseX(), 10);
  EXPECT_EQ(MouseY(), 20);
  // Reading the position is not a poll.
  EXPECT_EQ(MouseX(), 10);
  int b, x, y;
  ReadMouse(b, x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  // Called only for its poll, which applies the third move; the result does not matter here. The
  // closing wait leaves the script something to do, so no poll here runs past its end.
  KeyWaiting();
  EXPECT_EQ(MouseX(), 639) << "positions are clamped to the screen";
  EXPECT_EQ(MouseY(), 0);
}

TEST(ScriptBackend, AClickHoldsTheButtonFor30MsOfVirtualTime) {
  UseScriptBackendForTests("click 100 50\nmove 5 5\nwait 1000\n");
  EXPECT_NE(MouseButtons(), 0);
  EXPECT_EQ(MouseX(), 100);
  EXPECT_EQ(MouseY(), 50);
  long pressedAt = TimeOfDayMs();
  // Each round polls twice, once in the helper and once in the predicate. The release comes 30
  // polls after the press, so it falls on the predicate's own poll in round 15. Were it to fall on
  // the helper's poll, the predicate's poll would already apply the move and the check of MouseX
  // below would fail.
  int polls = PollsUntil([] { return MouseButtons() == 0; });
  EXPECT_GE(TimeOfDayMs() - pressedAt, 30);
  EXPECT_LT(TimeOfDayMs() - pressedAt, 35);
  EXPECT_GT(polls, 5);
  // The release takes its poll; the next command comes at the one after.
  EXPECT_EQ(MouseX(), 100);
  MouseButtons();
  EXPECT_EQ(MouseX(), 5);
}

TEST(ScriptBackend, DelaysAndBeepsAdvanceTheClockAndEndAHoldAtTheNextPoll) {
  UseScriptBackendForTests("click 1 1\nwait 1000\n");
  EXPECT_NE(MouseButtons(), 0);
  long t0 = TimeOfDayMs();
  Beep(5000, 10);
  Delay(25);
  // The beep's 10 ms and the delay's 25 make 35, which is past the click's 30 ms hold. The button
  // still reads as down until a poll notices, and the next line makes that poll.
  EXPECT_EQ(TimeOfDayMs() - t0, 35);
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_EQ(RecordedBeepsForTests(), (std::vector<std::pair<int, int>>{{5000, 10}}));
}

TEST(ScriptBackend, AWaitHoldsBackLaterCommands) {
  UseScriptBackendForTests("wait 100\nmove 7 7\nwait 1000\n");
  // This poll takes up the wait, so the clock is read just as the 100 ms begin. The move then
  // comes 100 polls and 100 ms later, one millisecond a poll.
  MouseButtons();
  long start = TimeOfDayMs();
  int polls = PollsUntil([] { return MouseX() == 7; });
  EXPECT_EQ(TimeOfDayMs() - start, 100);
  EXPECT_EQ(polls, 100);
  // A Delay lets virtual time pass as well.
  UseScriptBackendForTests("wait 100\nmove 8 8\nwait 1000\n");
  MouseButtons();
  // With 98 ms gone, the next poll brings the wait to 99 and must not move the mouse; the one
  // after reaches 100 and applies the move.
  Delay(98);
  MouseButtons();
  EXPECT_NE(MouseX(), 8);
  MouseButtons();
  EXPECT_EQ(MouseX(), 8);
}

TEST(ScriptBackend, KeysCodesAndExtendedKeysInOrder) {
  // The last key line has two blanks, one to separate and one to type. That makes seven codes in
  // all, since é and ü are one byte each in code page 850 and the extended key counts as two.
  UseScriptBackendForTests("key a\xC3\xA9\xC3\xBC\ncode 13\next 72\nkey  \nwait 1000\n");
  EXPECT_TRUE(KeyWaiting());
  std::vector<int> got;
  while (got.size() < 7) got.push_back(NextKey());
  EXPECT_EQ(got, (std::vector<int>{'a', 0x82, 0x81, 13, 0, 72, ' '}));
  EXPECT_FALSE(KeyWaiting());
}

// KeyWaiting makes the poll that queues both letters. NextKey then takes them from the queue
// without polling, so the move is still to come. A program that reads its waiting keys therefore
// does not use up the script.
TEST(ScriptBackend, AWaitingKeyIsTakenWithoutApplyingTheNextCommand) {
  UseScriptBackendForTests("key ab\nmove 9 9\nwait 1000\n");
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_EQ(NextKey(), 'b');
  EXPECT_NE(MouseX(), 9);
}

TEST(ScriptBackend, SnapWritesTheFramebufferWithoutTakingAPoll) {
  harness::TempDir dir;
  std::string png = dir / "shot.png";
  UseScriptBackendForTests("move 1 1\nsnap " + png + "\nmove 2 2\nwait 1000\n");
  InitGraphWithoutInput();
  SetFillStyle(1, 4);
  // Drawn before the polls, so that the picture is in the framebuffer when the snap is taken. The
  // bar includes its right edge at x = 30, which is why x = 31 is checked for the background.
  Bar(10, 20, 30, 40);
  MouseButtons();
  EXPECT_FALSE(harness::Exists(png)) << "the snap comes at the poll after the move";
  MouseButtons();
  EXPECT_EQ(MouseX(), 2) << "the snap and the next command share a poll";
  harness::Image img = harness::LoadPng(png);
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 480);
  EXPECT_EQ(img.at(20, 30), harness::Colour(4));
  EXPECT_EQ(img.at(31, 30), harness::Colour(0));
  CloseGraph();
}

TEST(ScriptBackend, APauseLetsTheScriptsWaitsAndSnapshotsPass) {
  harness::TempDir dir;
  std::string early = dir / "early.png", late = dir / "late.png", held = dir / "held.png";
  UseScriptBackendForTests("snap " + early + "\nwait 500\nsnap " + late +
                           "\nwait 10\nmove 7 7\nclick 3 3\nsnap " + held + "\nwait 1000\n");
  InitGraphWithoutInput();
  SetFillStyle(1, 4);
  Bar(0, 0, 10, 10);
  Delay(400);
  EXPECT_TRUE(harness::Exists(early)) << "a snapshot due at once is taken in the pause";
  EXPECT_FALSE(harness::Exists(late)) << "the wait has 100 ms to go";
  // The bar changes colour between the two pauses, so the colour in each file tells when it was
  // written. The late snapshot falls due 100 ms into the second pause and must show the new
  // colour, while the early one keeps the old.
  SetFillStyle(1, 2);
  Bar(0, 0, 10, 10);
  Delay(200);
  ASSERT_TRUE(harness::Exists(late));
  EXPECT_EQ(harness::LoadPng(late).at(5, 5), harness::Colour(2));
  EXPECT_EQ(harness::LoadPng(early).at(5, 5), harness::Colour(4));
  EXPECT_NE(MouseX(), 7) << "input waits for a poll";
  MouseButtons();
  EXPECT_EQ(MouseX(), 7);
  // This poll presses the click's button. The pause that follows outlasts the 30 ms hold, but the
  // release itself needs a poll, so the snapshot behind it waits for the poll after the release.
  EXPECT_NE(MouseButtons(), 0);
  Delay(100);
  EXPECT_FALSE(harness::Exists(held)) << "nothing passes while a click's button is held";
  EXPECT_EQ(MouseButtons(), 0);
  MouseButtons();
  EXPECT_TRUE(harness::Exists(held));
  CloseGraph();
}

TEST(ScriptBackend, PollingPastTheEndExits98) {
  // The polls are counted on stderr, so the exit is seen to come exactly one poll after
  // the click's release, which itself comes 30 ms after the press.
  EXPECT_EXIT(
      {
        UseScriptBackendForTests("click 1 1\n");
        for (int i = 1;; ++i) {
          // Printed before the poll, so the last number is that of the poll that ended the run:
          // press at 1, release at 31, end at 32. The $ in the pattern rules out any output after
          // the message.
          std::fprintf(stderr, "poll %d\n", i);
          MouseButtons();
        }
      },
      ::testing::ExitedWithCode(98), "poll 31\npoll 32\ninput script ended\n$");
  EXPECT_EXIT(
      {
        UseScriptBackendForTests("");
        KeyWaiting();
      },
      ::testing::ExitedWithCode(98), "input script ended");
}

// The whole script is parsed when it is installed, so the bad second line ends the process before
// the good first one is applied.
TEST(ScriptBackend, AMalformedLineExits97) {
  EXPECT_EXIT(UseScriptBackendForTests("move 1 1\nclick here\n"), ::testing::ExitedWithCode(97),
              "input script: bad line 2");
}

TEST(ScriptBackend, CursorCountsAsTheMouseDriverDoes) {
  UseScriptBackendForTests("wait 1000\n");
  struct Step {
    const char* ops;  // R reset, S show, H hide
    bool visible;
  } steps[] = {
      {"R", false},   {"RS", true},   {"RSH", false},  {"RSHS", true},
      {"RHS", false}, {"RHSS", true}, {"RSSH", false},  // a show at 0 is not counted
  };
  // Each sequence begins with a reset, so the steps do not depend on each other. The results fit a
  // counter that a reset sets to -1 and that shows the cursor at 0: RHS goes -1, -2, -1 and stays
  // hidden, and RHSS reaches 0. In RSSH the second show leaves it at 0, so one hide is enough.
  for (const Step& s : steps) {
    for (const char* c = s.ops; *c; ++c) {
      if (*c == 'R') ResetMouse();
      if (*c == 'S') ShowCursor();
      if (*c == 'H') HideCursor();
    }
    EXPECT_EQ(MouseCursorVisible(), s.visible) << s.ops;
  }
}

TEST(ScriptBackend, ResetCentresAndSetMousePosClamps) {
  UseScriptBackendForTests("move 5 5\nwait 1000\n");
  MouseButtons();
  ResetMouse();
  EXPECT_EQ(MouseX(), 320);
  EXPECT_EQ(MouseY(), 240);
  SetMousePos(700, -4);
  EXPECT_EQ(MouseX(), 639);
  EXPECT_EQ(MouseY(), 0);
  int b, x, y;
  // ReadMouse polls, but that poll only takes up the wait, so the position set by the program
  // stays.
  ReadMouse(b, x, y);
  EXPECT_EQ(x, 639);
  EXPECT_TRUE(MousePresent());
}

TEST(ScriptBackend, WaitClickOrKeyWaitsForTheReleaseAndConsumesItsKey) {
  // The box opens while the button of the click that opened it is still down.
  UseScriptBackendForTests(
      "press\nkey a\nwait 100\nrelease\nwait 50\nkey qz\nwait 50\nkey n\nwait 1000\n");
  MouseButtons();
  WaitClickOrKey();
  // The two waits before "key qz" add up to 150 ms. The a typed while the button is down must not
  // end the wait, and neither it nor the z left behind the q may remain queued.
  EXPECT_GE(TimeOfDayMs(), 150) << "returned before the release and a new key";
  EXPECT_FALSE(KeyWaiting()) << "the box's keys must not reach the next reader";
  Delay(100);
  EXPECT_TRUE(KeyWaiting()) << "a key typed after the box is kept";
  EXPECT_EQ(NextKey(), 'n');

  // A new click ends it too, and only after its release.
  UseScriptBackendForTests("press\nwait 100\nrelease\nwait 10\nclick 3 3\nwait 1000\n");
  MouseButtons();
  WaitClickOrKey();
  EXPECT_EQ(MouseButtons(), 0);
  // The waits of 100 and 10 ms and the new click's 30 ms hold make 140, so a return at the press
  // would be too early.
  EXPECT_GE(TimeOfDayMs(), 140);
}

TEST(ScriptFile, EachRunTakesTheNextSectionAndBeepsAreAppended) {
  harness::TempDir dir;
  std::string script = dir / "in.script";
  harness::WriteFile(script, "move 1 1\n---\nmove 2 2\n---\nmove 3 3\n");
  for (int run = 0; run < 4; ++run) {
    // Opening the file anew stands for a new run of the program. Runs 0 to 2 get a move and end at
    // their second poll; run 3 finds no section left and ends at its first. Beeps are still
    // recorded after the end.
    std::unique_ptr<InputBackend> b = OpenScriptFileBackend(script);
    InputState s;
    b->Poll(s);
    if (run < 3) {
      EXPECT_EQ(s.stop, InputStop::None);
      EXPECT_EQ(s.x, run + 1);
      b->Poll(s);
    }
    EXPECT_EQ(s.stop, InputStop::ScriptEnded) << run;
    b->Beep(s, 100 * (run + 1), 10);
  }
  EXPECT_EQ(harness::ReadFile(script + ".beeps"),
            "beep 100 10\nbeep 200 10\nbeep 300 10\nbeep 400 10\n");

  // A script written anew starts again at its first section.
  harness::WriteFile(script, "move 9 9\n---\nmove 8 8\n");
  std::unique_ptr<InputBackend> b = OpenScriptFileBackend(script);
  InputState s;
  b->Poll(s);
  EXPECT_EQ(s.x, 9);
  // A counter set by hand picks the section.
  harness::WriteFile(script + ".run", "1\n");
  b = OpenScriptFileBackend(script);
  b->Poll(s);
  EXPECT_EQ(s.x, 8);
}

TEST(ScriptFile, AMissingScriptOrBadLineExits97) {
  harness::TempDir dir;
  EXPECT_EXIT(OpenScriptFileBackend(dir / "none.script"), ::testing::ExitedWithCode(97),
              "input script: cannot read");
  // Line numbers run through the whole file, separators included, so the bad line is 4. It is in
  // the second section, yet it already stops the first run, which would use only the first.
  harness::WriteFile(dir / "bad.script", "move 1 1\n---\nmove 2 2\nwiggle\n");
  EXPECT_EXIT(OpenScriptFileBackend(dir / "bad.script"), ::testing::ExitedWithCode(97),
              "input script: bad line 4");
}

}  // namespace

TEST(ScriptBackendEnd, KeysStillQueuedAreReadBeforeTheScriptEnds) {
  UseScriptBackendForTests("key ab\n");
  ASSERT_TRUE(OpenInputBackend());
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_TRUE(KeyWaiting()) << "a key is still queued, so the run goes on";
  EXPECT_EQ(NextKey(), 'b');
  // The queue is empty now, so this poll ends the run. The check runs in a child process, which
  // leaves the test itself alive.
  EXPECT_EXIT(KeyWaiting(), ::testing::ExitedWithCode(98), "input script ended");
}

TEST(ScriptBackendEnd, AWaitForTheMouseWithKeysStillQueuedEndsTheRun) {
  // The keys are there, but the program only asks for the mouse, which the script can no
  // longer move or press.
  EXPECT_EXIT(
      {
        UseScriptBackendForTests("key ab\n");
        for (int i = 0; i < 1000000; ++i) MouseButtons();
        std::exit(0);
      },
      ::testing::ExitedWithCode(98), "input script ended");
  // A program that goes on taking the keys, with a few hundred polls of the mouse between
  // them, reads them all.
  UseScriptBackendForTests("key abc\n");
  std::string read;
  for (int k = 0; k < 3; ++k) {
    // The run must survive 500 mouse polls before each key, 1500 in all, yet the case above must
    // end within a million. Any limit on polls that leave keys waiting has to satisfy both.
    for (int i = 0; i < 500; ++i) MouseButtons();
    read += static_cast<char>(NextKey());
  }
  EXPECT_EQ(read, "abc");
}
