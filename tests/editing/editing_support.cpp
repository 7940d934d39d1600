#include "editing/editing_support.h"

#include <algorithm>
#include <filesystem>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "support/fixtures.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/panels.h"
#include "ui/picker_support.h"

namespace editing_test {

Program::Program(const std::vector<ButtonRecord>& slots) {
  fixtures::WriteLoopBatchFiles(dir.path());
  harness::WriteFile(dir / "startup.dat", fixtures::ScreenFile(slots));
}

harness::RunResult Program::Run(const std::string& script) {
  // Each run of the chain takes the next section of the script; these runs start afresh.
  std::error_code ec;
  // A file that is not there is no error, and a real failure goes into ec instead of being thrown.
  std::filesystem::remove(dir / "input.script.run", ec);
  return harness::RunZorplex(dir.path(), script);
}

ButtonRecord Program::Slot(int k, const std::string& screen) const {
  return fixtures::Slot(harness::ReadFile(dir / screen), k);
}

std::string Program::File(const std::string& name) const { return harness::ReadFile(dir / name); }

// The standard buttons keep their slots, so the first of more lands in slot 6.
std::vector<ButtonRecord> WithStandard(const std::vector<ButtonRecord>& more) {
  std::vector<ButtonRecord> v = fixtures::StandardButtons();
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

std::string ClickV(int x, int y) { return harness::ClickAt(x, y) + "wait 60\n"; }

// For X2 = 700 and Y1 = 600 the click falls on (690, 610).
std::string ClickChangeBox(const ButtonRecord& r) { return ClickV(r.X2 - 10, r.Y1 + 10); }

// The menu of 14 items is centred: its face starts at y 180, item i's band at 180 + 40i + 40.
std::string ChangeMenuItem(ChangeItem i) {
  return ClickV(500, 180 + 40 * static_cast<int>(i) + 60);
}

// The kinds end with "Cancel", the parameter modes with "Prompt for parameters when run".
std::string TypeMenuItem(ButtonTypeItem i) {
  return picker_test::MenuItem(static_cast<int>(ButtonTypeItem::Cancel), static_cast<int>(i));
}

std::string ParameterMenuItem(ParameterItem i) {
  return picker_test::MenuItem(static_cast<int>(ParameterItem::PromptWhenRun), static_cast<int>(i));
}

// The colour picker's face starts at y 140; bar i (colour i - 1) at 140 + 40i + 40.
std::string ColourBar(int c) { return ClickV(500, 140 + 40 * (c + 1) + 60); }

std::string Snap(const std::string& path) { return "snap " + path + "\n"; }

namespace {

// Both corners count. Parts off the screen are clipped, and a snapshot of another size never
// matches.
bool SameInRect(const harness::Image& snap, int x1, int y1, int x2, int y2) {
  if (snap.width != kScreenWidthPx || snap.height != kScreenHeightPx) return false;
  const uint8_t* fb = Framebuffer();
  for (int y = std::max(y1, 0); y <= std::min(y2, kScreenHeightPx - 1); ++y)
    for (int x = std::max(x1, 0); x <= std::min(x2, kScreenWidthPx - 1); ++x)
      if (snap.at(x, y) != harness::Colour(fb[y * kScreenWidthPx + x])) return false;
  return true;
}

}  // namespace

bool ShowsMessageBox(const harness::Image& snap, const std::vector<std::string>& lines) {
  harness::StartHeadlessGraphics();
  // The index of the last line, not the count: two lines give n = 1.
  const int n = static_cast<int>(lines.size()) - 1;
  int w = 0;
  for (int i = 0; i <= n; ++i) {
    // MessageBox is passed only n, so the text has to be in MessageLines first.
    MessageLines[i] = lines[i];
    w = std::max(w, VirtualTextWidth(lines[i], 2, 4, 0, kLeftText, kTopText, 1, 1, 1, 1) + 10);
  }
  MessageBox(-1, -1, n, 0, 14);
  // Centred on (500, 500): with n = 1 the face is 120 high and y is 440.
  const int x = 500 - w / 2, y = 500 - (40 * n + 80) / 2;
  // Inside the outline of the face.
  bool same = SameInRect(snap, ToScreenX(x) + 2, ToScreenY(y) + 2, ToScreenX(x + w) - 2,
                         ToScreenY(y + 40 * n + 80) - 2);
  CloseGraph();
  return same;
}

bool ShowsPromptBar(const harness::Image& snap, const std::string& text) {
  harness::StartHeadlessGraphics();
  FillBox(0, 0, 1000, 50, 15, 1);
  DrawText(5, 5, 0, 2, 4, 0, kLeftText, kTopText, 1, 1, 1, 1, text);
  bool same = SameInRect(snap, 0, 0, kScreenWidthPx - 1, ToScreenY(50));
  CloseGraph();
  return same;
}

}  // namespace editing_test
