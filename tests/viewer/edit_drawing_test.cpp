// What edit mode draws: the screen after each key is what a full redraw would show, the
// cursor stands on the character it is before, and a key that changes one line redraws
// only that row.

#include <gtest/gtest.h>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "ui/draw.h"
#include "viewer/test_seams.h"
#include "viewer/viewer_support.h"

namespace {

using harness::TempDir;
using harness::WriteFile;

class EditDrawing : public ::testing::Test {
 protected:
  void SetUp() override { viewer_test::StartHeadless(); }
  void TearDown() override { CloseGraph(); }

  void Start(const std::string& text, bool large = false) {
    WriteFile(path_, text);
    ASSERT_TRUE(large ? viewer_test::OpenLarge(w_, path_) : viewer_test::OpenSmall(w_, path_));
    ClearScreen(1, 1);
    DrawWholeWindow(w_);
    ASSERT_TRUE(StartEditing(e_, w_));
  }
  void Key(const std::string& keys) {
    for (const viewer_test::Key& k : viewer_test::ParseKeys(keys)) EditKey(e_, k.code, k.scan);
  }
  static std::vector<uint8_t> Screen() {
    return std::vector<uint8_t>(Framebuffer(), Framebuffer() + kScreenWidthPx * kScreenHeightPx);
  }
  // The pixel columns of the cursor's colour in the band of row r.
  std::vector<int> CursorColumns(int r) const {
    std::vector<int> xs;
    const int top = ToScreenY(w_.y1 + 50 * r), bottom = ToScreenY(w_.y1 + 50 * r + 40);
    for (int x = 0; x < kScreenWidthPx; ++x) {
      int n = 0;
      for (int y = top; y <= bottom; ++y) n += GetPixel(x, y) == w_.cursorColor;
      if (n > (bottom - top) / 3) xs.push_back(x);
    }
    return xs;
  }

  TempDir dir_;
  std::string path_ = dir_ / "d.txt";
  ViewerWindow w_;
  TextEditor e_;
};

TEST_F(EditDrawing, EveryKeyLeavesTheScreenAsAFullRedrawWouldDrawIt) {
  struct Case {
    const char* what;
    std::string text, keys;
    bool large = false;
  } cases[] = {
      {"moving over letters of different widths", "WiMil lll WWW\r\nmmmm\r\n",
       "{Right*5}{Down}{Right*3}{Up}{Left*2}{End}{Home}"},
      {"typing and deleting inside a line", "abcdef\r\nghi\r\n", "XY{Del}{Bs}{Right}{Del}Z"},
      {"overwrite mode and its dotted cursor", "abcdef\r\n", "{Ins}{Right}QR{Ins}{Right}"},
      {"past the end of a line", "ab\r\nabcdefghij\r\n", "{Right*6}{Down}{Up}x{Bs*2}"},
      {"panned, then past the end of a shorter line",
       std::string(100, 'w') + "\r\nab\r\n" + std::string(60, 'i') + "\r\n",
       "{End}{Down}{Down}{Up}{Left*3}z{Home}"},
      {"scrolling with the cursor",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n",
       "{Down*11}{Right*2}{Up*11}{PgDn}{PgUp}"},
      {"splitting and joining lines", "abcdef\r\nxyz\r\n", "{Right*3}{Enter}{Bs}{End}{Del}{AltD}"},
      {"below the text", "a\r\n", "{Down*3}{Right*2}qq{Tab}{Bs}{Up*3}"},
      {"tabs in both modes", "abcdefghijklmno\r\n", "{Tab}{Ins}{Tab}{Ins}{End}{Tab}"},
      {"the large window", std::string(90, 'm') + "\r\nshort\r\n", "{End}{Down}{Bs}{Up}", true},
      {"wide letters take the cursor past the text columns", std::string(60, 'M') + "\r\nab\r\n",
       "{Right*53}{Down}{Up}{Left*2}{End}{Bs}{Ins}{Left}{Home}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w_ = ViewerWindow{};
    e_ = TextEditor{};
    Start(c.text, c.large);
    const std::vector<uint8_t> start = Screen();
    // Edit mode draws in the text rows only.
    const int left = ToScreenX(w_.x1 + 5), right = ToScreenX(w_.x2 - 50);
    const int top = ToScreenY(w_.y1 + 50), bottom = ToScreenY(w_.y1 + 50 * VisibleRows(w_) + 50);
    for (const viewer_test::Key& k : viewer_test::ParseKeys(c.keys)) {
      EditKey(e_, k.code, k.scan);
      const std::vector<uint8_t> after = Screen();
      RedrawEditWindow(e_);
      ASSERT_TRUE(after == Screen()) << "after key " << k.code << "/" << k.scan << " at line "
                                     << e_.cursorLine << " column " << e_.cursorColumn;
      for (int y = 0; y < kScreenHeightPx; ++y)
        for (int x = 0; x < kScreenWidthPx; ++x)
          if (x < left || x > right || y < top || y > bottom) {
            ASSERT_EQ(after[y * kScreenWidthPx + x], start[y * kScreenWidthPx + x])
                << "drawn outside the text at " << x << "," << y << " after key " << k.code;
          }
    }
    FinishEditing(e_, false);
    CloseViewerFile(w_);
  }
}

TEST_F(EditDrawing, TheCursorStandsBeforeItsCharacter) {
  Start("WWWiii\r\n" + std::string(100, 'W') + "\r\nab\r\n");
  // Columns 1, 4 and 7 of line 1: the left edge, after three W, after the whole line.
  const int left = ToScreenX(w_.x1 + 5);
  const int afterW = ToScreenX(w_.x1 + 5 + VirtualTextWidth("WWW", 2, 4, 0, 0, 2, 1, 1, 1, 1));
  const int afterLine =
      ToScreenX(w_.x1 + 5 + VirtualTextWidth("WWWiii", 2, 4, 0, 0, 2, 1, 1, 1, 1));
  EXPECT_EQ(CursorColumns(1), std::vector<int>{left});
  Key("{Right*3}");
  EXPECT_EQ(CursorColumns(1), std::vector<int>{afterW});
  Key("{Right*3}");
  EXPECT_EQ(CursorColumns(1), std::vector<int>{afterLine});
  // After End on the long line the view is panned; on the short line below, the cursor
  // stands that many blanks right of the text's left edge as it is columns past the pan.
  Key("{Down}{End}");
  ASSERT_GT(w_.panColumn, 0);
  const int32_t pan = w_.panColumn;
  Key("{Down}");
  ASSERT_EQ(w_.panColumn, pan);
  const std::string blanks(static_cast<size_t>(e_.cursorColumn - pan - 1), ' ');
  EXPECT_EQ(
      CursorColumns(3),
      std::vector<int>{ToScreenX(w_.x1 + 5 + VirtualTextWidth(blanks, 2, 4, 0, 0, 2, 1, 1, 1, 1))});
  FinishEditing(e_, false);
}

TEST_F(EditDrawing, AKeyThatChangesOneLineRedrawsOnlyItsRow) {
  const std::string text = "alpha\r\nbeta\r\ngamma\r\ndelta\r\n";
  struct Case {
    const char* keys;  // the last key is the one looked at
    bool otherRowsDrawn;
  } cases[] = {
      {"x", false},       {"{Tab}", false},  {"{Right}{Bs}", false}, {"{Del}", false},
      {"{Right}", false}, {"{Down}", false}, {"{Ins}", false},       {"{End}", false},
      {"{Enter}", true},  {"{AltD}", true},  {"{Down}{Bs}", true},   {"{End}{Del}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    w_ = ViewerWindow{};
    e_ = TextEditor{};
    Start(text);
    std::vector<viewer_test::Key> keys = viewer_test::ParseKeys(c.keys);
    const viewer_test::Key last = keys.back();
    keys.pop_back();
    for (const viewer_test::Key& k : keys) EditKey(e_, k.code, k.scan);
    // A mark in row 4's band, right of its text: only a redraw of that row removes it.
    const int mx = ToScreenX(600), my = ToScreenY(w_.y1 + 50 * 4 + 25);
    SetFillStyle(1, 4);
    Bar(mx, my, mx, my);
    EditKey(e_, last.code, last.scan);
    EXPECT_EQ(GetPixel(mx, my) != 4, c.otherRowsDrawn);
    FinishEditing(e_, false);
    CloseViewerFile(w_);
  }
}

}  // namespace
