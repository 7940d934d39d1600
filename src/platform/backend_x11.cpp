// Kept apart from the window backend: the X11 headers that SDL's window-system view brings
// define names (None, Status, Bool) that clash with ordinary code.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/shell_window.h"
// The X11 headers come after every other header.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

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

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib calls this once it finds the server gone, and ends the program with exit() after it.
// The handlers exit() runs would close the window, and closing a window that a window manager
// manages waits for the server's answer: on a dead connection that wait never ends and never
// sleeps. Nothing of the window can be kept any more, so the program ends here, as a start
// without graphics does.
int DisplayLost(Display*) {
  std::fputs("Graphics hardware not detected\n", stdout);
  std::fflush(stdout);
  _exit(1);
}

// Calls use(xlib, display, window) for a window on X, with Xlib as SDL has loaded it (so the
// program links no more than SDL); does nothing for a window elsewhere.
template <typename Use>
void OnXWindow(SDL_Window* window, Use&& use) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  use(xlib, info.info.x11.display, info.info.x11.window);
  dlclose(xlib);
}

template <typename Function>
Function Find(void* lib, const char* name) {
  return reinterpret_cast<Function>(dlsym(lib, name));
}

}  // namespace
#endif

void EndWhenDisplayIsLost(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  OnXWindow(window, [](void* xlib, Display*, Window) {
    using Handler = int (*)(Display*);
    if (auto setHandler = Find<Handler (*)(Handler)>(xlib, "XSetIOErrorHandler"))
      setHandler(DisplayLost);
  });
#else
  (void)window;
#endif
}

void UnmarkTransientForRoot(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  OnXWindow(window, [](void* xlib, Display* display, Window w) {
    auto getTransientFor =
        Find<Status (*)(Display*, Window, Window*)>(xlib, "XGetTransientForHint");
    auto deleteProperty = Find<int (*)(Display*, Window, Atom)>(xlib, "XDeleteProperty");
    auto flush = Find<int (*)(Display*)>(xlib, "XFlush");
    Window parent = 0;
    if (getTransientFor != nullptr && deleteProperty != nullptr && flush != nullptr &&
        getTransientFor(display, w, &parent) != 0 && parent == DefaultRootWindow(display)) {
      deleteProperty(display, w, XA_WM_TRANSIENT_FOR);
      flush(display);
    }
  });
#else
  (void)window;
#endif
}

void MarkWithDataFolder(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const std::string mark = ShellFolderMark(".");
  if (mark.empty()) return;
  OnXWindow(window, [&mark](void* xlib, Display* display, Window w) {
    auto internAtom = Find<Atom (*)(Display*, const char*, Bool)>(xlib, "XInternAtom");
    auto changeProperty =
        Find<int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int)>(
            xlib, "XChangeProperty");
    if (internAtom != nullptr && changeProperty != nullptr)
      changeProperty(display, w, internAtom(display, kShellFolderProperty, False), XA_STRING, 8,
                     PropModeReplace, reinterpret_cast<const unsigned char*>(mark.data()),
                     static_cast<int>(mark.size()));
  });
#else
  (void)window;
#endif
}

void SetWindowClass(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  OnXWindow(window, [](void* xlib, Display* display, Window w) {
    if (auto setClassHint = Find<int (*)(Display*, Window, XClassHint*)>(xlib, "XSetClassHint")) {
      std::string name = kWindowClass;
      XClassHint hint{name.data(), name.data()};
      setClassHint(display, w, &hint);
    }
  });
#else
  (void)window;
#endif
}
