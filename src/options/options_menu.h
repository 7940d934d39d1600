#pragma once
// The options menu: the menu colours, the current screen's background and stars, and
// arranging its buttons.

#include "core/button_record.h"

// The items of the options menu, item 1 first.
enum class OptionsItem {
  MenuTextColor = 1,
  MenuBackgroundColor,
  BackgroundColor,
  BackgroundFillStyle,
  Stars,
  Cleanup,
  Help,
  Done,
};

// Runs the menu until "Done", which writes the program settings file and saves the current
// screen with its settings. Nothing of the clicked button is used. The viewport is the one
// of entry again afterwards.
void OptionsMenu(const ButtonRecord& button);
void OptionsHelp();
// Lays the occupied slots out in rows, in slot order, and redraws the screen.
void CleanupButtons();
