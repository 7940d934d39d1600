#pragma once
// Helpers for the viewer's tests: headless graphics, text files in a scratch folder, and
// keystrokes written as short text.

#include <string>
#include <vector>

#include "support/harness.h"
#include "viewer/text_editor.h"
#include "viewer/viewer_window.h"

namespace viewer_test {

// Starts the graphics on the scripted backend fed from script (no input: "").
void StartHeadless(const std::string& script = "");

struct Key {
  int code;
  int scan;
};
// Keys written as text: plain characters are typed; {Right}, {Left}, {Up}, {Down}, {PgUp},
// {PgDn}, {Home}, {End}, {Ins}, {Del}, {AltD}, {F1}, {Enter}, {Bs}, {Tab}, {Esc}, {^Z} name
// keys, and a count repeats one: {Right*126}.
std::vector<Key> ParseKeys(const std::string& text);

// Opens the small (200,200)-(800,800) window, or the large one, on a host file.
bool OpenSmall(ViewerWindow& w, const std::string& path, bool editable = true);
bool OpenLarge(ViewerWindow& w, const std::string& path, bool editable = true);

// The buffer's lines 1..lineCount, each as it would be written.
std::vector<std::string> BufferLines(const TextEditor& e);

std::string Lines(const std::vector<std::string>& lines);  // joined with CR LF after each

// The look of a window at rest: its rectangle, colours and file, and where its view stands.
struct WindowView {
  int x1 = 200, y1 = 200, x2 = 800, y2 = 800;
  int foreColor = 0, backColor = 14;  // the menu colours without a settings file
  std::string path;
  int32_t topLine = 0, panColumn = 0;
  // A part of the window left out of the comparison, such as a button held down; none while
  // skipX2 < skipX1.
  int skipX1 = 0, skipY1 = 0, skipX2 = -1, skipY2 = -1;
};
// Draws the window as it looks at that view (in this process, with graphics started) and
// tells whether the snapshot shows the same inside the window's rectangle.
bool SnapshotShows(const harness::Image& snap, const WindowView& view);
// The first top line in first..last whose look the snapshot shows, or -1.
int32_t FindTopLine(const harness::Image& snap, WindowView view, int32_t first, int32_t last);
// The same for the pan column.
int32_t FindPanColumn(const harness::Image& snap, WindowView view, int32_t first, int32_t last);

}  // namespace viewer_test
