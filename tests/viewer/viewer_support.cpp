/*
 * Runs viewer windows without a display and works out from a picture which view of a file it
 * shows. A snapshot is checked by drawing the expected window into the shared framebuffer and
 * comparing pixels, so graphics must have been started first and whatever was on the screen is
 * overwritten. The searches for a scroll position repeat that check for one candidate after
 * another. The remaining helpers turn readable text into key presses and editor lines into plain
 * strings.
 */
#include "viewer/viewer_support.h"

#include <map>
#include <stdexcept>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "platform/input.h"
#include "platform/test_seams.h"
#include "ui/draw.h"

namespace viewer_test {

void StartHeadless(const std::string& script) {
  // Running graphics are closed first, so that the start below uses the new script and a test may
  // call this again.
  if (GraphicsActive()) CloseGraph();
  UseScriptBackendForTests(script);
  StartGraphics();
  if (!GraphicsActive()) throw std::runtime_error("headless graphics did not start");
}

// Plain characters become key codes, and names in braces become special keys, with an optional
// count: "{Down*3}x" gives Down three times and then x. A brace always opens a name, so it cannot
// be typed itself.
std::vector<Key> ParseKeys(const std::string& text) {
  static const std::map<std::string, Key> kNamed = {
      {"Right", {0, kScanRight}}, {"Left", {0, kScanLeft}}, {"Up", {0, kScanUp}},
      {"Down", {0, kScanDown}},   {"PgUp", {0, kScanPgUp}}, {"PgDn", {0, kScanPgDn}},
      {"Home", {0, kScanHome}},   {"End", {0, kScanEnd}},   {"Ins", {0, kScanIns}},
      {"Del", {0, kScanDel}},     {"AltD", {0, kScanAltD}}, {"F1", {0, 59}},
      {"Enter", {13, 0}},         {"Bs", {8, 0}},           {"Tab", {9, 0}},
      {"Esc", {27, 0}},           {"^Z", {26, 0}},
  };
  std::vector<Key> keys;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      keys.push_back({static_cast<unsigned char>(text[i]), 0});
      continue;
    }
    const size_t close = text.find('}', i);
    std::string name = text.substr(i + 1, close - i - 1);
    int count = 1;
    if (const size_t star = name.find('*'); star != std::string::npos) {
      count = std::stoi(name.substr(star + 1));
      name.resize(star);
    }
    // An unknown name throws std::out_of_range, so a misspelt key stops the test instead of being
    // dropped.
    const Key key = kNamed.at(name);
    keys.insert(keys.end(), static_cast<size_t>(count), key);
    i = close;
  }
  return keys;
}

bool OpenSmall(ViewerWindow& w, const std::string& path, bool editable) {
  return OpenViewerWindow(w, 200, 200, 800, 800, 0, 7, 15, path, editable);
}

bool OpenLarge(ViewerWindow& w, const std::string& path, bool editable) {
  return OpenViewerWindow(w, 100, 100, 900, 900, 11, 8, 12, path, editable);
}

// The editor's lines count from 1. Joining text and rest gives the whole line, including what lies
// beyond the part held in text.
std::vector<std::string> BufferLines(const TextEditor& e) {
  std::vector<std::string> lines;
  for (int k = 1; k <= e.window->lineCount; ++k)
    lines.push_back(e.lines[static_cast<size_t>(k)].text + e.lines[static_cast<size_t>(k)].rest);
  return lines;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// The file is read again here, so it must still hold what the snapshot was taken of. Pixels
// outside the window are not compared.
bool SnapshotShows(const harness::Image& snap, const WindowView& view) {
  if (snap.width != kScreenWidthPx || snap.height != kScreenHeightPx) return false;
  ViewerWindow w;
  if (!OpenViewerWindow(w, view.x1, view.y1, view.x2, view.y2, view.foreColor, view.backColor, 15,
                        view.path, false))
    return false;
  w.topLine = view.topLine;
  w.panColumn = view.panColumn;
  DrawWholeWindow(w);
  CloseViewerFile(w);
  // A thumb's thick outline reaches one pixel beyond its track, and redrawing the track
  // does not cover that pixel: the ring around each track keeps the marks of where the
  // thumb has been, so it is left out of the comparison.
  const struct {
    // For a window from 200 to 800 the vertical track is x 765 to 795, y 245 to 715, and the
    // horizontal one is the same with x and y exchanged.
    int x1, y1, x2, y2;
  } tracks[] = {{view.x2 - 35, view.y1 + 45, view.x2 - 5, view.y2 - 85},
                {view.x1 + 45, view.y2 - 35, view.x2 - 85, view.y2 - 5}};
  auto onRing = [&](int x, int y) {
    for (const auto& t : tracks) {
      const int l = ToScreenX(t.x1), r = ToScreenX(t.x2), u = ToScreenY(t.y1), b = ToScreenY(t.y2);
      const bool nearTrack = x >= l - 1 && x <= r + 1 && y >= u - 1 && y <= b + 1;
      const bool inTrack = x >= l && x <= r && y >= u && y <= b;
      if (nearTrack && !inTrack) return true;
    }
    return false;
  };
  auto skipped = [&](int x, int y) {
    // A skipX2 below skipX1 means that nothing is skipped.
    return view.skipX2 >= view.skipX1 && x >= ToScreenX(view.skipX1) &&
           x <= ToScreenX(view.skipX2) && y >= ToScreenY(view.skipY1) &&
           y <= ToScreenY(view.skipY2);
  };
  const uint8_t* fb = Framebuffer();
  for (int y = ToScreenY(view.y1); y <= ToScreenY(view.y2); ++y)
    for (int x = ToScreenX(view.x1); x <= ToScreenX(view.x2); ++x)
      if (snap.at(x, y) != PaletteRgb(fb[y * kScreenWidthPx + x]) && !onRing(x, y) &&
          !skipped(x, y))
        return false;
  return true;
}

// Tries both ends of the range too and returns the first match, or -1 if there is none. The pan
// column in view must already be right, or no line matches.
int32_t FindTopLine(const harness::Image& snap, WindowView view, int32_t first, int32_t last) {
  for (view.topLine = first; view.topLine <= last; ++view.topLine)
    if (SnapshotShows(snap, view)) return view.topLine;
  return -1;
}

int32_t FindPanColumn(const harness::Image& snap, WindowView view, int32_t first, int32_t last) {
  for (view.panColumn = first; view.panColumn <= last; ++view.panColumn)
    if (SnapshotShows(snap, view)) return view.panColumn;
  return -1;
}

}  // namespace viewer_test
