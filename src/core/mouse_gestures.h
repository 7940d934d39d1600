#pragma once
// Everything the mouse does to the buttons of a screen.

#include "core/button_record.h"

enum class DragMode { Held, Place };

void HandleMousePress();
void ClickInWindow(int w, int px, int py);
void PressFeedback(int slot);
void DragButton(ButtonRecord& r, DragMode mode);
void ResizeButton(int slot);
bool OverDeleteButton(int k);
void DeleteButton(int slot);
