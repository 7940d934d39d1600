#pragma once
// The icon editor: a small paint program on one button's face, item "Icon" of the change menu.

#include "core/button_record.h"

// The items of the editor's menu, item 1 first.
enum class IconEditorItem {
  Draw = 1,
  Line,
  Box,
  Fill,
  Text,
  Color,
  Fillstyle,
  Font,
  TextSize,
  TextOrientation,
  Help,
  Done,
};

// Runs the editor on the button, a slot of the ScreenTable, in the viewport now set (the one the
// button is drawn in). Names the first icon, and on "Done" writes the icon file.
void EditIcon(ButtonRecord& r);
void EditIconHelp();
