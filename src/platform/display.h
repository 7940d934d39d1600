#pragma once
// The display the shell's window opens on. Only video drivers that put a window in front of
// a person are used (X11, Wayland): on SDL's offscreen or dummy drivers the program would
// wait for input nobody can give.

#include <string>

// Starts SDL's video on the first of those drivers that opens; false when none does.
// SDL_VIDEODRIVER may choose between them (a list, as SDL takes it); a setting that names
// none of them opens nothing rather than an invisible screen.
bool StartVideo();
void StopVideo();

// For the launcher: whether the shell will find a display here. Starts and stops video.
bool DisplayCanBeOpened();
