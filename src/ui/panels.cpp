#include "ui/panels.h"

#include <cstdlib>

void DrawPanel(int x1, int y1, int x2, int y2, int outlineColour, int faceColour, int depth, bool shadow, bool sunken) {  }
void MessageBox(int x, int y, int n, int textColour, int faceColour) {  }
std::array<std::string, kMessageLineCount> MessageLines;
const unsigned char kCheckerboard[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
