#pragma once
// What the mouse does to a button of the screen: the pressed look, dragging, resizing, and
// deleting by a drop on a delete button. Each saves the screen when it changed it.

#include "core/button_record.h"
#include "ui/draw.h"

enum class DragMode { Held, Place };

// True when (x, y) lies on the button's body.
bool OnButtonBody(const ButtonRecord& r, int x, int y);
// Where the pointer is, in virtual units relative to the viewport.
VirtualPoint PointerInView();
// PressFeedback and DragButton give the point, relative to the viewport, where the mouse
// button went up: a drag puts the pointer back on the point of the button it grabbed, so a
// drop is judged at this point instead.
VirtualPoint PressFeedback(int slot);
VirtualPoint DragButton(ButtonRecord& r, DragMode mode);
void ResizeButton(int slot);
// True when p lies on the body of a delete button in a slot other than k.
bool OverDeleteButton(int k, VirtualPoint p);
void DeleteButton(int slot);
