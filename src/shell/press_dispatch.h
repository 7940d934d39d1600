#pragma once
// A press of the mouse on the screen: on a button's change box it opens the change menu, on
// its body it is a click that runs the button's action or a drag, beyond its lower right
// corner a resize; inside a window button it is handled on the window's screen.

#include "ui/draw.h"

void HandleMousePress();
// What a click on the body of slot k does, for a button that is not a window: the pressed
// look and the tones, then its action. Inside a window (the window's screen in the table)
// changed tells the caller to redraw afterwards, as a click there does.
void PressSlotByKey(int k, bool inWindow, bool& changed);
// What a click on slot k's change box does.
void ChangeMenuOfSlot(int k, bool inWindow, bool& changed);
// Gives the point at which a drop of the window button is judged: where the mouse button
// went up when the press pressed the window itself, else where the pointer is now.
VirtualPoint ClickInWindow(int w, int px, int py);
