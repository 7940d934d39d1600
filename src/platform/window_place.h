#pragma once
// Where the window stood, how large it was and whether it filled the screen, kept in a small
// file of the data folder: each run of the chain opens a new window, and it comes back as
// the user left the last one.

#include <string>

struct WindowPlace {
  int x = 0, y = 0;           // the upper left corner of the window's frame, on the desktop
  int width = 0, height = 0;  // the size of the window when it does not fill the screen
  bool fullscreen = false;
};

// The file's one line: "WIDTH HEIGHT FULLSCREEN X Y" (FULLSCREEN 0 or 1).
std::string FormatWindowPlace(const WindowPlace& place);
// False for a text that is not such a line, or names a window smaller than the screen's
// 640 x 480 pixels or too large for any display.
bool ParseWindowPlace(const std::string& text, WindowPlace& place);

// False when the file is missing or holds no place.
bool LoadWindowPlace(const std::string& path, WindowPlace& place);
// Writes the file as every save of the shell is written (a hidden temporary file beside it,
// renamed over it). A failure is left alone: the next window opens in its first place, and
// nothing of the user's is lost.
void SaveWindowPlace(const std::string& path, const WindowPlace& place);
