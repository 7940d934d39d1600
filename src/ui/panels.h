#pragma once
// 3-D panels and message boxes, and the message lines every menu and box takes its
// texts from.

#include <array>
#include <string>

constexpr int kMessageLineCount = 26;
extern std::array<std::string, kMessageLineCount> MessageLines;
// A host name as a message line shows it: in code page 850, and when it is too long for the
// line, its beginning and its end.
std::string ShortName(const std::string& name);

// The checkerboard used for shadows and the shaded bevel of dark faces.
extern const unsigned char kCheckerboard[8];

void DrawPanel(int x1, int y1, int x2, int y2, int outlineColour, int faceColour, int depth,
               bool shadow, bool sunken);
// A message box and a menu are as wide as their widest line and these units more: the
// line starts 5 units in, and the face leaves it 10 on the right, where the outline takes
// a pixel of the face and letters such as "n" reach the end of their advance.
constexpr int kBoxTextMargins = 15;

void MessageBox(int x, int y, int n, int textColour, int faceColour);
// Tells the user that a file could not be saved, with the DOS error, and waits for a click or
// a key; whatever the user made stays where it was, for another try.
void ShowSaveFailure(int dosError, int textColour, int faceColour);
// Tells in a message box in the menus' colours what failed and why (host text, shown in the
// screen's code page), and waits for a click or a key.
void ShowFailure(const std::string& what, const std::string& reason);
