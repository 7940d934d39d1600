#pragma once
// Drawing the screen: background and stars, buttons, window contents, the pressed look.

#include <cstdint>

#include "core/button_record.h"

extern uint32_t RandSeed;
// The next value of the generator, modulo n (0 when n is 0).
int Random(int n);

void DrawBackground();
void DrawButton(const ButtonRecord& r, int slot);
void DrawButtonPlain(const ButtonRecord& r, int slot);
void DrawButtonPressed(const ButtonRecord& r, int slot);
void RedrawScreen();
// The window interior of a window button in virtual units.
void WindowInterior(const ButtonRecord& r, int& x1, int& y1, int& x2, int& y2);
// Sets the viewport to a window button's interior, inside the viewport now in force;
// false (and the viewport unchanged) when nothing of the interior is visible.
bool SetWindowViewport(const ButtonRecord& r);
// True while the named screen is being drawn or handled inside a window, so that a
// window onto it is not entered again.
bool ScreenIsOpenInWindow(const std::string& name);
void PushWindowScreen(const std::string& name);
void PopWindowScreen();
