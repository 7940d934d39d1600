#pragma once
// The screens that window buttons show, kept with the stamps of the files they were loaded from,
// so that drawing a window again reads only the files that changed since.

#include <memory>
#include <string>

#include "core/button_record.h"

// Begins a drawing of the whole screen, or of a button on its own: within one, each kept
// screen's files are looked at once at most, since nothing writes them while it draws.
void BeginWindowDrawing();

// A screen as putting the "New" button alone into the ScreenTable and loading the screen
// (LoadScreen) leaves the table and ScreenSettings. The records are never changed once made.
struct WindowScreen {
  std::shared_ptr<const ScreenTableType> records;
  ScreenSettingsType settings;
};
// The named screen: the copy kept of an earlier load while none of the files it read has
// changed, else loaded from its files, in the ScreenTable as a window's screen is loaded. The
// ScreenTable, ScreenSettings and CurrentScreen are left as they were.
WindowScreen KeptWindowScreen(const std::string& name);
// True when a copy of the named screen is kept and none of the files it was loaded from has
// changed since: loading it again would give the same and change nothing on disk.
bool WindowScreenUnchanged(const std::string& name);
