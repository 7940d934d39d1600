/*
 * Answers the drawing calls without output: nothing here paints, moves the viewport or remembers
 * an open window.
 */
#include "core/rendering.h"

#include <cstdlib>

// The result is 0 for any n, zero included, and RandSeed does not advance.
int Random(int n) { return 0; }
void DrawBackground() {  }
void DrawButton(const ButtonRecord& r, int slot) {  }
void DrawButtonPlain(const ButtonRecord& r, int slot) {  }
void DrawButtonPressed(const ButtonRecord& r, int slot) {  }
void RedrawScreen() {  }
void WindowInterior(const ButtonRecord& r, int& x1, int& y1, int& x2, int& y2) {  }
void SetWindowViewport(const ButtonRecord& r) {  }
bool ScreenIsOpenInWindow(const std::string& name) { return false; }
void PushWindowScreen(const std::string& name) {  }
void PopWindowScreen() {  }
uint32_t RandSeed = 0;
