#include "viewer/viewer.h"

#include <cstdlib>

void ViewFile(int x1, int y1, int x2, int y2, int foreColor, int backColor, int cursorColor, const std::string& fileName, bool editable) {}
