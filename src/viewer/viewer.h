#pragma once
// The modal text window: shows a file with scroll bars and panning, and edits it when
// editable is true.

#include <string>

void ViewFile(int x1, int y1, int x2, int y2, int foreColor, int backColor, int cursorColor,
              const std::string& fileName, bool editable);
