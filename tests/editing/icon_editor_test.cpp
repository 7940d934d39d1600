// The icon editor on the real program: the tools paint on the button's face, "Done" writes the
// icon file, and the icon comes back on the button when the program starts again. Every screen
// here also holds a window button, whose drawing sets the table aside and puts it back.

#include "editing/icon_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/icon_files.h"
#include "editing/editing_support.h"
#include "platform/graph.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "support/headless.h"
#include "support/menu_snapshots.h"
#include "ui/draw.h"
#include "ui/rendering.h"

using editing_test::ChangeMenuItem;
using editing_test::ClickChangeBox;
using editing_test::ClickV;
using editing_test::ColourBar;
using editing_test::Program;
using editing_test::WithStandard;
using fixtures::Button;
using harness::Sx;
using harness::Sy;
using harness::Vx;
using harness::Vy;

namespace {

// What an expectation gives for a pixel left as the plain face shows it.
constexpr int kFace = -1;

// The painted button, light grey; its interior runs from pixel (193, 288) to (446, 382). Its
// own text stands at the top, above where the tests paint.
ButtonRecord Target() { return Button("noaction", 300, 600, 700, 800, "Paint", 7, 0); }
ButtonRecord Window() { return Button("window", 750, 300, 950, 500, "", 3, 0, "inner.dat"); }

// A program folder whose screen holds the standard buttons, the target (slot 6) and a window
// onto a screen of one button (slot 7).
struct Painting : Program {
  explicit Painting(const ButtonRecord& target = Target())
      : Program(WithStandard({target, Window()})) {
    harness::WriteFile(dir / "inner.dat",
                       fixtures::ScreenFile({Button("noaction", 20, 30, 150, 100, "In", 14)}));
  }
};

std::string Key(const std::string& text) { return "key " + text + "\nwait 20\n"; }
const std::string kEnter = "code 13\nwait 60\n";
const std::string kEsc = "code 27\nwait 60\n";

std::string OpenEditor(const ButtonRecord& t) {
  return ClickChangeBox(t) + ChangeMenuItem(ChangeItem::Icon);
}
std::string Name(const std::string& text) { return Key(text) + kEnter; }
// Item i of the editor's menu of 12 items: its face starts at y 220.
std::string EditorMenu(IconEditorItem i) {
  return ClickV(500, 220 + 40 * static_cast<int>(i) + 60);
}
// A press on the background, where the menu shows "Draw" once it is back: it ends a tool and
// must not choose an item as well.
const std::string kOffButton = ClickV(500, 320);
// "Done" of the editor, then of the change menu.
const std::string kFinish = EditorMenu(IconEditorItem::Done) + ChangeMenuItem(ChangeItem::Done);
// Sample i of the fill style picker, and font f of the font picker.
std::string FillStyleSample(int i) { return ClickV(500, 250 + 50 * i); }
std::string FontSample(int f) { return ClickV(500, 425 + 50 * f); }
const std::string kSizePlus = ClickV(75, 125) + "wait 200\n";
const std::string kSizeOk = ClickV(75, 225);
const std::string kVertical = ClickV(500, 560);

std::string MoveTo(int px, int py) {
  return "move " + std::to_string(px) + " " + std::to_string(py) + "\nwait 20\n";
}
// A press at the first pixel, moves through the others while held, and the release.
std::string Stroke(const std::vector<std::pair<int, int>>& points) {
  std::string s = MoveTo(points[0].first, points[0].second) + "press\nwait 20\n";
  for (size_t i = 1; i < points.size(); ++i) s += MoveTo(points[i].first, points[i].second);
  return s + "release\nwait 20\n";
}

// The interior of a button in screen pixels.
struct Interior {
  int x1, y1, x2, y2;
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
};
Interior InteriorOf(const ButtonRecord& r) {
  return {Sx(r.X1) + 1, Sy(r.Y1) + 1, Sx(r.X2) - 1, Sy(r.Y2) - 1};
}

// An icon file read back as its image block. The file must be exactly one block: the 4-byte
// header (width - 1, height - 1), then a byte a pixel.
struct Icon {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Icon ReadIcon(const std::string& bytes, const Interior& in) {
  Icon icon;
  if (bytes.size() < 4) {
    ADD_FAILURE() << "icon file of " << bytes.size() << " bytes";
    return icon;
  }
  auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  icon.width = (byte(0) | byte(1) << 8) + 1;
  icon.height = (byte(2) | byte(3) << 8) + 1;
  EXPECT_EQ(icon.width, in.width());
  EXPECT_EQ(icon.height, in.height());
  EXPECT_EQ(bytes.size(), 4u + static_cast<size_t>(in.width()) * in.height());
  icon.pixels.assign(bytes.begin() + 4, bytes.end());
  icon.pixels.resize(static_cast<size_t>(icon.width) * icon.height);
  return icon;
}

// The colour a screen pixel of the interior should have; kFace where nothing was painted.
using Expected = std::function<int(int x, int y)>;

// The interior of the button's plain face, as the panel of the drawing layer shows it.
std::vector<uint8_t> PlainFaceOf(const ButtonRecord& r) {
  harness::StartHeadlessGraphics();
  DrawButtonFace(r);
  std::vector<uint8_t> fb(Framebuffer(), Framebuffer() + kScreenWidthPx * kScreenHeightPx);
  CloseGraph();
  return fb;
}

// Counts the icon's pixels that differ from what is expected on the button's face and reports
// the first.
int Mismatches(const Icon& icon, const ButtonRecord& r, const Expected& want) {
  const Interior in = InteriorOf(r);
  const std::vector<uint8_t> face = PlainFaceOf(r);
  int bad = 0;
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x) {
      int w = want(in.x1 + x, in.y1 + y);
      if (w == kFace) w = face[static_cast<size_t>(in.y1 + y) * kScreenWidthPx + in.x1 + x];
      if (icon.at(x, y) == w) continue;
      if (bad++ == 0)
        ADD_FAILURE() << "pixel (" << in.x1 + x << ", " << in.y1 + y << ") is " << icon.at(x, y)
                      << ", expected " << w;
    }
  return bad;
}

bool InRect(int x, int y, int x1, int y1, int x2, int y2) {
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

Expected PlainFace() {
  return [](int, int) { return kFace; };
}

Expected FilledRect(int x1, int y1, int x2, int y2, int colour) {
  return [=](int x, int y) { return InRect(x, y, x1, y1, x2, y2) ? colour : kFace; };
}

// A 45-degree line from (x, y) down and to the right, n pixels beyond its start.
Expected Diagonal(int x0, int y0, int n, int colour) {
  return [=](int x, int y) { return x - x0 == y - y0 && x >= x0 && x <= x0 + n ? colour : kFace; };
}

// The pixels of the text as the drawing layer puts it with its lower left corner at the pixel.
// The editor's own work is to hand over the right place and settings.
Expected TextAt(const std::string& text, int px, int py, int colour, int font, int size,
                int direction) {
  harness::StartHeadlessGraphics();
  ClearScreen(colour == 0 ? 15 : 0, 1);
  DrawText(Vx(px), Vy(py), colour, font, size, direction, kLeftText, kBottomText, 1, 1, 1, 1, text);
  std::vector<uint8_t> fb(Framebuffer(), Framebuffer() + kScreenWidthPx * kScreenHeightPx);
  CloseGraph();
  return [fb, colour](int x, int y) {
    return fb[static_cast<size_t>(y) * kScreenWidthPx + x] == colour ? colour : kFace;
  };
}

// The rows and columns of the icon that hold the colour, in screen pixels.
struct Extent {
  int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
};
Extent ExtentOf(const Icon& icon, const Interior& in, int colour) {
  Extent e;
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x)
      if (icon.at(x, y) == colour) {
        e.x1 = std::min(e.x1, in.x1 + x);
        e.y1 = std::min(e.y1, in.y1 + y);
        e.x2 = std::max(e.x2, in.x1 + x);
        e.y2 = std::max(e.y2, in.y1 + y);
      }
  return e;
}

}  // namespace

TEST(IconEditor, ListsItsItemsInOrder) {
  Painting p;
  const std::string menu = p.Snap("menu.png");
  auto r = p.Run(OpenEditor(Target()) + Name("pic") + editing_test::Snap(menu) + kFinish);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(menu_snapshots::ShowsMenu(
      harness::LoadPng(menu),
      {"Edit icon...", "Draw", "Line", "Box", "Fill", "Text", "Color...", "Fillstyle", "Font",
       "Text size", "Text orientation", "Help...", "Done"}));
}

TEST(IconEditor, ToolsPaintBetweenTheAnchorAndTheLastPoint) {
  struct Case {
    const char* what;
    std::string steps;
    Expected want;
  } cases[] = {
      {"fill in a picked colour",
       EditorMenu(IconEditorItem::Color) + ColourBar(4) + EditorMenu(IconEditorItem::Fill) +
           Stroke({{220, 310}, {260, 330}, {300, 350}}),
       FilledRect(220, 310, 300, 350, 4)},
      {"fill dragged up and to the left",
       EditorMenu(IconEditorItem::Color) + ColourBar(4) + EditorMenu(IconEditorItem::Fill) +
           Stroke({{300, 350}, {250, 320}, {220, 310}}),
       FilledRect(220, 310, 300, 350, 4)},
      // A click on no choice gives -1: the colour and fill style stay as they were.
      {"clicks on no choice keep the colour and the fill style",
       EditorMenu(IconEditorItem::Color) + ColourBar(4) + EditorMenu(IconEditorItem::Color) +
           ClickV(500, 160) + EditorMenu(IconEditorItem::Fillstyle) + ClickV(100, 500) +
           EditorMenu(IconEditorItem::Fill) + Stroke({{220, 310}, {300, 350}}),
       FilledRect(220, 310, 300, 350, 4)},
      // Pattern 2 fills rows 0, 1, 4 and 5 of every 8 and leaves the others black.
      {"fill in a picked fill style",
       EditorMenu(IconEditorItem::Color) + ColourBar(4) + EditorMenu(IconEditorItem::Fillstyle) +
           FillStyleSample(2) + EditorMenu(IconEditorItem::Fill) + Stroke({{220, 310}, {300, 350}}),
       [](int x, int y) {
         if (!InRect(x, y, 220, 310, 300, 350)) return kFace;
         return y % 4 < 2 ? 4 : 0;
       }},
      {"box is an outline",
       EditorMenu(IconEditorItem::Box) + Stroke({{350, 310}, {380, 320}, {420, 370}}),
       [](int x, int y) {
         bool edge = (x == 350 || x == 420) && y >= 310 && y <= 370;
         edge = edge || ((y == 310 || y == 370) && x >= 350 && x <= 420);
         return edge ? 0 : kFace;
       }},
      {"line from the anchor to the last point",
       EditorMenu(IconEditorItem::Line) + Stroke({{210, 310}, {300, 320}, {260, 360}}),
       Diagonal(210, 310, 50, 0)},
      {"the pointer off the button is skipped and the stroke goes on when it is back",
       EditorMenu(IconEditorItem::Line) + Stroke({{210, 310}, {230, 330}, {500, 330}, {250, 350}}),
       Diagonal(210, 310, 40, 0)},
      {"a stroke released off the button keeps the last line drawn on it",
       EditorMenu(IconEditorItem::Line) + Stroke({{210, 310}, {240, 340}, {500, 300}}),
       Diagonal(210, 310, 30, 0)},
      {"a press and release without moving leaves nothing",
       EditorMenu(IconEditorItem::Fill) + Stroke({{250, 330}}) + kOffButton +
           EditorMenu(IconEditorItem::Line) + Stroke({{260, 340}}) + kOffButton +
           EditorMenu(IconEditorItem::Box) + Stroke({{270, 350}}),
       PlainFace()},
      {"draw puts dots where the pointer is while held, not joined",
       EditorMenu(IconEditorItem::Color) + ColourBar(12) + EditorMenu(IconEditorItem::Draw) +
           Stroke({{400, 370}, {405, 371}, {500, 371}, {410, 372}}),
       [](int x, int y) {
         bool dot = (x == 400 && y == 370) || (x == 405 && y == 371) || (x == 410 && y == 372);
         return dot ? 12 : kFace;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonRecord t = Target();
    Painting p;
    auto r = p.Run(OpenEditor(t) + Name("pic") + c.steps + kOffButton + kFinish);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    ButtonRecord b = p.Slot(6);
    EXPECT_EQ(b.IconName, "pic.icn");
    EXPECT_EQ(b.Text, "Paint");
    EXPECT_EQ(p.Slot(7).TypeKey, "window");
    Interior in = InteriorOf(t);
    EXPECT_EQ(Mismatches(ReadIcon(p.File("pic.icn"), in), t, c.want), 0);
  }
}

TEST(IconEditor, TheStrokeDrawsNothingOffTheButton) {
  // Snapshots before and after strokes that wander off the button: outside the button's face
  // the screen stays as it was.
  ButtonRecord t = Target();
  struct Case {
    const char* what;
    IconEditorItem tool;
  } cases[] = {{"draw", IconEditorItem::Draw},
               {"line", IconEditorItem::Line},
               {"box", IconEditorItem::Box},
               {"fill", IconEditorItem::Fill}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Painting p;
    std::string before = p.Snap("before.png"), after = p.Snap("after.png");
    auto r = p.Run(
        OpenEditor(t) + Name("pic") + EditorMenu(IconEditorItem::Color) + ColourBar(15) +
        EditorMenu(c.tool) + editing_test::Snap(before) +
        Stroke(
            {{250, 330}, {260, 335}, {560, 335}, {600, 420}, {270, 340}, {100, 250}, {50, 200}}) +
        editing_test::Snap(after) + kOffButton + kFinish);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    harness::Image a = harness::LoadPng(before), b = harness::LoadPng(after);
    ASSERT_EQ(a.width, 640);
    ASSERT_EQ(b.width, 640);
    int changedOutside = 0, changedInside = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (a.at(x, y) == b.at(x, y)) continue;
        bool onFace = InRect(x, y, Sx(t.X1), Sy(t.Y1), Sx(t.X2), Sy(t.Y2));
        ++(onFace ? changedInside : changedOutside);
      }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(changedInside, 0) << "the stroke went on when the pointer came back";
  }
}

TEST(IconEditor, TextIsPlacedByItsLowerLeftCornerInTheEditorsStyle) {
  struct Case {
    const char* what;
    std::string settings;
    std::vector<std::pair<int, int>> stroke;
    std::string text;
    int font, size, direction;
  } cases[] = {
      // A click without moving places the text where it went down.
      {"the start settings, placed by a click", "", {{300, 350}}, "Hi", 0, 1, 0},
      {"a picked font, size and orientation, dragged to its place",
       EditorMenu(IconEditorItem::Font) + FontSample(1) + EditorMenu(IconEditorItem::TextSize) +
           kSizePlus + kSizeOk + EditorMenu(IconEditorItem::TextOrientation) + kVertical,
       {{250, 330}, {280, 345}, {320, 375}},
       "Ab",
       1,
       2,
       1},
      // The font picker's title band and a click between the orientations hit no choice.
      {"clicks on no choice keep font and orientation",
       EditorMenu(IconEditorItem::Font) + FontSample(3) + EditorMenu(IconEditorItem::Font) +
           ClickV(500, 375) + EditorMenu(IconEditorItem::TextOrientation) + kVertical +
           EditorMenu(IconEditorItem::TextOrientation) + ClickV(500, 480),
       {{330, 370}},
       "Zz",
       3,
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonRecord t = Target();
    Painting p;
    auto r = p.Run(OpenEditor(t) + Name("pic") + EditorMenu(IconEditorItem::Color) + ColourBar(1) +
                   c.settings + EditorMenu(IconEditorItem::Text) + Key(c.text) + kEnter +
                   Stroke(c.stroke) + kEsc + kFinish);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    Interior in = InteriorOf(t);
    Icon icon = ReadIcon(p.File("pic.icn"), in);
    const auto [px, py] = c.stroke.back();
    EXPECT_EQ(Mismatches(icon, t, TextAt(c.text, px, py, 1, c.font, c.size, c.direction)), 0);
    Extent e = ExtentOf(icon, in, 1);
    ASSERT_GE(e.x2, 0) << "no text";
    // Above and to the right of the point, reaching down to it: not hung from its top.
    EXPECT_LE(e.y2, py);
    EXPECT_GE(e.y2, py - 3);
    EXPECT_LT(e.y1, py - 5);
    if (c.direction == 0) {
      EXPECT_GE(e.x1, px);
    }
    EXPECT_LE(e.x1, px + 3);
  }
}

TEST(IconEditor, EscAtTheTextPromptEndsTheToolWithoutACapture) {
  // The button lies under the text prompt, so a capture with the prompt shown would take it in.
  ButtonRecord t = Button("noaction", 300, 360, 700, 520, "Paint", 7, 0);
  t.TextY = 480;
  struct Case {
    const char* what;
    std::string steps;
    Expected want;
  } cases[] = {
      {"at once", EditorMenu(IconEditorItem::Text) + kEsc, PlainFace()},
      {"after a text",
       EditorMenu(IconEditorItem::Text) + Key("Hi") + kEnter + Stroke({{300, 220}}) + kEsc,
       TextAt("Hi", 300, 220, 0, 0, 1, 0)},
      // Backspace empties the text: an empty text ends the tool like Esc.
      {"an emptied text",
       EditorMenu(IconEditorItem::Text) + Key("x") + "code 8\nwait 20\n" + kEnter, PlainFace()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Painting p(t);
    std::string menu = p.Snap("menu.png");
    auto r = p.Run(OpenEditor(t) + Name("pic") + c.steps + editing_test::Snap(menu) + kFinish);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    EXPECT_EQ(Mismatches(ReadIcon(p.File("pic.icn"), InteriorOf(t)), t, c.want), 0);
    // The editor's menu is back after the prompt, in the menu colours.
    harness::Image m = harness::LoadPng(menu);
    ASSERT_EQ(m.width, 640);
    EXPECT_EQ(m.at(Sx(500), Sy(262)), harness::Colour(14));
  }
}

TEST(IconEditor, NamingTheFirstIcon) {
  struct Case {
    const char* what;
    std::vector<std::string> files, folders;
    std::vector<std::string> typed;  // "" is Esc
    std::string refusal;             // the message after the first name, if refused
    std::string name;
  } cases[] = {
      {"a name in use is refused and asked again",
       {"taken.icn"},
       {},
       {"taken", "fresh"},
       "That name is already in use",
       "fresh.icn"},
      {"a name holding a wildcard is refused",
       {},
       {},
       {"a*b", "ab"},
       "That name cannot hold * or ?",
       "ab.icn"},
      {"the prompt stops at 11 characters, leaving room for the extension",
       {},
       {},
       {"abcdefghijkl"},
       "",
       "abcdefghijk.icn"},
      {"Esc gives .icn when that file does not exist", {}, {}, {""}, "", ".icn"},
      {"an .icn already there is in use as well",
       {".icn"},
       {},
       {"", "x"},
       "That name is already in use",
       "x.icn"},
      {"a folder of that name is in use",
       {},
       {"pics.icn"},
       {"pics", "pic"},
       "That name is already in use",
       "pic.icn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonRecord t = Target();
    Painting p;
    for (const std::string& f : c.files) harness::WriteFile(p.dir / f, "keep");
    for (const std::string& d : c.folders) std::filesystem::create_directory(p.dir / d);
    std::string refused = p.Snap("refused.png");
    std::string script = OpenEditor(t);
    for (size_t i = 0; i < c.typed.size(); ++i) {
      script += c.typed[i].empty() ? kEsc : Name(c.typed[i]);
      if (i + 1 < c.typed.size()) script += editing_test::Snap(refused) + ClickV(900, 950);
    }
    auto r = p.Run(script + EditorMenu(IconEditorItem::Color) + ColourBar(2) +
                   EditorMenu(IconEditorItem::Fill) + Stroke({{220, 310}, {300, 350}}) +
                   kOffButton + kFinish);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    EXPECT_EQ(p.Slot(6).IconName, c.name);
    EXPECT_EQ(
        Mismatches(ReadIcon(p.File(c.name), InteriorOf(t)), t, FilledRect(220, 310, 300, 350, 2)),
        0);
    for (const std::string& f : c.files) EXPECT_EQ(p.File(f), "keep");
    if (!c.refusal.empty()) {
      EXPECT_TRUE(editing_test::ShowsMessageBox(harness::LoadPng(refused), {c.refusal}));
    }
  }
}

TEST(IconEditor, HelpBoxWordForWord) {
  ButtonRecord t = Target();
  Painting p;
  std::string help = p.Snap("help.png");
  auto r = p.Run(OpenEditor(t) + Name("pic") + EditorMenu(IconEditorItem::Help) +
                 editing_test::Snap(help) + ClickV(900, 950) + kFinish);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_TRUE(editing_test::ShowsMessageBox(
      harness::LoadPng(help),
      {"Edit icon - help", "Draw - lets you draw on the button with the mouse using the current",
       "       drawing color. Select off the button to make the edit icon", "       menu reappear.",
       "Line - lets you draw draw lines on the button", "Box - lets you draw boxes on the button",
       "Fill - lets you fill areas on the button using the current drawing",
       "       color and fillstyle.",
       "Text - lets you place text on the button using the current color,",
       "       font, size, and orientation.",
       "Color... - lets you change the current drawing color",
       "Fillstyle - lets you change the current fillstyle", "Font - lets you set the current font",
       "Text size - lets you set the current text size",
       "Text orientation - lets you set the current text orientation",
       "Help... - shows this help box", "Done - exits the edit icon menu", "Press a key..."}));
  EXPECT_EQ(p.Slot(6).IconName, "pic.icn") << "the menu came back after the box";
}

TEST(IconEditor, DoneBeforeAnyCaptureSavesThePlainFace) {
  struct Case {
    const char* what;
    std::string iconName;
    std::string naming;
  } cases[] = {
      // The icon file has gone: the editor opens without a name prompt and without an image.
      {"a button whose icon file is missing", "gone.icn", ""},
      {"a first icon named and saved at once", "", Name("pic")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonRecord t = Target();
    t.IconName = c.iconName;
    Painting p(t);
    auto r = p.Run(OpenEditor(t) + c.naming + kFinish);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    std::string name = c.iconName.empty() ? "pic.icn" : c.iconName;
    EXPECT_EQ(p.Slot(6).IconName, name);
    EXPECT_EQ(Mismatches(ReadIcon(p.File(name), InteriorOf(t)), t, PlainFace()), 0);
  }
}

namespace {

// Whether the snapshot shows the icon on the button's interior, below the button's own text.
int MismatchesOnScreen(const harness::Image& snap, const ButtonRecord& r, const Icon& icon) {
  const Interior in = InteriorOf(r);
  int bad = 0;
  for (int y = Sy(r.Y1 + 45) - in.y1; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x)
      if (snap.at(in.x1 + x, in.y1 + y) != harness::Colour(icon.at(x, y))) ++bad;
  return bad;
}

}  // namespace

TEST(IconEditor, TheIconSurvivesARestartAMoveAndAResize) {
  struct Case {
    const char* what;
    std::string naming;
    std::string name;
  } cases[] = {
      {"a typed name", Name("pic"), "pic.icn"},
      // Such a name starts with a dot; it is still the button's icon file.
      {"the name of Esc", kEsc, ".icn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonRecord t = Target();
    Painting p;
    auto r = p.Run(OpenEditor(t) + c.naming + EditorMenu(IconEditorItem::Color) + ColourBar(4) +
                   EditorMenu(IconEditorItem::Fill) + Stroke({{220, 320}, {300, 350}}) +
                   kOffButton + kFinish);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    const Icon first = ReadIcon(p.File(c.name), InteriorOf(t));
    EXPECT_EQ(Mismatches(first, t, FilledRect(220, 320, 300, 350, 4)), 0);

    // Started again, the button shows its icon; the editor opens on it without a name and
    // with its settings afresh: the box is in black, over the fill.
    std::string shot = p.Snap("restart.png");
    r = p.Run(editing_test::Snap(shot) + OpenEditor(t) + EditorMenu(IconEditorItem::Box) +
              Stroke({{280, 340}, {420, 370}}) + kOffButton + kFinish);
    EXPECT_EQ(r.exitCode, 98) << r.err;
    EXPECT_EQ(MismatchesOnScreen(harness::LoadPng(shot), t, first), 0);
    const Expected painted = [](int x, int y) {
      bool edge = (x == 280 || x == 420) && y >= 340 && y <= 370;
      edge = edge || ((y == 340 || y == 370) && x >= 280 && x <= 420);
      if (edge) return 0;
      return InRect(x, y, 220, 320, 300, 350) ? 4 : kFace;
    };
    Icon before = ReadIcon(p.File(c.name), InteriorOf(t));
    EXPECT_EQ(Mismatches(before, t, painted), 0);
    const std::string bytes = p.File(c.name);

    // A move leaves the file alone; the icon goes with the button.
    shot = p.Snap("moved.png");
    r = p.Run(Stroke({{320, 375}, {330, 375}, {Sx(200), Sy(500)}}) + "---\n" +
              editing_test::Snap(shot));
    ButtonRecord moved = p.Slot(6);
    EXPECT_EQ(moved.X1, Vx(Sx(200)));
    EXPECT_EQ(p.File(c.name), bytes);
    r = p.Run(editing_test::Snap(shot));
    EXPECT_EQ(MismatchesOnScreen(harness::LoadPng(shot), moved, before), 0);

    // Resizes rewrite the file at the new size: smaller cuts the picture off, larger borders it
    // with the face.
    Icon last = before;
    for (auto [px, py] : std::vector<std::pair<int, int>>{{Sx(450), Sy(650)}, {Sx(750), Sy(900)}}) {
      ButtonRecord old = p.Slot(6);
      const int hx = Sx(old.X2 + 10), hy = Sy(old.Y2 + 10);
      r = p.Run(Stroke({{hx, hy}, {hx + 5, hy + 5}, {px, py}}));
      EXPECT_EQ(r.exitCode, 98) << r.err;
      ButtonRecord now = p.Slot(6);
      EXPECT_EQ(now.X2, Vx(px));
      Icon resized = ReadIcon(p.File(c.name), InteriorOf(now));
      const Interior in = InteriorOf(now);
      EXPECT_EQ(Mismatches(resized, now,
                           [&](int x, int y) {
                             int ox = x - in.x1, oy = y - in.y1;
                             return ox < last.width && oy < last.height ? last.at(ox, oy) : kFace;
                           }),
                0);
      shot = p.Snap("resized.png");
      r = p.Run(editing_test::Snap(shot));
      EXPECT_EQ(MismatchesOnScreen(harness::LoadPng(shot), now, resized), 0);
      last = resized;
    }
  }
}

TEST(IconEditor, InsideAWindowItPaintsTheWindowsButton) {
  // The window's button lies at (50, 50)-(350, 300) of the window's screen.
  ButtonRecord window = Button("window", 200, 250, 800, 950, "", 3, 0, "inner.dat");
  Program p(WithStandard({window}));
  ButtonRecord inner = Button("noaction", 50, 50, 350, 300, "In", 7, 0);
  harness::WriteFile(p.dir / "inner.dat", fixtures::ScreenFile({inner}));
  const std::string mainBefore = p.File("startup.dat");
  // The viewport of the window's interior, and where a pointer pixel is drawn inside it.
  const int vx = Sx(window.X1 + 1), vy = Sy(window.Y1 + 2);
  auto ex = [&](int px) { return vx + Sx(Vx(px) - Vx(vx)); };
  auto ey = [&](int py) { return vy + Sy(Vy(py) - Vy(vy)); };
  std::string prompt = p.Snap("prompt.png"), shot = p.Snap("restart.png");
  auto r = p.Run(ClickV(window.X1 + 340, window.Y1 + 60) + ChangeMenuItem(ChangeItem::Icon) +
                 editing_test::Snap(prompt) + Name("win") + EditorMenu(IconEditorItem::Color) +
                 ColourBar(4) + EditorMenu(IconEditorItem::Fill) +
                 Stroke({{200, 180}, {230, 200}, {260, 220}}) +
                 // Off the window's button, though inside the window.
                 ClickV(window.X1 + 500, window.Y1 + 600) + kFinish);
  EXPECT_EQ(r.exitCode, 98) << r.err;
  EXPECT_EQ(p.Slot(1, "inner.dat").IconName, "win.icn");
  EXPECT_EQ(p.File("startup.dat"), mainBefore);
  // The icon is the window's button's interior, drawn where the pointer was inside the window.
  Icon icon = ReadIcon(p.File("win.icn"), InteriorOf(inner));
  EXPECT_EQ(Mismatches(icon, inner,
                       FilledRect(ex(200) - vx, ey(180) - vy, ex(260) - vx, ey(220) - vy, 4)),
            0);
  // The name prompt is drawn on the whole screen, also left of the window.
  harness::Image m = harness::LoadPng(prompt);
  ASSERT_EQ(m.width, 640);
  EXPECT_EQ(m.at(Sx(100), Sy(380)), harness::Colour(14));

  // Started again, the window shows its button with the icon.
  r = p.Run(editing_test::Snap(shot));
  harness::Image s = harness::LoadPng(shot);
  ASSERT_EQ(s.width, 640);
  int bad = 0;
  for (int y = ey(180); y <= ey(220); ++y)
    for (int x = ex(200); x <= ex(260); ++x) bad += s.at(x, y) != harness::Colour(4);
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(s.at(ex(270), ey(230)), harness::Colour(7));
}

TEST(IconEditor, AnIconFileThatCannotBeWrittenIsReportedAndTheButtonKeepsItsOtherChanges) {
  Painting p;
  const ButtonRecord t = Target();
  // The name leads into a folder that does not exist, so the file cannot be made.
  const std::string shot = p.Snap("failed.png");
  auto r =
      p.Run(ClickChangeBox(t) + ChangeMenuItem(ChangeItem::ButtonColor) + ColourBar(9) +
            ChangeMenuItem(ChangeItem::Icon) + Name("nodir/x") + EditorMenu(IconEditorItem::Done) +
            editing_test::Snap(shot) + ClickV(900, 900) + ChangeMenuItem(ChangeItem::Done));
  EXPECT_EQ(r.exitCode, 98) << r.out << r.err;
  EXPECT_TRUE(editing_test::ShowsMessageBox(
      harness::LoadPng(shot),
      {"The file could not be saved (DOS error 3: path not found).", "Press a button..."}));
  const ButtonRecord b = p.Slot(6);
  EXPECT_EQ(b.ButtonColor, 9);
  EXPECT_EQ(b.IconName, "nodir/x.icn");
}
