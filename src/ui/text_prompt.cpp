#include "ui/text_prompt.h"

#include <algorithm>

#include "platform/input.h"
#include "ui/draw.h"
#include "ui/panels.h"

namespace {

constexpr size_t kMaxLength = 255;
constexpr int kStripRight = 965;
constexpr int kCellWidth = 10;
constexpr int kCellTopMargin = 5;

constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kHome = 71;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kIns = 82;
constexpr int kDel = 83;

struct Prompt {
  std::string text;
  int p = 1;  // 1-based cell under the cursor; may stand past the end of the text
  bool insert = true;
  int textColour, faceColour, cursorInk, cursorPaper;
  size_t maxLength = kMaxLength;  // the size of the field the answer goes into
};

// The answer goes into a field of a fixed size: a key that would make the text longer says
// so at once, instead of the text being cut afterwards without a word.
bool RoomFor(const Prompt& s, size_t more) {
  if (s.text.size() + more <= s.maxLength) return true;
  Beep(440, 60);
  return false;
}

int CellLeft(int i) { return 10 * i + 20; }

// Character i of the text, or a blank for a cell past its end.
std::string CharAt(const Prompt& s, int i) {
  if (i >= 1 && static_cast<size_t>(i) <= s.text.size()) return std::string(1, s.text[i - 1]);
  return " ";
}

// Every character stays inside its cell, so that filling the cell erases all of it and
// nothing of it covers a neighbour. The cells are 10 units wide, narrower than some letters
// of the font ("m", "W"): such a letter is drawn narrowed to the cell. The tallest
// characters (brackets, accented capitals) reach a little above their top: the characters
// stand a few units below the cell's top edge.
void DrawCell(int i, const std::string& ch, int colour) {
  const int width = VirtualTextWidth(ch, 2, 4, 0, kCenterText, kTopText, 1, 1, 1, 1);
  const int mult = width > kCellWidth ? kCellWidth : 1, div = width > kCellWidth ? width : 1;
  DrawText(10 * i + 25, 400 + kCellTopMargin, colour, 2, 4, 0, kCenterText, kTopText, mult, div, 1,
           1, ch);
}

void DrawEditLine(const Prompt& s) {
  FillBox(25, 400, kStripRight, 450, s.faceColour, 1);
  for (size_t i = 1; i <= s.text.size(); ++i)
    DrawCell(static_cast<int>(i), std::string(1, s.text[i - 1]), s.textColour);
}

void DrawCursor(const Prompt& s) {
  int cell = s.insert ? s.cursorPaper : s.cursorInk;
  int ink = s.insert ? s.cursorInk : s.cursorPaper;
  FillBox(CellLeft(s.p), 400, CellLeft(s.p) + 10, 450, cell, 1);
  DrawCell(s.p, CharAt(s, s.p), ink);
}

void EraseCursor(const Prompt& s) {
  FillBox(CellLeft(s.p), 400, CellLeft(s.p) + 10, 450, s.faceColour, 1);
  DrawCell(s.p, CharAt(s, s.p), s.textColour);
}

void MoveCursor(Prompt& s, int p) {
  EraseCursor(s);
  s.p = p;
  DrawCursor(s);
}

void Redraw(const Prompt& s) {
  DrawEditLine(s);
  DrawCursor(s);
}

// As string insertion with a length limit: a position past the end appends, and the text
// is cut at 255 characters afterwards.
void InsertAt(std::string& text, int p, const std::string& what) {
  size_t at = std::min(static_cast<size_t>(p - 1), text.size());
  text.insert(at, what);
  if (text.size() > kMaxLength) text.resize(kMaxLength);
}

void DeleteAt(std::string& text, int p) {
  if (p >= 1 && static_cast<size_t>(p) <= text.size()) text.erase(static_cast<size_t>(p - 1), 1);
}

// Right of the 93rd cell the cursor would leave the edit strip.
bool RoomToTheRight(const Prompt& s) { return 10 * s.p + 35 < kStripRight; }

void ExtendedKey(Prompt& s, int scan) {
  const int length = static_cast<int>(s.text.size());
  switch (scan) {
    case kHome:
      MoveCursor(s, 1);
      break;
    case kLeft:
      if (s.p > 1) MoveCursor(s, s.p - 1);
      break;
    case kRight:
      if (RoomToTheRight(s)) MoveCursor(s, s.p + 1);
      break;
    case kEnd:
      if (s.p != length + 1) {
        if (length + 1 < 76)
          MoveCursor(s, length + 1);
        else if (s.p != 75)
          MoveCursor(s, 75);
      }
      break;
    case kIns:
      EraseCursor(s);
      s.insert = !s.insert;
      DrawCursor(s);
      break;
    case kDel:
      if (length >= s.p) {
        EraseCursor(s);
        DeleteAt(s.text, s.p);
        Redraw(s);
      }
      break;
    default:
      break;
  }
}

void TypedKey(Prompt& s, int key) {
  const int length = static_cast<int>(s.text.size());
  if (key == kBackspace) {
    if (s.p > 1 && s.p <= length + 1) {
      EraseCursor(s);
      DeleteAt(s.text, s.p - 1);
      --s.p;
      Redraw(s);
    } else if (s.p > length + 1) {
      MoveCursor(s, s.p - 1);
    }
  } else if (key == kTab) {
    if (s.p > 71) return;
    if (s.insert) {
      if (!RoomFor(s, 4)) return;
      EraseCursor(s);
      InsertAt(s.text, s.p, "    ");
      s.p += 4;
      Redraw(s);
    } else {
      MoveCursor(s, s.p + 4);
    }
  } else if (RoomToTheRight(s)) {
    const std::string ch(1, static_cast<char>(key));
    if (s.insert) {
      if (!RoomFor(s, 1)) return;
      EraseCursor(s);
      InsertAt(s.text, s.p, ch);
      ++s.p;
      Redraw(s);
    } else if (s.p <= length) {
      s.text[s.p - 1] = ch[0];
      MoveCursor(s, s.p + 1);
    } else if (RoomFor(s, 1)) {
      InsertAt(s.text, length + 1, ch);
      ++s.p;
      Redraw(s);
    }
  }
}

}  // namespace

void PromptText(std::string& result, const std::string& initialText, const std::string& promptLine,
                int textColour, int faceColour, int cursorInk, int cursorPaper, size_t maxLength) {
  // result may be the same string as initialText.
  const std::string initial = initialText.substr(0, kMaxLength);
  Prompt s{initial,    1,         true,        textColour,
           faceColour, cursorInk, cursorPaper, std::min(maxLength, kMaxLength)};

  DrawPanel(20, 340, 970, 460, 0, faceColour, 10, true, false);
  DrawText(30, 350, textColour, 2, 4, 0, kLeftText, kTopText, 1, 1, 1, 1, promptLine);
  Redraw(s);

  for (;;) {
    int key = NextKey();
    if (key == 0) {
      ExtendedKey(s, NextKey());
    } else if (key == kEnter) {
      result = s.text;
      return;
    } else if (key == kEsc) {
      result = initial;
      return;
    } else {
      TypedKey(s, key);
    }
  }
}
