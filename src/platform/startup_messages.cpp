#include "platform/startup_messages.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

// The X11 headers come after every other header: they define names (None, Status, Bool)
// that clash with ordinary code.
#include <SDL.h>
#include <SDL_syswm.h>

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

// Xlib as SDL has loaded it, so the program links no more than SDL.
struct Xlib {
  Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
  Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*flush)(Display*) = nullptr;
  Window (*createSimpleWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned,
                               unsigned long, unsigned long) = nullptr;
  int (*destroyWindow)(Display*, Window) = nullptr;
  int (*selectInput)(Display*, Window, long) = nullptr;
  int (*changeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*,
                        int) = nullptr;
  int (*ifEvent)(Display*, XEvent*, Bool (*)(Display*, XEvent*, XPointer), XPointer) = nullptr;
  int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                           unsigned long*, unsigned long*, unsigned char**) = nullptr;
  int (*free)(void*) = nullptr;
};

template <typename F>
bool Find(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

struct Target {
  void* lib = nullptr;
  Xlib x;
  Display* display = nullptr;
};
Target target;

bool LoadXlib(void* lib, Xlib& x) {
  return Find(lib, "XInternAtom", x.internAtom) && Find(lib, "XSendEvent", x.sendEvent) &&
         Find(lib, "XFlush", x.flush) && Find(lib, "XCreateSimpleWindow", x.createSimpleWindow) &&
         Find(lib, "XDestroyWindow", x.destroyWindow) && Find(lib, "XSelectInput", x.selectInput) &&
         Find(lib, "XChangeProperty", x.changeProperty) && Find(lib, "XIfEvent", x.ifEvent) &&
         Find(lib, "XGetWindowProperty", x.getWindowProperty) && Find(lib, "XFree", x.free);
}

#endif

// A value of a message: quoted when it holds a space, a quote or a backslash, the last two
// escaped with a backslash.
std::string Quoted(const std::string& value) {
  if (value.find_first_of(" \"\\") == std::string::npos && !value.empty()) return value;
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

void AddKey(std::string& message, const char* key, const std::string& value) {
  if (!value.empty()) message += std::string(" ") + key + "=" + Quoted(value);
}

#if defined(SDL_VIDEO_DRIVER_X11)

struct PropertyOf {
  Window window;
};

Bool IsPropertyNotify(Display*, XEvent* event, XPointer arg) {
  return event->type == PropertyNotify &&
         event->xproperty.window == reinterpret_cast<PropertyOf*>(arg)->window;
}

// A window of this sender for the messages. Its property change also gives the server's
// time, for the id: the window manager weighs the new window's claim to the focus by it.
Window MessageWindow(Time& now) {
  const Xlib& x = target.x;
  Display* d = target.display;
  Window w = x.createSimpleWindow(d, DefaultRootWindow(d), -100, -100, 1, 1, 0, 0, 0);
  x.selectInput(d, w, PropertyChangeMask);
  const Atom name = x.internAtom(d, "WM_NAME", False);
  const Atom string = x.internAtom(d, "STRING", False);
  x.changeProperty(d, w, name, string, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  PropertyOf of{w};
  x.ifEvent(d, &event, IsPropertyNotify, reinterpret_cast<XPointer>(&of));
  now = event.xproperty.time;
  return w;
}

// The desktop (workspace) the user looks at, where the application should appear; -1 when
// the window manager does not say.
long CurrentDesktop() {
  const Xlib& x = target.x;
  Display* d = target.display;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long desktop = -1;
  if (x.getWindowProperty(d, DefaultRootWindow(d), x.internAtom(d, "_NET_CURRENT_DESKTOP", False),
                          0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                          &data) == Success &&
      data != nullptr) {
    if (type == XA_CARDINAL && format == 32 && count == 1)
      desktop = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    x.free(data);
  }
  return desktop;
}

// The message in pieces of 20 bytes with its closing zero, the first as the beginning of a
// message, to every client that listens on the root window.
void Broadcast(Window from, const std::string& message) {
  const Xlib& x = target.x;
  Display* d = target.display;
  const Atom begin = x.internAtom(d, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = x.internAtom(d, "_NET_STARTUP_INFO", False);
  const size_t total = message.size() + 1;
  for (size_t at = 0; at < total; at += 20) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = d;
    event.xclient.window = from;
    event.xclient.message_type = at == 0 ? begin : more;
    event.xclient.format = 8;
    for (size_t i = 0; i < 20 && at + i < message.size(); ++i)
      event.xclient.data.b[i] = message[at + i];
    x.sendEvent(d, DefaultRootWindow(d), False, PropertyChangeMask, &event);
  }
}

void Send(const std::string& message, Time* now) {
  Time time = 0;
  Window w = MessageWindow(time);
  if (now != nullptr) *now = time;
  Broadcast(w, message);
  target.x.destroyWindow(target.display, w);
  target.x.flush(target.display);
}

#endif

int sequence = 0;

}  // namespace

void StartupNotifyOnWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (target.lib != nullptr) dlclose(target.lib);
  target = Target{};
  if (window == nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (lib == nullptr) return;
  Xlib x;
  if (!LoadXlib(lib, x)) {
    dlclose(lib);
    return;
  }
  target.lib = lib;
  target.x = x;
  target.display = info.info.x11.display;
#else
  (void)window;
#endif
}

std::string AnnounceStartup(const StartupAnnouncement& start) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (target.display == nullptr) return "";
  Time now = 0;
  // The time comes from the server before the id is made: a window of its own gives it.
  Window w = MessageWindow(now);
  const std::string id = "zorplex-" + std::to_string(getpid()) + "-" + std::to_string(++sequence) +
                         "-" + start.host + "_TIME" + std::to_string(now);
  std::string message = "new:";
  AddKey(message, "ID", id);
  AddKey(message, "NAME", start.name);
  AddKey(message, "SCREEN", std::to_string(DefaultScreen(target.display)));
  AddKey(message, "BIN", start.bin);
  if (start.fromEntry) {
    AddKey(message, "ICON", start.icon);
    const long desktop = CurrentDesktop();
    if (desktop >= 0) AddKey(message, "DESKTOP", std::to_string(desktop));
    AddKey(message, "WMCLASS", start.wmClass);
    AddKey(message, "APPLICATION_ID", start.applicationId);
  }
  Broadcast(w, message);
  target.x.destroyWindow(target.display, w);
  target.x.flush(target.display);
  return id;
#else
  (void)start;
  return "";
#endif
}

void CancelStartup(const std::string& id) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (target.display == nullptr) return;
  std::string message = "remove:";
  AddKey(message, "ID", id);
  Send(message, nullptr);
#else
  (void)id;
#endif
}
