#include "ui/menus.h"

#include <cstdlib>

int ShowMenu(int x, int y, int n, int textColour, int faceColour) { return 0; }
int PickOrientation(const std::string& title, int textColour, int faceColour) { return 0; }
int PickColor(int x, int y, int textColour, int faceColour, const std::string& title) { return 0; }
int PickFillStyle(const std::string& title, int textColour, int faceColour, int sampleColour) { return 0; }
int PickFont(const std::string& title, int textColour, int faceColour) { return 0; }
int PickTextSize(const std::string& title, int font, int textColour, int faceColour, int size) { return 0; }
