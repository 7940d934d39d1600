#pragma once
// Helpers for the editing tests: a program folder with a screen, the clicks that open and
// work the change menu, and comparing a box in a snapshot with the box drawn here.

#include <string>
#include <vector>

#include "core/button_record.h"
#include "editing/button_type.h"
#include "editing/change_menu.h"
#include "support/harness.h"

namespace editing_test {

struct Program {
  harness::TempDir dir;
  explicit Program(const std::vector<ButtonRecord>& slots);
  // One run of zorplex1 on the script, from its first section.
  harness::RunResult Run(const std::string& script);
  ButtonRecord Slot(int k, const std::string& screen = "startup.dat") const;
  std::string File(const std::string& name) const;
  std::string Snap(const std::string& name) const { return dir / name; }
};

// The five standard buttons followed by more.
std::vector<ButtonRecord> WithStandard(const std::vector<ButtonRecord>& more);

// A click on the virtual point, then a pause for the program to act on it.
std::string ClickV(int x, int y);
// A click in the change box of the button.
std::string ClickChangeBox(const ButtonRecord& r);
// A click on an item of the change menu.
std::string ChangeMenuItem(ChangeItem i);
// A click on an item of the button type dialog's menu of kinds, and of its parameter menu.
std::string TypeMenuItem(ButtonTypeItem i);
std::string ParameterMenuItem(ParameterItem i);
// A click on colour c of a centred colour picker.
std::string ColourBar(int c);
std::string Snap(const std::string& path);

// Whether the snapshot shows, inside the face of a centred message box over the lines, the
// same pixels as that box drawn here in the default menu colours.
bool ShowsMessageBox(const harness::Image& snap, const std::vector<std::string>& lines);
// Whether the top 50 units of the snapshot show the prompt bar with the text.
bool ShowsPromptBar(const harness::Image& snap, const std::string& text);

}  // namespace editing_test
