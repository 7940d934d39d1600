#pragma once
// Everything the mouse does to the buttons of a screen.

#include "core/button_record.h"
#include "ui/draw.h"

enum class DragMode { Held, Place };

void HandleMousePress();
// Gives the point at which a drop of the window button is judged: where the mouse button
// went up when the press pressed the window itself, else where the pointer is now.
VirtualPoint ClickInWindow(int w, int px, int py);
// PressFeedback and DragButton give the point, relative to the viewport, where the mouse
// button went up: a drag puts the pointer back on the point of the button it grabbed, so a
// drop is judged at this point instead.
VirtualPoint PressFeedback(int slot);
VirtualPoint DragButton(ButtonRecord& r, DragMode mode);
void ResizeButton(int slot);
// True when p lies on the body of a delete button in a slot other than k.
bool OverDeleteButton(int k, VirtualPoint p);
void DeleteButton(int slot);
