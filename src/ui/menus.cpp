/*
 * Shows pop-up boxes in which the user chooses a menu item, a colour, a fill style, a font or a
 * text size, and returns the choice as a number. The list boxes share one course: draw the panel
 * and its items, let WaitChoice deal with the keys, then match a click against the items' bands
 * and keep the item highlighted until the button is released. The text size box runs its own loop,
 * since its buttons step a value. A menu's texts come from the shared MessageLines, which must be
 * filled before the call. The boxes are painted without saving what lies beneath.
 */
#include "ui/menus.h"

#include <algorithm>
#include <iterator>

#include "core/strings.h"
#include "core/virtual_units.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/hold_repeat.h"
#include "ui/key_navigation.h"
#include "ui/panels.h"

namespace {

constexpr int kSolid = 1;
constexpr int kSmallFont = 2;
constexpr int kMenuSize = 4;
constexpr int kHorizontal = 0;

int MenuLineWidth(const std::string& line) {
  return VirtualTextWidth(line, kSmallFont, kMenuSize, kHorizontal, kLeftText, kTopText, 1, 1, 1,
                          1) +
         kBoxTextMargins;
}

void DrawMenuLine(int x, int y, int colour, const std::string& line) {
  DrawText(x, y, colour, kSmallFont, kMenuSize, kHorizontal, kLeftText, kTopText, 1, 1, 1, 1, line);
}

// Item i of a box whose face starts at y owns y + 40i + 40 .. y + 40i + 80; the first band
// that holds the point wins, so a shared border belongs to the upper item.
int ItemTop(int y, int i) { return y + 40 * i + 40; }
int ItemBottom(int y, int i) { return y + 40 * i + 80; }

// Width and centred position of a menu box over message lines 0..n.
void PlaceMenuBox(int& x, int& y, int n, int& w) {
  w = 0;
  for (int i = 0; i <= n; ++i) w = std::max(w, MenuLineWidth(MessageLines[i]));
  // -1 asks for centring on an axis of 1000 units: a width of 200 gives x = 400. The height is 80
  // above the first item and 40 for each item, so two items give 160 and y = 420.
  if (x == -1) x = 500 - w / 2;
  if (y == -1) y = 500 - (40 * n + 80) / 2;
}

// textY is the line the sample's text is centred on; bandTop to bandBottom is both the area
// repainted for a highlight and the area that takes a click. The bands follow one another from 400
// to 650 without a gap.
struct FontSample {
  const char* text;
  int font, size, textY, bandTop, bandBottom;
};

// Each stroked sample at the smallest size at which its name can be read on the screen;
// at size 1 they are blots a few pixels high.
constexpr FontSample kFontSamples[] = {
    {"System", 0, 1, 425, 400, 450}, {"Triplex", 1, 2, 470, 450, 500},
    {"Small", 2, 4, 525, 500, 550},  {"Sanserif", 3, 2, 570, 550, 600},
    {"Gothic", 4, 3, 620, 600, 650},
};

void DrawFontSample(int left, const FontSample& s, int colour) {
  DrawText(left + 5, s.textY, colour, s.font, s.size, kHorizontal, kLeftText, kCenterText, 1, 1, 1,
           1, s.text);
}

struct SizeButton {
  const char* label;
  int faceY1, labelY, hitY1;
};

constexpr SizeButton kPlus{"+", 110, 125, 100};
constexpr SizeButton kMinus{"-", 160, 175, 150};
constexpr SizeButton kOk{"OK", 210, 225, 200};

void DrawSizeButton(const SizeButton& b, int textColour, int faceColour, bool sunken) {
  DrawPanel(60, b.faceY1, 90, b.faceY1 + 30, textColour, faceColour, 10, false, sunken);
  DrawText(75, b.labelY, textColour, kSmallFont, kMenuSize, kHorizontal, kCenterText, kCenterText,
           1, 1, 1, 1, b.label);
}

bool OnSizeButton(const SizeButton& b, VirtualPoint p) {
  // The hit area takes in the bevel, 10 units wide, around the face: the + button has its face at
  // 60..90 by 110..140 and answers at 50..100 by 100..150.
  return InBox(p.x, p.y, 50, b.hitY1, 100, b.hitY1 + 50);
}

void DrawSizeSample(int font, int size, int textColour, int faceColour) {
  // Wipes the old sample. The area begins at 105 because the buttons' bevels reach to 100 and must
  // not be erased.
  FillBox(105, 145, 945, 795, faceColour, kSolid);
  DrawText(500, 150, textColour, kSmallFont, kMenuSize, kHorizontal, kCenterText, kTopText, 1, 1, 1,
           1, "Size: " + IntToStr(static_cast<int16_t>(size)));
  DrawText(500, 500, textColour, font, size, kHorizontal, kCenterText, kCenterText, 1, 1, 1, 1,
           "Aa");
}

// Steps the size while the mouse button stays down, at the pace of every held control.
int StepSizeWhileHeld(const SizeButton& b, int step, int font, int size, int textColour,
                      int faceColour) {
  DrawSizeButton(b, textColour, faceColour, true);
  HoldRepeat pace;
  // The range is tested before the wait for the next step, so holding + from 8 shows 9 and 10 and
  // then leaves the loop; no step goes above 10 or below 1.
  while ((step > 0 ? size < 10 : size > 1) && RepeatWhileHeld(pace)) {
    size += step;
    DrawSizeSample(font, size, textColour, faceColour);
  }
  // At the end of the range the button stays down as long as it is held.
  WaitRelease();
  DrawSizeButton(b, textColour, faceColour, false);
  return size;
}

}  // namespace

namespace {

// The menu's items answer a click, and the keys that mark and choose them; with key given,
// any other key typed ends the menu too, and so does Esc (key 27).
int RunMenu(int x, int y, int n, int textColour, int faceColour, int* key, int marked) {
  n = std::min(n, kMessageLineCount - 1);
  int w = 0;
  PlaceMenuBox(x, y, n, w);
  DrawPanel(x, y, x + w, y + 40 * n + 80, 0, faceColour, 10, true, false);
  DrawMenuLine(x + 5, y + 3, textColour, MessageLines[0]);
  for (int i = 1; i <= n; ++i) DrawMenuLine(x + 5, y + 40 * i + 43, textColour, MessageLines[i]);

  // An item marked from the keyboard looks as it does while a click holds it.
  auto mark = [&](int i, bool on) {
    // The band is filled anew before its text is drawn, 2 units in from either side to keep clear
    // of the box's outline.
    FillBox(x + 2, ItemTop(y, i), x + w - 2, ItemBottom(y, i), on ? textColour : faceColour,
            kSolid);
    DrawMenuLine(x + 5, y + 40 * i + 43, on ? faceColour : textColour, MessageLines[i]);
  };
  if (key != nullptr) *key = -1;
  const Choice c = WaitChoice(n, mark, key != nullptr, marked);
  if (c.kind == Choice::Chosen) return c.item;
  if (c.kind == Choice::Cancelled) {
    if (key != nullptr) *key = 27;
    return 0;
  }
  // This answer comes only when a key pointer was given, as that is what asks WaitChoice for other
  // keys, so the pointer needs no test here.
  if (c.kind == Choice::OtherKey) {
    *key = c.key.key;
    return 0;
  }
  const VirtualPoint p = c.point;
  for (int i = 1; i <= n; ++i) {
    // Items begin 80 units below the top of the face, so a click on the title matches none and
    // gives 0, as does one beside the box.
    if (!InBox(p.x, p.y, x, ItemTop(y, i), x + w, ItemBottom(y, i))) continue;
    mark(i, true);
    // Holding here until the release keeps the same press from being taken as a click by whatever
    // reads the mouse next.
    WaitRelease();
    mark(i, false);
    return i;
  }
  return 0;
}

}  // namespace

int ShowMenu(int x, int y, int n, int textColour, int faceColour) {
  return RunMenu(x, y, n, textColour, faceColour, nullptr, 0);
}

int ShowMenuOrKey(int x, int y, int n, int textColour, int faceColour, int& key, int marked) {
  return RunMenu(x, y, n, textColour, faceColour, &key, marked);
}

int PickOrientation(const std::string& title, int textColour, int faceColour) {
  MessageLines[0] = title;
  MessageLines[1] = "Horizontal";
  MessageLines[2] = "Vertical";
  // ShowMenu counts items from 1 and gives 0 for no choice, so the result is 0 for horizontal, 1
  // for vertical and -1 for none.
  return ShowMenu(-1, -1, 2, textColour, faceColour) - 1;
}

int PickColor(int x, int y, int textColour, int faceColour, const std::string& title) {
  constexpr int n = 16;
  MessageLines[0] = title;
  // PlaceMenuBox measures these lines too; texts left from an earlier menu could widen the box.
  for (int i = 1; i <= n; ++i) MessageLines[i].clear();
  int w = 0;
  PlaceMenuBox(x, y, n, w);
  DrawPanel(x, y, x + w, y + 40 * n + 80, 0, faceColour, 10, true, false);
  DrawMenuLine(x + 5, y + 3, textColour, title);
  // The bars leave 5 units of face around them and 5 below, inside their hit bands. Each is
  // framed in the text colour, so that the bar of the face's own colour can be seen too.
  auto fillBar = [&](int i, int colour) {
    const int x1 = x + 5, y1 = ItemTop(y, i), x2 = x + w - 5, y2 = y + 40 * i + 75;
    FillBox(x1, y1, x2, y2, colour, kSolid);
    DrawLine(x1, y1, x2, y1, textColour, 0, 1);
    DrawLine(x2, y1, x2, y2, textColour, 0, 1);
    DrawLine(x2, y2, x1, y2, textColour, 0, 1);
    DrawLine(x1, y2, x1, y1, textColour, 0, 1);
  };
  for (int i = 1; i <= n; ++i) fillBar(i, i - 1);

  const Choice c = WaitChoice(
      n, [&](int i, bool on) { fillBar(i, on ? textColour : i - 1); }, false);
  if (c.kind == Choice::Chosen) return c.item - 1;
  // Esc gives -1, since 0 is itself a colour.
  if (c.kind != Choice::Click) return -1;
  const VirtualPoint p = c.point;
  for (int i = 1; i <= n; ++i) {
    if (!InBox(p.x, p.y, x, ItemTop(y, i), x + w, ItemBottom(y, i))) continue;
    fillBar(i, textColour);
    WaitRelease();
    fillBar(i, i - 1);
    return i - 1;
  }
  return -1;
}

int PickFillStyle(const std::string& title, int textColour, int faceColour, int sampleColour) {
  int t = VirtualTextWidth(title, kSmallFont, kMenuSize, kHorizontal, kCenterText, kCenterText, 1,
                           1, 1, 1);
  // The box is the title's width plus 10 units on each side: a title 300 wide gives h = 160 and a
  // box from 340 to 660.
  int h = t / 2 + 10;
  int left = 500 - h, right = 500 + h;
  DrawPanel(left, 175, right, 825, 0, faceColour, 10, true, false);
  DrawText(500, 200, textColour, kSmallFont, kMenuSize, kHorizontal, kCenterText, kCenterText, 1, 1,
           1, 1, title);
  auto fillSample = [&](int i, int colour) {
    // The index is also the fill style drawn. Samples are 45 high at intervals of 50, from 225 at
    // the top of style 0 to 820 at the foot of style 11, just inside the panel's 825.
    FillBox(left + 5, 225 + 50 * i, right - 5, 270 + 50 * i, colour, i);
  };
  for (int i = 0; i <= 11; ++i) fillSample(i, sampleColour);

  const Choice c = WaitChoice(
      12, [&](int i, bool on) { fillSample(i - 1, on ? faceColour : sampleColour); }, false);
  if (c.kind == Choice::Chosen) return c.item - 1;
  if (c.kind != Choice::Click) return -1;
  const VirtualPoint p = c.point;
  for (int i = 0; i <= 11; ++i) {
    // The hit band runs the box's full width and includes the 5 units below the sample, so no dead
    // strip lies between two samples.
    if (!InBox(p.x, p.y, left, 225 + 50 * i, right, 275 + 50 * i)) continue;
    fillSample(i, faceColour);
    WaitRelease();
    fillSample(i, sampleColour);
    return i;
  }
  return -1;
}

int PickFont(const std::string& title, int textColour, int faceColour) {
  int w = MenuLineWidth(title);
  for (const FontSample& s : kFontSamples)
    w = std::max(w, VirtualTextWidth(s.text, s.font, s.size, kHorizontal, kLeftText, kCenterText, 1,
                                     1, 1, 1) +
                        10);
  int left = 500 - w / 2, right = 500 + w / 2;
  DrawPanel(left, 350, right, 650, textColour, faceColour, 10, true, false);
  DrawText(left + 5, 375, textColour, kSmallFont, kMenuSize, kHorizontal, kLeftText, kCenterText, 1,
           1, 1, 1, title);
  for (const FontSample& s : kFontSamples) DrawFontSample(left, s, textColour);

  auto mark = [&](int i, bool on) {
    const FontSample& s = kFontSamples[i - 1];
    FillBox(left, s.bandTop, right, s.bandBottom, on ? textColour : faceColour, kSolid);
    DrawFontSample(left, s, on ? faceColour : textColour);
  };
  const Choice c = WaitChoice(static_cast<int>(std::size(kFontSamples)), mark, false);
  // The number comes from the row, not from its position, so the rows need not stand in the order
  // of the font numbers.
  if (c.kind == Choice::Chosen) return kFontSamples[c.item - 1].font;
  if (c.kind != Choice::Click) return -1;
  const VirtualPoint p = c.point;
  for (const FontSample& s : kFontSamples) {
    if (!InBox(p.x, p.y, left, s.bandTop, right, s.bandBottom)) continue;
    FillBox(left, s.bandTop, right, s.bandBottom, textColour, kSolid);
    DrawFontSample(left, s, faceColour);
    WaitRelease();
    FillBox(left, s.bandTop, right, s.bandBottom, faceColour, kSolid);
    DrawFontSample(left, s, textColour);
    return s.font;
  }
  return -1;
}

int PickTextSize(const std::string& title, int font, int textColour, int faceColour, int size) {
  DrawPanel(50, 100, 950, 800, textColour, faceColour, 10, true, false);
  for (const SizeButton* b : {&kPlus, &kMinus, &kOk})
    DrawSizeButton(*b, textColour, faceColour, false);
  DrawSizeSample(font, size, textColour, faceColour);
  DrawText(500, 100, textColour, kSmallFont, kMenuSize, kHorizontal, kCenterText, kTopText, 1, 1, 1,
           1, title);

  const int given = size;
  for (;;) {
    // Up and Right (or +) step up, Down and Left (or -) down, Enter is OK, Esc keeps the
    // size given.
    ShowCursor();
    int buttons = 0, px = 0, py = 0;
    // Ends on a key or a button. A key that arrives together with a press is handled first, and
    // the mouse is read afresh on the next pass.
    while (!KeyWaiting() && (ReadMouse(buttons, px, py), buttons == 0)) {
    }
    HideCursor();
    if (KeyWaiting()) {
      const KeyRead k = ReadNavKey();
      const int step = k.nav == NavKey::Up || k.nav == NavKey::Right || k.key == '+'    ? 1
                       : k.nav == NavKey::Down || k.nav == NavKey::Left || k.key == '-' ? -1
                                                                                        : 0;
      if (step != 0 && (step > 0 ? size < 10 : size > 1)) {
        size += step;
        DrawSizeSample(font, size, textColour, faceColour);
      } else if (k.nav == NavKey::Enter) {
        return size;
      } else if (k.nav == NavKey::Esc) {
        return given;
      }
      continue;
    }
    // A press beside the buttons changes nothing and is read again while it lasts, so sliding onto
    // a button with it held works that button.
    const VirtualPoint p{ToVirtualX(px), ToVirtualY(py)};
    if (OnSizeButton(kPlus, p)) {
      size = StepSizeWhileHeld(kPlus, 1, font, size, textColour, faceColour);
    } else if (OnSizeButton(kMinus, p)) {
      size = StepSizeWhileHeld(kMinus, -1, font, size, textColour, faceColour);
    } else if (OnSizeButton(kOk, p)) {
      DrawSizeButton(kOk, textColour, faceColour, true);
      WaitRelease();
      DrawSizeButton(kOk, textColour, faceColour, false);
      return size;
    }
  }
}
