// How the window reads the text files it is given: line ends, Ctrl+Z, long lines, and
// finding a line in a long file.

#include <gtest/gtest.h>

#include <vector>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "ui/draw.h"
#include "viewer/viewer_support.h"

namespace {

using harness::ReadFile;
using harness::TempDir;
using harness::WriteFile;

// Draws text files in a headless window and compares the pixels, so that a test can say two files
// look the same without knowing how a letter is drawn.
class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override { viewer_test::StartHeadless(); }
  void TearDown() override { CloseGraph(); }

  // The screen after drawing the window on the text at the given view.
  std::vector<uint8_t> Look(const std::string& text, int32_t top, int32_t pan) {
    // The counter gives every call its own file name, so a test can call Look several times
    // without one text replacing another.
    const std::string path = dir_ / ("look" + std::to_string(looks_++) + ".txt");
    WriteFile(path, text);
    ViewerWindow w;
    EXPECT_TRUE(viewer_test::OpenSmall(w, path, false));
    w.topLine = top;
    w.panColumn = pan;
    // The framebuffer outlives the window, so what an earlier picture left there has to go before
    // the pixels are compared.
    ClearScreen(0, 1);
    DrawWholeWindow(w);
    CloseViewerFile(w);
    return TextRows();
  }
  // The pixels of the text rows, which show the text and nothing else.
  static std::vector<uint8_t> TextRows() {
    std::vector<uint8_t> rows;
    // The window spans 200 to 800 both ways and its scroll tracks begin at 765, so stopping at 750
    // leaves the thumbs out. They may differ between texts whose rows must compare equal.
    for (int y = ToScreenY(250); y <= ToScreenY(750); ++y)
      for (int x = ToScreenX(205); x <= ToScreenX(750); ++x)
        rows.push_back(Framebuffer()[y * kScreenWidthPx + x]);
    return rows;
  }

  TempDir dir_;
  int looks_ = 0;
};

TEST_F(TextFiles, LinesAreCountedAsDosTextReadsThem) {
  const std::string long300 = std::string(300, 'L');
  // The literals are split after \x1a because a hex escape takes in all hex digits that follow:
  // "\x1acccc" would be one character, not Ctrl+Z and four letters.
  struct Case {
    const char* what;
    std::string text;
    // A line end closes a line and does not begin another, so "a\r\nbb\r\n" has 2 lines, while
    // "a\r\r\nb" has 3: "a", an empty one and "b". Even a text without characters reports a
    // longest line of 1.
    int32_t lineCount, longestLine;
  } cases[] = {
      {"an empty file still has one line", "", 1, 1},
      {"CR LF", "a\r\nbb\r\n", 2, 2},
      {"a lone CR ends a line", "a\rbb\rccc", 3, 3},
      {"a lone LF ends a line", "a\nbb\n", 2, 2},
      {"a CR before CR LF is an empty line", "a\r\r\nb", 3, 1},
      {"an empty last line", "a\r\n\r\n", 2, 1},
      {"no final newline", "abc", 1, 3},
      {"Ctrl+Z ends the text",
       "a\r\nb\x1a"
       "cccc\r\nd\r\n",
       2, 1},
      {"Ctrl+Z first",
       "\x1a"
       "abc\r\n",
       1, 1},
      {"a long line counts as read: 255 characters", long300 + "\r\nx\r\n", 2, 255},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ / "t.txt";
    WriteFile(path, c.text);
    ViewerWindow w;
    ASSERT_TRUE(viewer_test::OpenSmall(w, path, false)) << c.what;
    EXPECT_EQ(w.lineCount, c.lineCount) << c.what;
    EXPECT_EQ(w.longestLine, c.longestLine) << c.what;
    EXPECT_EQ(w.topLine, 0);
    EXPECT_EQ(w.panColumn, 0);
    // The next case writes to the same path, so the file is closed first.
    CloseViewerFile(w);
  }
}

TEST_F(TextFiles, EveryLineEndShowsTheSameText) {
  const auto expected = Look("one\r\ntwo\r\nthree\r\n", 0, 0);
  EXPECT_EQ(Look("one\rtwo\rthree", 0, 0), expected);
  EXPECT_EQ(Look("one\ntwo\r\nthree", 0, 0), expected);
  EXPECT_EQ(Look("one\r\ntwo\r\nthree\x1a"
                 "four\r\nfive\r\n",
                 0, 0),
            expected);
  // A fourth line must change the pixels. This shows that the equal results above do not come from
  // a comparison blind to extra lines.
  EXPECT_NE(Look("one\r\ntwo\r\nthree\r\nfour\r\n", 0, 0), expected);
  // Scrolled by one line, whatever ends the lines.
  EXPECT_EQ(Look("zero\rone\ntwo\r\nthree\x1a", 1, 0), expected);
}

TEST_F(TextFiles, ALongLineShowsOnlyItsFirst255Characters) {
  std::string line;
  // Neighbouring letters differ, so a view that is off by one column cannot look right by chance.
  for (int i = 0; i < 300; ++i) line += static_cast<char>('a' + i % 26);
  ViewerWindow probe;
  // The probe opens no file; it carries the width of the small window and the capped line length,
  // from which MaxPan gives the furthest pan.
  probe.x1 = 200, probe.x2 = 800, probe.longestLine = 255;
  const int32_t end = MaxPan(probe, CharWidth());
  EXPECT_EQ(Look(line + "\r\n", 0, end), Look(line.substr(0, 255) + "\r\n", 0, end));
  // One character fewer must be visible at this pan, which proves that character 255 is inside the
  // compared area.
  EXPECT_NE(Look(line + "\r\n", 0, end), Look(line.substr(0, 254) + "\r\n", 0, end));
  // Panned text starts at character panColumn + 1.
  EXPECT_EQ(Look(line + "\r\n", 0, 10), Look(line.substr(10) + "\r\n", 0, 0));
}

TEST_F(TextFiles, AnyLineOfALongFileIsFoundWhereItStarts) {
  // Mixed line ends and lines of many lengths, so every remembered offset has to be exact.
  std::string text;
  const int lines = 20000;
  const char* ends[] = {"\r\n", "\r", "\n"};
  for (int i = 0; i < lines; ++i)
    text += "n" + std::to_string(i) + std::string(static_cast<size_t>(i % 7), '.') + ends[i % 3];
  text +=
      "\x1a"
      "after the end\r\n";
  const std::string path = dir_ / "long.txt";
  WriteFile(path, text);
  ViewerWindow w;
  ASSERT_TRUE(viewer_test::OpenSmall(w, path, false));
  ASSERT_EQ(w.lineCount, lines);
  // With 20000 lines the index cannot hold an offset for every line, so finding a line may not
  // rely on having one.
  EXPECT_LE(w.index.offsets.size(), 16384u) << "the index stays small";
  // The first lines, both sides of 4096 and 8192, and the last line, 19999: the places where an
  // index that keeps only some lines is most easily off by one.
  for (int k : {0, 1, 2, 3, 4, 5, 7, 8, 9, 4095, 4096, 4097, 8191, 8192, 12345, 19990, 19999}) {
    SeekLine(w, k);
    EXPECT_EQ(ReadLn(w.file, 255), "n" + std::to_string(k) + std::string(k % 7, '.')) << k;
  }
  // Beyond the last line the text is at its end.
  for (int k : {20000, 20001, 40000}) {
    // Line numbers start at 0, so 20000 is the first one beyond the text. Seeking there must stop
    // before the Ctrl+Z and not run into the words after it.
    SeekLine(w, k);
    EXPECT_TRUE(TextEof(w.file)) << k;
  }
  CloseViewerFile(w);
}

// The count and the last line, which the end of the scroll shows, whatever ends the text.
TEST_F(TextFiles, TheLastLineIsFoundHoweverTheTextEnds) {
  // Places the line ends on the edge: after kBuf - 1 characters the CR is at offset 65535, the
  // last byte of the first 64 KB, and its LF is the first byte of the next.
  const size_t kBuf = 64 * 1024;
  std::string many;
  // The longest of these is "row 99999" with 9 characters, hence the 9 in the cases that add
  // nothing longer.
  for (int i = 0; i < 100000; ++i) many += "row " + std::to_string(i) + "\r\n";
  const std::string wide(3 * kBuf, 'w');
  struct Case {
    const char* what;
    std::string text;
    int32_t lineCount, longestLine;
    std::string last;
  } cases[] = {
      {"ends with CR LF", many, 100000, 9, "row 99999"},
      {"ends without a line end", many + "tail", 100001, 9, "tail"},
      {"Ctrl+Z after the last line", many + "\x1a" + "row 100000\r\n", 100000, 9, "row 99999"},
      {"Ctrl+Z right after a line", many + "last\x1a\r\nmore", 100001, 9, "last"},
      {"a line longer than the buffer ends it", many + wide, 100001, 255, wide.substr(0, 255)},
      {"a CR LF split by the buffer edge", std::string(kBuf - 1, 'e') + "\r\nend\r\n", 2, 255,
       "end"},
      {"a lone CR at the buffer edge", std::string(kBuf - 1, 'e') + "\rend", 2, 255, "end"},
      {"Ctrl+Z at the buffer edge", std::string(kBuf, 'e') + "\x1a" + "gone\r\n", 1, 255,
       std::string(255, 'e')},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ / "end.txt";
    WriteFile(path, c.text);
    ViewerWindow w;
    ASSERT_TRUE(viewer_test::OpenSmall(w, path, false)) << c.what;
    EXPECT_EQ(w.lineCount, c.lineCount) << c.what;
    EXPECT_EQ(w.longestLine, c.longestLine) << c.what;
    SeekLine(w, w.lineCount - 1);
    EXPECT_EQ(ReadLn(w.file, kViewLineLength), c.last) << c.what;
    // For the wide line, 255 of 196608 characters are returned, yet the text must be at its end:
    // reading a line also passes over the part that was cut off.
    EXPECT_TRUE(TextEof(w.file)) << c.what;
    CloseViewerFile(w);
  }
}

TEST_F(TextFiles, EditModeWritesDosLinesAndKeepsWhatItCannotHold) {
  // The cut at 255 falls among the y's, so a lost or misplaced tail shows in the saved file.
  const std::string long300 = std::string(200, 'x') + std::string(100, 'y');
  struct Case {
    const char* what;
    std::string text, saved;
  } cases[] = {
      {"lone CRs become CR LF", "a\rb\r", "a\r\nb\r\n"},
      {"lone LFs stay LF", "a\nb\n", "a\nb\n"},
      {"a last line without newline gets one", "abc", "abc\r\n"},
      {"the text ends at Ctrl+Z, and what follows is kept",
       "a\r\nb\x1a"
       "junk",
       "a\r\nb\r\n\x1a"
       "junk"},
      {"a long line is written back whole", "s\r\n" + long300 + "\r\nt",
       "s\r\n" + long300 + "\r\nt\r\n"},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ / "e.txt";
    WriteFile(path, c.text);
    ViewerWindow w;
    ASSERT_TRUE(viewer_test::OpenSmall(w, path, true));
    TextEditor e;
    ASSERT_TRUE(StartEditing(e, w));
    // No key was pressed, so any difference between the two texts comes from reading the file and
    // writing it back.
    FinishEditing(e, true);
    EXPECT_EQ(ReadFile(path), c.saved) << c.what;
    CloseViewerFile(w);
  }
}

TEST_F(TextFiles, AfterSavingTheWindowShowsTheNewFile) {
  const std::string path = dir_ / "s.txt";
  WriteFile(path, "first\r\nsecond\r\nthird\r\n");
  ViewerWindow w;
  ASSERT_TRUE(viewer_test::OpenSmall(w, path, true));
  ClearScreen(0, 1);
  DrawWholeWindow(w);
  TextEditor e;
  ASSERT_TRUE(StartEditing(e, w));
  // The two AltD keys delete "first" and "second", which leaves the cursor at the start of
  // "third", where "new " is typed.
  for (const viewer_test::Key& k : viewer_test::ParseKeys("{AltD}{AltD}new "))
    EditKey(e, k.code, k.scan);
  FinishEditing(e, true);
  EXPECT_EQ(ReadFile(path), "new third\r\n");
  EXPECT_EQ(w.lineCount, 1);
  EXPECT_TRUE(w.fileOpen);
  // Copied now because Look clears the screen. The test has not redrawn the window, so these rows
  // are what finishing the edit left there.
  const std::vector<uint8_t> shown = TextRows();
  CloseViewerFile(w);
  EXPECT_EQ(shown, Look("new third\r\n", 0, 0));
}

}  // namespace
