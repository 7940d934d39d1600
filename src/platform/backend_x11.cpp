// Kept apart from the window backend: the X11 headers that SDL's window-system view brings
// define names (None, Status, Bool) that clash with ordinary code.

#include "platform/backend.h"
// The X11 headers come after every other header.
#include <SDL.h>
#include <SDL_syswm.h>

int X11ConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
  return -1;
}
