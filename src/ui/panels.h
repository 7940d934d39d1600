#pragma once
// 3-D panels and message boxes, and the message lines every menu and box takes its
// texts from.

#include <array>
#include <string>

constexpr int kMessageLineCount = 26;
extern std::array<std::string, kMessageLineCount> MessageLines;

// The checkerboard used for shadows and the shaded bevel of dark faces.
extern const unsigned char kCheckerboard[8];

void DrawPanel(int x1, int y1, int x2, int y2, int outlineColour, int faceColour, int depth,
               bool shadow, bool sunken);
void MessageBox(int x, int y, int n, int textColour, int faceColour);
// Tells the user that a file could not be saved, with the DOS error, and waits for a click or
// a key; whatever the user made stays where it was, for another try.
void ShowSaveFailure(int dosError, int textColour, int faceColour);
