/*
 * Gives the mouse gestures empty bodies: a press changes no button, and no delete-button hit is
 * reported.
 */
#include "core/mouse_gestures.h"

#include <cstdlib>

void HandleMousePress() {  }
void ClickInWindow(int w, int px, int py) {  }
void PressFeedback(int slot) {  }
void DragButton(ButtonRecord& r, DragMode mode) {  }
void ResizeButton(int slot) {  }
bool OverDeleteButton(int k) { return false; }
void DeleteButton(int slot) {  }
