/*
 * Runs the menu loop that edits one button's record in place and writes the screen to disk when
 * the user chooses Done. Each pass fills the shared MessageLines, shows the menu and acts on the
 * chosen item through a picker, a text prompt, a message box or another editor. The menu and its
 * pop-ups use the whole screen, while moving the text and editing the icon need the viewport the
 * button is drawn in, so the loop switches between the two. The prompt bar at the end can be drawn
 * from either viewport, since it restores the one it found.
 */
#include "editing/change_menu.h"

#include <algorithm>
#include <iterator>

#include "core/button_kinds.h"
#include "core/screen_files.h"
#include "core/strings.h"
#include "core/virtual_units.h"
#include "editing/button_type.h"
#include "editing/icon_editor.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/rendering.h"
#include "ui/text_prompt.h"
#include "viewer/viewer.h"

namespace {

constexpr const char* kItems[] = {
    "Button color",     "Move text", "Text color",      "Font",     "Text size",
    "Text orientation", "Edit text", "Edit batch file", "Filename", "Button type",
    "Show info",        "Icon",      "Help...",         "Done",
};
constexpr int kItemCount = static_cast<int>(std::size(kItems));
// This checks the count, not the order: a text must stand at its enum value minus one.
// ChangeItem::Filename is 9, so its text is kItems[8].
static_assert(kItemCount == static_cast<int>(ChangeItem::Done), "a text for every item");

int MenuText() { return ProgramSettings.MenuTextColor; }
int MenuFace() { return ProgramSettings.MenuBackgroundColor; }

// Gives the table index, 1 to kSlotCount, from the record's address, or 0 for a record outside
// those slots. A copy of a slot's record therefore gives 0.
int SlotOf(const ButtonRecord& r) {
  if (&r >= &ScreenTable[1] && &r <= &ScreenTable[kSlotCount])
    return static_cast<int>(&r - &ScreenTable[0]);
  return 0;
}

// Drawing a window button loads another screen into the table for a while: the record the
// change menu works on is put back afterwards from its copy, with what was set in it and not
// yet saved (the copy shares its image block).
void KeepRecord(ButtonRecord& r, const ButtonRecord& wanted) { r = wanted; }

// The prompt writes to a separate string, and the field is replaced only after it returns, cut to
// maxLength.
void PromptField(std::string& field, size_t maxLength, const std::string& promptLine) {
  std::string text;
  PromptText(text, field, promptLine, MenuText(), MenuFace(), 0, 15, maxLength);
  field = Truncated(text, maxLength);
}

const char* FontName(int font) {
  switch (font) {
    case 0:
      return "System";
    case 1:
      return "Triplex";
    case 2:
      return "Small";
    case 3:
      return "Sanserif";
    case 4:
      return "Gothic";
    default:
      return nullptr;
  }
}

const char* OrientationName(int orientation) {
  switch (orientation) {
    case 0:
      return "Horizontal";
    case 1:
      return "Vertical";
    default:
      return nullptr;
  }
}

// A name for a known value, else the number itself, so that a field read from a damaged
// file does not leave the line of a previous box standing.
std::string NameOrNumber(const char* name, int value) {
  // A font of 7, for example, has no name and is shown as "7".
  return name != nullptr ? std::string(name) : IntToStr(static_cast<int16_t>(value));
}

void WaitForBox() {
  // The press that chose the menu item may still be down; without this wait it could close the box
  // at once.
  WaitRelease();
  WaitClickOrKey();
}

}  // namespace

// Changes go straight into r as each item is handled, so there is no way here to leave the menu
// and undo them.
void ChangeMenu(ButtonRecord& r) {
  SavedViewport entry = EnterWholeScreen();
  for (;;) {
    // A press that a picker or Move text ended on is still held: it must not choose an
    // item of the menu drawn next.
    WaitRelease();
    MessageLines[0] = "Change...";
    for (int i = 0; i < kItemCount; ++i) MessageLines[i + 1] = kItems[i];
    const int item = ShowMenu(-1, -1, kItemCount, MenuText(), MenuFace());

    switch (static_cast<ChangeItem>(item)) {
      case ChangeItem::ButtonColor: {
        int c = PickColor(-1, -1, MenuText(), MenuFace(), "Select the color for the button...");
        // A negative result means no colour was picked, and the old one stays.
        if (c >= 0) r.ButtonColor = static_cast<uint8_t>(c);
        break;
      }
      case ChangeItem::MoveText:
        // The text position is in units of the button's own viewport, so that one must be set
        // while the text is moved. Afterwards entry is taken again for the next switch back.
        RestoreViewport(entry);
        MoveText(r);
        entry = EnterWholeScreen();
        break;
      case ChangeItem::TextColor: {
        int c =
            PickColor(-1, -1, MenuText(), MenuFace(), "Select the color for the button text...");
        if (c >= 0) r.TextColor = static_cast<uint8_t>(c);
        break;
      }
      case ChangeItem::Font: {
        int f = PickFont("Select the font for the button text...", MenuText(), MenuFace());
        r.Font = static_cast<uint8_t>(f < 0 ? 0 : f);
        break;
      }
      case ChangeItem::TextSize:
        r.TextSize = static_cast<uint8_t>(PickTextSize("Select a size for the button text...",
                                                       r.Font, MenuText(), MenuFace(), r.TextSize));
        break;
      case ChangeItem::TextOrientation: {
        int o = PickOrientation("Select the orientation for the button text...", MenuText(),
                                MenuFace());
        if (o >= 0) r.Orientation = static_cast<uint8_t>(o);
        break;
      }
      case ChangeItem::EditText:
        PromptField(r.Text, kTextMax, "Enter the text for the button...");
        break;
      case ChangeItem::EditBatchFile:
        // For a button of another kind the item does nothing and the menu comes up again.
        if (IsKind(r, ButtonKind::Batch)) ViewFile(100, 100, 900, 900, 11, 8, 12, r.FileName, true);
        break;
      case ChangeItem::Filename:
        PromptField(r.FileName, kFileNameMax, "Enter the new filename for the button...");
        break;
      case ChangeItem::ButtonType:
        ChooseButtonType(r);
        break;
      case ChangeItem::ShowInfo:
        ShowButtonInfo(r);
        break;
      case ChangeItem::Icon:
        RestoreViewport(entry);
        EditIcon(r);
        entry = EnterWholeScreen();
        break;
      case ChangeItem::Help:
        ChangeMenuHelp();
        break;
      case ChangeItem::Done:
        // The caller gets its viewport back before the screen is saved and the menu ends.
        RestoreViewport(entry);
        SaveScreen(CurrentScreen);
        return;
      // A click on no item gives 0, which lands here and shows the menu again.
      default:
        break;
    }
  }
}

// Follows the pointer with the text until a mouse button is pressed. Each position is stored as it
// is reached, so the press only ends the loop; a button already down at the first reading ends it
// with the position unchanged.
void MoveText(ButtonRecord& r) {
  const int slot = SlotOf(r);
  // The copy must be taken before the redraw, which may replace the table that r lies in.
  ButtonRecord wanted = r;
  RedrawScreen();
  KeepRecord(r, wanted);
  // Shown after the redraw, which would otherwise paint over the bar.
  ShowPromptBar("Select the upper left corner for the text...");
  PlaceMouse(ToScreenX(r.TextX), ToScreenY(r.TextY));
  for (;;) {
    int buttons = 0, px = 0, py = 0;
    ReadMouse(buttons, px, py);
    if (buttons != 0) return;
    // Keeps the position within the viewport's 0 to 1000 units: a pointer at 1012 gives 1000, one
    // at -3 gives 0.
    int x = std::min(std::max(MouseVirtualX(px), 0), 1000);
    int y = std::min(std::max(MouseVirtualY(py), 0), 1000);
    // Without this test the button would be drawn again on every reading, even with the mouse at
    // rest.
    if (x == r.TextX && y == r.TextY) continue;
    r.TextX = static_cast<int16_t>(x);
    r.TextY = static_cast<int16_t>(y);
    // The copy takes the new position before drawing. If the text moves from 200 to 210, the copy
    // holds 210 and puts it back into r after DrawButton; an older copy would return it to 200.
    wanted = r;
    DrawButton(wanted, slot);
    KeepRecord(r, wanted);
  }
}

void ShowButtonInfo(const ButtonRecord& r) {
  int number = 0;
  for (int k = 1; k <= kSlotCount; ++k) {
    const ButtonRecord& s = ScreenTable[k];
    // Matches by the four corners rather than by address, so a copy of a slot's record finds its
    // number too. If several slots share the corners the highest one is shown, and 0 if none does.
    if (s.X1 == r.X1 && s.Y1 == r.Y1 && s.X2 == r.X2 && s.Y2 == r.Y2) number = k;
  }
  MessageLines[0] = "Button Information:";
  MessageLines[1] = "Button number: " + IntToStr(static_cast<int16_t>(number));
  MessageLines[2] = "X1: " + IntToStr(r.X1);
  MessageLines[3] = "Y1: " + IntToStr(r.Y1);
  MessageLines[4] = "X2: " + IntToStr(r.X2);
  MessageLines[5] = "Y2: " + IntToStr(r.Y2);
  MessageLines[6] = "Text: " + r.Text;
  MessageLines[7] = "Textx: " + IntToStr(r.TextX);
  MessageLines[8] = "Texty: " + IntToStr(r.TextY);
  MessageLines[9] = "Font: " + NameOrNumber(FontName(r.Font), r.Font);
  MessageLines[10] = "Text size: " + IntToStr(r.TextSize);
  MessageLines[11] =
      "Text orientation: " + NameOrNumber(OrientationName(r.Orientation), r.Orientation);
  MessageLines[12] = "Button type: " + r.TypeKey;
  MessageLines[13] = "Filename: " + r.FileName;
  MessageLines[14] = "Press a button...";
  // The 14 is the index of the last line, not the number of lines: 0 to 14 makes 15.
  MessageBox(-1, -1, 14, MenuText(), MenuFace());
  WaitForBox();
}

void ChangeMenuHelp() {
  static const char* const kLines[] = {
      "Change menu - Help",
      "Button color - changes the button`s color",
      "Move text - moves the text in the button",
      "Text color - changes the button`s text color",
      "Font - changes the button`s text font",
      "Text size - changes the button`s text size",
      "Text orientation - changes the button`s text orientation",
      "Edit text - lets you edit the button`s text",
      "Edit batch file - lets you edit the button`s batch file (batch buttons only)",
      "Filename - lets you change the button`s filename",
      "Button type - changes the button`s type",
      "Show info - shows info about the button",
      "Icon - lets you edit the button`s icon",
      "Help... - shows this help box",
      "Done - exits the change menu",
      "Press a button...",
  };
  // Index of the last line, as MessageBox takes it: 16 texts give 15.
  constexpr int n = static_cast<int>(std::size(kLines)) - 1;
  for (int i = 0; i <= n; ++i) MessageLines[i] = kLines[i];
  MessageBox(-1, -1, n, MenuText(), MenuFace());
  WaitForBox();
}

void ShowPromptBar(const std::string& text) {
  // The bar runs across the top of the whole screen, also when a window's button asks.
  SavedViewport vp = EnterWholeScreen();
  FillBox(0, 0, 1000, 50, 15, 1);
  DrawText(5, 5, 0, 2, 4, 0, kLeftText, kTopText, 1, 1, 1, 1, text);
  RestoreViewport(vp);
}
