#pragma once
// Drawing the screen: background and stars, buttons, window contents, the pressed look.

#include <cstdint>

#include "core/button_record.h"

extern uint32_t RandSeed;
// The next value of the generator, modulo n (0 when n is 0).
int Random(int n);

// 500 one-pixel stars at random places, seven of ten white.
void DrawStars();
void DrawBackground();
void DrawButton(const ButtonRecord& r, int slot);
void DrawButtonPlain(const ButtonRecord& r, int slot);
void DrawButtonPressed(const ButtonRecord& r, int slot);
// The button's panel with its icon, without its label: what the icon is captured from.
void DrawButtonFace(const ButtonRecord& r);
void RedrawScreen();
// The window interior of a window button in virtual units.
void WindowInterior(const ButtonRecord& r, int& x1, int& y1, int& x2, int& y2);
// Sets the viewport to a window button's interior, inside the viewport now in force;
// false (and the viewport unchanged) when nothing of the interior is visible.
bool SetWindowViewport(const ButtonRecord& r);
// The viewport SetWindowViewport sets, without setting it; false when nothing of the interior
// is visible.
bool WindowViewport(const ButtonRecord& r, ViewPortType& inner);
// True while the named screen is being drawn or handled inside a window, so that a
// window onto it is not entered again.
bool ScreenIsOpenInWindow(const std::string& name);
// The current screen while a window's screen takes its place in the table: its records with
// their image blocks, its settings and its name. Putting it back afterwards, instead of loading
// it again from its files, keeps what was changed and not yet saved (an arrangement, new
// settings, an edited record) and keeps every slot's record where callers hold it.
struct SetAsideScreen {
  ScreenTableType table;
  ScreenSettingsType settings;
  std::string name;
};
// Moves the current screen out of the table (its image blocks go with it); the table is left
// cleared and holds no image block.
SetAsideScreen SetScreenAside();
// Releases the image blocks of the screen now in the table and puts the set-aside one back.
void BringScreenBack(SetAsideScreen& aside);
void PushWindowScreen(const std::string& name);
void PopWindowScreen();
