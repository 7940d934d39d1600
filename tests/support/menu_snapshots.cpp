/*
 * Draws the expected menu on the scripted backend and compares its face with the snapshot pixel by
 * pixel, turning the framebuffer's colour numbers into RGB on the way. The lines go to the menu
 * through the shared MessageLines, so a call replaces what its first entries held.
 */
#include "support/menu_snapshots.h"

#include <algorithm>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "support/headless.h"
#include "ui/draw.h"
#include "ui/menus.h"
#include "ui/panels.h"

namespace menu_snapshots {

bool ShowsMenu(const harness::Image& snap, const std::vector<std::string>& lines, int textColour,
               int faceColour) {
  if (snap.width != kScreenWidthPx || snap.height != kScreenHeightPx || lines.empty()) return false;
  // The click in the corner hits no item, so the menu returns once it is drawn.
  harness::StartHeadlessGraphics("click 0 0\nwait 100\n");
  const int n = static_cast<int>(lines.size()) - 1;
  int w = 0;
  for (int i = 0; i <= n; ++i) {
    MessageLines[i] = lines[i];
    w = std::max(w, VirtualTextWidth(lines[i], 2, 4, 0, kLeftText, kTopText, 1, 1, 1, 1) + 10);
  }
  ShowMenu(-1, -1, n, textColour, faceColour);
  // Three lines make n = 2 and a height of 160, so y is 420 and the face ends at 580. This must
  // agree with where ShowMenu puts a centred menu, or the wrong pixels are compared.
  const int x = 500 - w / 2, y = 500 - (40 * n + 80) / 2;
  const uint8_t* fb = Framebuffer();
  bool same = true;
  // Inside the outline of the face.
  for (int py = ToScreenY(y) + 2; same && py <= ToScreenY(y + 40 * n + 80) - 2; ++py)
    for (int px = ToScreenX(x) + 2; px <= ToScreenX(x + w) - 2; ++px)
      if (snap.at(px, py) != harness::Colour(fb[py * kScreenWidthPx + px])) {
        same = false;
        break;
      }
  CloseGraph();
  return same;
}

}  // namespace menu_snapshots
