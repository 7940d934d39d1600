#include "ui/draw.h"

#include <cstdlib>

void StartGraphics() {}
void StopGraphics() {  }
int ToScreenX(int v) { return 0; }
int ToScreenY(int v) { return 0; }
int ToVirtualX(int p) { return 0; }
int ToVirtualY(int p) { return 0; }
bool InBox(int px, int py, int x1, int y1, int x2, int y2) { return false; }
void DrawLine(int x1, int y1, int x2, int y2, int colour, int lineStyle, int thickness) {  }
void FillBox(int x1, int y1, int x2, int y2, int colour, int fillPattern) {  }
void DrawText(int x, int y, int colour, int font, int size, int direction, int hJust, int vJust, int multX, int divX, int multY, int divY, const std::string& text) {  }
void ClearScreen(int colour, int fillPattern) {  }
int VirtualTextWidth(const std::string& text, int font, int size, int direction, int hJust, int vJust, int multX, int divX, int multY, int divY) { return 0; }
bool ViewportIsWholeScreen() { return false; }
int MouseVirtualX(int px) { return 0; }
int MouseVirtualY(int py) { return 0; }
VirtualPoint WaitClick() { return {0, 0}; }
VirtualPoint WaitClickInView() { return {0, 0}; }
void PlaceMouse(int px, int py) {  }
SavedViewport EnterWholeScreen() { return {}; }
void RestoreViewport(const SavedViewport& vp) {  }
