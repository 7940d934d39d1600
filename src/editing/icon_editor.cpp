#include "editing/icon_editor.h"

#include <iterator>
#include <string>

#include "core/icon_files.h"
#include "core/strings.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/rendering.h"
#include "ui/text_prompt.h"

namespace {

constexpr const char* kItems[] = {
    "Draw",     "Line",      "Box",  "Fill",      "Text",
    "Color...", "Fillstyle", "Font", "Text size", "Text orientation",
    "Help...",  "Done",
};
constexpr int kItemCount = static_cast<int>(std::size(kItems));
static_assert(kItemCount == static_cast<int>(IconEditorItem::Done), "a text for every item");

enum class Shape { Line, Box, Fill, Text };

// The button painted on and what it is painted with; the settings start afresh every time
// the editor opens.
struct Editor {
  // The button is reached through its slot at every step: drawing a window button sets the
  // table aside and puts it back, and the slot's record is then the one that counts.
  int slot = 0;
  ButtonRecord* outside = nullptr;  // a record that is no slot of the table
  int colour = 0;
  int fillStyle = 1;
  int font = 0;
  int textSize = 1;
  int orientation = 0;
};

ButtonRecord& Target(const Editor& e) { return e.slot != 0 ? ScreenTable[e.slot] : *e.outside; }

int SlotOf(const ButtonRecord& r) {
  if (&r >= &ScreenTable[1] && &r <= &ScreenTable[kSlotCount])
    return static_cast<int>(&r - &ScreenTable[0]);
  return 0;
}

int MenuText() { return ProgramSettings.MenuTextColor; }
int MenuFace() { return ProgramSettings.MenuBackgroundColor; }

bool OnButton(const ButtonRecord& r, int x, int y) { return InBox(x, y, r.X1, r.Y1, r.X2, r.Y2); }

void Recapture(const Editor& e) {
  ButtonRecord& r = Target(e);
  FreeIcon(r);
  CaptureIcon(r);
}

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// Any entry of that name counts, a folder and a file whose name starts with a dot included:
// the icon file could not replace a folder, and a dot file may be another button's icon.
bool NameInUse(const std::string& name) {
  SearchRec rec;
  return FindFirst(name, faHidden | faDirectory, rec) == 0;
}

// Why the name cannot be given to a new icon file, or nullptr when it can.
const char* NameRefusal(const std::string& name) {
  // A search would take the wildcards as a pattern, so the icon could never be loaded again.
  if (HasWildcard(name)) return "That name cannot hold * or ?";
  if (NameInUse(name)) return "That name is already in use";
  return nullptr;
}

void NameFirstIcon(const Editor& e) {
  // The first icon is the plain face.
  DrawButtonFace(Target(e));
  CaptureIcon(Target(e));
  SavedViewport vp = EnterWholeScreen();
  for (;;) {
    std::string text;
    PromptText(text, "", "Enter the filename for the icon (1-8 letters and/or numbers)...",
               MenuText(), MenuFace(), 0, 15, kIconNameMax - 4);
    std::string name = Truncated(text + ".icn", kIconNameMax);
    const char* refusal = NameRefusal(name);
    if (refusal == nullptr) {
      Target(e).IconName = name;
      break;
    }
    MessageLines[0] = refusal;
    MessageBox(-1, -1, 0, MenuText(), MenuFace());
    WaitClickOrKey();
  }
  RestoreViewport(vp);
  RedrawScreen();
}

void StartTool(const Editor& e) {
  RedrawScreen();
  DrawButtonFace(Target(e));
}

// Waits for the next press, in the coordinates of the viewport. A press off the button ends
// the tool: the face as it stands becomes the icon, and false is returned.
bool PressOnButton(const Editor& e, VirtualPoint& p) {
  WaitRelease();
  p = WaitClickInView();
  if (OnButton(Target(e), p.x, p.y)) return true;
  Recapture(e);
  return false;
}

// The pointer in the viewport's virtual units while a mouse button is held; false once it is up.
bool HeldAt(int& x, int& y) {
  int buttons = 0, px = 0, py = 0;
  ReadMouse(buttons, px, py);
  x = MouseVirtualX(px);
  y = MouseVirtualY(py);
  return buttons != 0;
}

void DrawTool(const Editor& e) {
  StartTool(e);
  VirtualPoint p;
  while (PressOnButton(e, p)) {
    // The dots are drawn where the pointer is sampled, not joined.
    ShowCursor();
    int x, y;
    while (HeldAt(x, y)) {
      if (!OnButton(Target(e), x, y)) continue;
      HideCursor();
      DrawLine(x, y, x, y, e.colour, 0, 1);
      ShowCursor();
    }
    HideCursor();
  }
}

void DrawShape(const Editor& e, Shape shape, VirtualPoint a, int x, int y,
               const std::string& text) {
  switch (shape) {
    case Shape::Line:
      DrawLine(a.x, a.y, x, y, e.colour, 0, 1);
      break;
    case Shape::Box:
      DrawLine(a.x, a.y, x, a.y, e.colour, 0, 1);
      DrawLine(a.x, y, x, y, e.colour, 0, 1);
      DrawLine(a.x, a.y, a.x, y, e.colour, 0, 1);
      DrawLine(x, a.y, x, y, e.colour, 0, 1);
      break;
    case Shape::Fill:
      FillBox(a.x, a.y, x, y, e.colour, e.fillStyle);
      break;
    case Shape::Text:
      DrawText(x, y, e.colour, e.font, e.textSize, e.orientation, kLeftText, kBottomText, 1, 1, 1,
               1, text);
      break;
  }
}

// While the mouse button is held, draws the face again with the shape at each new pointer
// position on the button, so that only the last one stays. A shape is first drawn once the
// pointer has left the anchor; a text is placed at once, so that a click puts it there.
void FollowPointer(const Editor& e, Shape shape, VirtualPoint anchor, const std::string& text) {
  VirtualPoint last = anchor;
  bool compare = shape != Shape::Text;
  ShowCursor();
  int x, y;
  while (HeldAt(x, y)) {
    if (!OnButton(Target(e), x, y)) continue;
    if (compare && x == last.x && y == last.y) continue;
    HideCursor();
    DrawButtonFace(Target(e));
    DrawShape(e, shape, anchor, x, y, text);
    ShowCursor();
    last = {x, y};
    compare = true;
  }
  HideCursor();
}

void ShapeTool(const Editor& e, Shape shape) {
  StartTool(e);
  VirtualPoint anchor;
  while (PressOnButton(e, anchor)) {
    FollowPointer(e, shape, anchor, "");
    Recapture(e);
  }
}

void TextTool(const Editor& e) {
  for (;;) {
    std::string text;
    // The prompt is a pop-up like the others: on the whole screen, also inside a window.
    SavedViewport vp = EnterWholeScreen();
    PromptText(text, "", "Enter the text (ESC to exit)...", MenuText(), MenuFace(), 0, 15);
    RestoreViewport(vp);
    if (text.empty()) return;
    StartTool(e);
    VirtualPoint anchor;
    if (!PressOnButton(e, anchor)) return;
    FollowPointer(e, Shape::Text, anchor, text);
    Recapture(e);
  }
}

// A click on no choice leaves the setting as it was.
void Keep(int& setting, int picked) {
  if (picked >= 0) setting = picked;
}

void ChooseSetting(Editor& e, IconEditorItem item) {
  SavedViewport vp = EnterWholeScreen();
  switch (item) {
    case IconEditorItem::Color:
      Keep(e.colour, PickColor(-1, -1, MenuText(), MenuFace(), "Select a drawing color..."));
      break;
    case IconEditorItem::Fillstyle:
      Keep(e.fillStyle, PickFillStyle("Select a fillstyle...", MenuText(), MenuFace(), e.colour));
      break;
    case IconEditorItem::Font:
      Keep(e.font, PickFont("Select a font...", MenuText(), MenuFace()));
      break;
    case IconEditorItem::TextSize:
      e.textSize =
          PickTextSize("Select a text size...", e.font, MenuText(), MenuFace(), e.textSize);
      break;
    case IconEditorItem::TextOrientation:
      Keep(e.orientation, PickOrientation("Select a text orientation...", MenuText(), MenuFace()));
      break;
    case IconEditorItem::Help:
      EditIconHelp();
      break;
    default:
      break;
  }
  RestoreViewport(vp);
  RedrawScreen();
}

void Done(const Editor& e) {
  ButtonRecord& r = Target(e);
  // A button whose icon file was missing has no image until a tool captures one; the file
  // gets the plain face then, so that it always holds a whole image of the interior.
  if (r.IconImage == nullptr) {
    DrawButtonFace(r);
    CaptureIcon(r);
  }
  // A file that cannot be written is reported; the change menu goes on, so that what else
  // the user changed on the button is still saved with the screen.
  if (int err = TrySaveIcon(r); err != 0) {
    SavedViewport vp = EnterWholeScreen();
    ShowSaveFailure(err, MenuText(), MenuFace());
    RestoreViewport(vp);
  }
}

}  // namespace

void EditIcon(ButtonRecord& r) {
  Editor e;
  e.slot = SlotOf(r);
  e.outside = &r;
  RedrawScreen();
  if (Target(e).IconName.empty()) NameFirstIcon(e);
  for (;;) {
    // The press that ended a tool or missed a picker is still held: it must not choose an
    // item of the menu drawn next.
    WaitRelease();
    MessageLines[0] = "Edit icon...";
    for (int i = 0; i < kItemCount; ++i) MessageLines[i + 1] = kItems[i];
    SavedViewport vp = EnterWholeScreen();
    const auto item =
        static_cast<IconEditorItem>(ShowMenu(-1, -1, kItemCount, MenuText(), MenuFace()));
    RestoreViewport(vp);

    switch (item) {
      case IconEditorItem::Draw:
        DrawTool(e);
        break;
      case IconEditorItem::Line:
        ShapeTool(e, Shape::Line);
        break;
      case IconEditorItem::Box:
        ShapeTool(e, Shape::Box);
        break;
      case IconEditorItem::Fill:
        ShapeTool(e, Shape::Fill);
        break;
      case IconEditorItem::Text:
        TextTool(e);
        break;
      case IconEditorItem::Color:
      case IconEditorItem::Fillstyle:
      case IconEditorItem::Font:
      case IconEditorItem::TextSize:
      case IconEditorItem::TextOrientation:
      case IconEditorItem::Help:
        ChooseSetting(e, item);
        break;
      case IconEditorItem::Done:
        Done(e);
        return;
      default:
        break;
    }
  }
}

void EditIconHelp() {
  static const char* const kLines[] = {
      "Edit icon - help",
      "Draw - lets you draw on the button with the mouse using the current",
      "       drawing color. Select off the button to make the edit icon",
      "       menu reappear.",
      "Line - lets you draw draw lines on the button",
      "Box - lets you draw boxes on the button",
      "Fill - lets you fill areas on the button using the current drawing",
      "       color and fillstyle.",
      "Text - lets you place text on the button using the current color,",
      "       font, size, and orientation.",
      "Color... - lets you change the current drawing color",
      "Fillstyle - lets you change the current fillstyle",
      "Font - lets you set the current font",
      "Text size - lets you set the current text size",
      "Text orientation - lets you set the current text orientation",
      "Help... - shows this help box",
      "Done - exits the edit icon menu",
      "Press a key...",
  };
  constexpr int n = static_cast<int>(std::size(kLines)) - 1;
  for (int i = 0; i <= n; ++i) MessageLines[i] = kLines[i];
  MessageBox(-1, -1, n, MenuText(), MenuFace());
  WaitRelease();
  WaitClickOrKey();
}
