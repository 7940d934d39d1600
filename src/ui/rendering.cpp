#include "ui/rendering.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "core/button_kinds.h"
#include "core/icon_files.h"
#include "core/screen_files.h"
#include "core/virtual_units.h"
#include "core/window_screens.h"
#include "platform/graph.h"
#include "ui/draw.h"
#include "ui/panels.h"

uint32_t RandSeed = 0;

namespace {

// The screens whose tables are set aside while a window onto another screen is drawn or
// handled, innermost last.
std::vector<std::string> windowStack;
// How deep the drawing of the whole screen or of a button is: the outermost begins a drawing,
// within which nothing writes the files of the screens windows show.
int drawingDepth = 0;

struct Drawing {
  Drawing() {
    if (drawingDepth++ == 0) BeginWindowDrawing();
  }
  ~Drawing() { --drawingDepth; }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
};

bool SameScreenName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int OutlineColour(const ButtonRecord& r) { return r.ButtonColor == 0 ? 8 : 0; }

// The plate behind a window button's label reaches this far beyond the letters.
constexpr int kPlateMarginPx = 1;

const ImageBlock* SlotImage(const ButtonRecord& r, int slot) {
  if (slot >= 1 && slot <= kSlotCount) return ScreenTable[slot].IconImage.get();
  return r.IconImage.get();
}

void DrawIconAt(const ButtonRecord& r, int slot, int x, int y) {
  const ImageBlock* image = SlotImage(r, slot);
  if (!r.IconName.empty() && image) PutImage(ToScreenX(x) + 1, ToScreenY(y) + 1, *image, 0);
}

// The label as drawn: a line that starts left of the change box, at its height, ends before
// it, the characters that would run under it left off.
std::string ShownLabel(const ButtonRecord& r) {
  const int box = r.X2 - 20;
  if (r.Orientation != 0 || r.TextX >= box || r.TextY >= r.Y1 + 20) return r.Text;
  // Measuring costs more than drawing what the clip leaves out (the buttons of a window's
  // screen mostly lie beyond the window): where nothing of the part left of the box can show,
  // nothing is drawn, and the text style is set as measuring sets it.
  VirtualTextWidth("", r.Font, r.TextSize, 0, kLeftText, kTopText, 1, 1, 1, 1);
  ViewPortType vp;
  GetViewSettings(vp);
  const int h = TextHeight("H");
  const int x1 = vp.x1 + ToScreenX(r.TextX) - h, x2 = vp.x1 + ToScreenX(box) + h;
  const int y1 = vp.y1 + ToScreenY(r.TextY) - h, y2 = vp.y1 + ToScreenY(r.TextY) + 2 * h;
  if (x2 < vp.clipX1 || x1 > vp.clipX2 || y2 < vp.clipY1 || y1 > vp.clipY2) return "";
  std::string text = r.Text;
  while (!text.empty() &&
         r.TextX + VirtualTextWidth(text, r.Font, r.TextSize, 0, kLeftText, kTopText, 1, 1, 1, 1) >
             box)
    text.pop_back();
  return text;
}

void DrawButtonText(const ButtonRecord& r, int dx, int dy) {
  DrawText(r.TextX + dx, r.TextY + dy, r.TextColor, r.Font, r.TextSize, r.Orientation, kLeftText,
           kTopText, 1, 1, 1, 1, ShownLabel(r));
}

// On a window button the label stands over the picture of another screen, which may well
// be of the label's own colour: the label gets a plate of the button's colour behind it, as
// it has on the face of any other button.
void DrawLabelPlate(const ButtonRecord& r) {
  const std::string text = ShownLabel(r);
  if (text.empty()) return;
  SetTextStyle(r.Font, r.Orientation, r.TextSize);
  const int length = TextWidth(text);
  // Stroked letters reach below the base line by up to half their height above it.
  const int height = TextHeight(text) * (r.Font == 0 ? 2 : 3) / 2;
  const bool vertical = r.Orientation == 1;
  const int sx = ToScreenX(r.TextX), sy = ToScreenY(r.TextY);
  const int w = vertical ? height : length, h = vertical ? length : height;
  SetColor(r.ButtonColor);
  SetFillStyle(1, r.ButtonColor);
  Bar(sx - kPlateMarginPx, sy - kPlateMarginPx, sx + w + kPlateMarginPx, sy + h + kPlateMarginPx);
}

void DrawWindowContent(const ButtonRecord& window);

// A button of a window's screen, with the icon its slot holds while that screen is in the
// table: its own.
void DrawWindowScreenButton(const ButtonRecord& r) {
  DrawPanel(r.X1, r.Y1, r.X2, r.Y2, OutlineColour(r), r.ButtonColor, 10, true, false);
  if (IsKind(r, ButtonKind::Window)) {
    DrawWindowContent(r);
    DrawLabelPlate(r);
  }
  if (!r.IconName.empty() && r.IconImage)
    PutImage(ToScreenX(r.X1) + 1, ToScreenY(r.Y1) + 1, *r.IconImage, 0);
  DrawButtonText(r, 0, 0);
  DrawPanel(r.X2 - 15, r.Y1 + 5, r.X2 - 5, r.Y1 + 15, OutlineColour(r), r.ButtonColor, 5, false,
            false);
}

// The window's screen takes the place of the current one while its content is drawn: its
// records, settings and name. Only the settings and the name are read while it is drawn (the
// records come with their icons), so the table itself stays as it is.
void DrawWindowContent(const ButtonRecord& window) {
  // The record may be a slot of the table, which a window's screen may be loaded into.
  const ButtonRecord r = window;
  if (ScreenIsOpenInWindow(r.FileName)) return;
  ViewPortType saved, inner;
  GetViewSettings(saved);
  const bool shows = WindowViewport(r, inner);
  // A window wholly outside the one it lies in draws nothing; its screen is loaded all the
  // same (which converts an older screen file, and stops at a bad one), unless it is kept as
  // its files still are.
  if (!shows && WindowScreenUnchanged(r.FileName)) return;
  const WindowScreen screen = KeptWindowScreen(r.FileName);
  if (!shows) return;

  const std::string outerName = CurrentScreen;
  const ScreenSettingsType outerSettings = ScreenSettings;
  PushWindowScreen(outerName);
  CurrentScreen = r.FileName;
  ScreenSettings = screen.settings;
  SetViewSettings(inner);
  DrawBackground();
  const ScreenTableType& records = *screen.records;
  for (int k = 1; k <= kSlotCount; ++k)
    if (!records[k].TypeKey.empty()) DrawWindowScreenButton(records[k]);
  SetViewSettings(saved);
  PopWindowScreen();
  CurrentScreen = outerName;
  ScreenSettings = outerSettings;
}

}  // namespace

int Random(int n) {
  RandSeed = RandSeed * 134775813u + 1u;
  if (n == 0) return 0;
  return static_cast<int>((RandSeed >> 16) % static_cast<uint32_t>(n));
}

void DrawStars() {
  // Each star is a line of one point (DrawLine); inside a window most of them lie beyond its
  // edges, and only those within are given to the rasterizer.
  ViewPortType vp;
  GetViewSettings(vp);
  SetLineStyle(0, 0, 1);
  for (int i = 0; i < 500; ++i) {
    int x = Random(1000);
    int y = Random(1000);
    int c = std::min(Random(50), 15);
    SetColor(c);
    const int sx = ToScreenX(x), sy = ToScreenY(y);
    const int ax = vp.x1 + sx, ay = vp.y1 + sy;
    if (ax >= vp.clipX1 && ax <= vp.clipX2 && ay >= vp.clipY1 && ay <= vp.clipY2)
      Line(sx, sy, sx, sy);
  }
}

void DrawBackground() {
  FillBox(0, 0, 1000, 1000, ScreenSettings.BackgroundColor, ScreenSettings.BackgroundFillStyle);
  if (ScreenSettings.StarsOn) DrawStars();
}

void DrawButton(const ButtonRecord& r, int slot) {
  Drawing drawing;
  DrawPanel(r.X1, r.Y1, r.X2, r.Y2, OutlineColour(r), r.ButtonColor, 10, true, false);
  if (IsKind(r, ButtonKind::Window)) {
    DrawWindowContent(r);
    DrawLabelPlate(r);
  }
  DrawIconAt(r, slot, r.X1, r.Y1);
  DrawButtonText(r, 0, 0);
  DrawPanel(r.X2 - 15, r.Y1 + 5, r.X2 - 5, r.Y1 + 15, OutlineColour(r), r.ButtonColor, 5, false,
            false);
}

void DrawButtonPlain(const ButtonRecord& r, int slot) {
  DrawPanel(r.X1, r.Y1, r.X2, r.Y2, OutlineColour(r), r.ButtonColor, 10, true, false);
  DrawIconAt(r, slot, r.X1, r.Y1);
  DrawButtonText(r, 0, 0);
  DrawPanel(r.X2 - 15, r.Y1 + 5, r.X2 - 5, r.Y1 + 15, OutlineColour(r), r.ButtonColor, 5, false,
            false);
}

void DrawButtonPressed(const ButtonRecord& r, int slot) {
  FillBox(r.X1 - 10, r.Y1 - 10, r.X1, r.Y2 + 10, ScreenSettings.BackgroundColor,
          ScreenSettings.BackgroundFillStyle);
  FillBox(r.X1, r.Y1 - 10, r.X2 + 10, r.Y1, ScreenSettings.BackgroundColor,
          ScreenSettings.BackgroundFillStyle);
  DrawPanel(r.X1 + 10, r.Y1 + 10, r.X2 + 10, r.Y2 + 10, OutlineColour(r), r.ButtonColor, 10, false,
            false);
  DrawIconAt(r, slot, r.X1 + 10, r.Y1 + 10);
  DrawButtonText(r, 10, 10);
  DrawPanel(r.X2 - 5, r.Y1 + 15, r.X2 + 5, r.Y1 + 25, OutlineColour(r), r.ButtonColor, 5, false,
            false);
}

void RedrawScreen() {
  ScreenTableType copy = ScreenTable;
  Drawing drawing;
  DrawBackground();
  for (int k = 1; k <= kSlotCount; ++k)
    if (!copy[k].TypeKey.empty()) DrawButton(copy[k], k);
}

void WindowInterior(const ButtonRecord& r, int& x1, int& y1, int& x2, int& y2) {
  x1 = r.X1 + 1;
  y1 = r.Y1 + 2;
  x2 = r.X2 - 1;
  y2 = r.Y2 - 2;
}

bool SetWindowViewport(const ButtonRecord& r) {
  ViewPortType inner;
  if (!WindowViewport(r, inner)) return false;
  SetViewSettings(inner);
  return true;
}

bool WindowViewport(const ButtonRecord& r, ViewPortType& inner) {
  ViewPortType outer;
  GetViewSettings(outer);
  int vx1, vy1, vx2, vy2;
  WindowInterior(r, vx1, vy1, vx2, vy2);
  // The content counts from the interior's upper left corner even where that lies off the
  // screen or outside the enclosing window; those only clip it.
  auto pixel = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  inner = ViewPortType();
  inner.x1 = pixel(outer.x1 + ToScreenX(vx1));
  inner.y1 = pixel(outer.y1 + ToScreenY(vy1));
  inner.x2 = pixel(outer.x1 + ToScreenX(vx2));
  inner.y2 = pixel(outer.y1 + ToScreenY(vy2));
  inner.clip = true;
  inner.clipX1 = std::max(inner.x1, outer.clipX1);
  inner.clipY1 = std::max(inner.y1, outer.clipY1);
  inner.clipX2 = std::min(inner.x2, outer.clipX2);
  inner.clipY2 = std::min(inner.y2, outer.clipY2);
  return inner.clipX1 <= inner.clipX2 && inner.clipY1 <= inner.clipY2;
}

bool ScreenIsOpenInWindow(const std::string& name) {
  if (SameScreenName(name, CurrentScreen)) return true;
  for (const std::string& s : windowStack)
    if (SameScreenName(name, s)) return true;
  return false;
}

SetAsideScreen SetScreenAside() {
  SetAsideScreen aside{std::move(ScreenTable), ScreenSettings, CurrentScreen};
  ClearTable();
  return aside;
}

void BringScreenBack(SetAsideScreen& aside) {
  ScreenTable = std::move(aside.table);
  ScreenSettings = aside.settings;
  CurrentScreen = aside.name;
}

void PushWindowScreen(const std::string& name) { windowStack.push_back(name); }

void PopWindowScreen() {
  if (!windowStack.empty()) windowStack.pop_back();
}

void DrawButtonFace(const ButtonRecord& r) {
  DrawPanel(r.X1, r.Y1, r.X2, r.Y2, r.ButtonColor == 0 ? 8 : 0, r.ButtonColor, 10, true, false);
  if (r.IconImage) {
    int x1, y1, x2, y2;
    IconInterior(r, x1, y1, x2, y2);
    PutImage(x1, y1, *r.IconImage, 0);
  }
}
