#include "platform/shell_window.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>

#include <fstream>
#include <vector>

// The X11 headers come after every other header: they define names (None, Status, Bool)
// that clash with ordinary code.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// How long the window manager is given to make the window active.
constexpr int kActivationWaitMs = 2000;
constexpr int kActivationPollMs = 10;
// More windows than any desktop shows at once; the list is read no further.
constexpr long kMostClients = 4096;

struct Xlib {
  void* lib = nullptr;
  Display* (*openDisplay)(const char*) = nullptr;
  int (*closeDisplay)(Display*) = nullptr;
  Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
  int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                           unsigned long*, unsigned long*, unsigned char**) = nullptr;
  int (*free)(void*) = nullptr;
  Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*flush)(Display*) = nullptr;
  XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
};

template <typename F>
bool Find(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

bool Load(Xlib& x) {
  x.lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (x.lib == nullptr) return false;
  if (Find(x.lib, "XOpenDisplay", x.openDisplay) && Find(x.lib, "XCloseDisplay", x.closeDisplay) &&
      Find(x.lib, "XInternAtom", x.internAtom) &&
      Find(x.lib, "XGetWindowProperty", x.getWindowProperty) && Find(x.lib, "XFree", x.free) &&
      Find(x.lib, "XSendEvent", x.sendEvent) && Find(x.lib, "XFlush", x.flush) &&
      Find(x.lib, "XSetErrorHandler", x.setErrorHandler))
    return true;
  dlclose(x.lib);
  return false;
}

// A window that goes away while it is looked at gives an error, which by default ends the
// program; here it only makes that one request fail.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The items of a property of the type and format, at most max of them.
template <typename T>
std::vector<T> Property(const Xlib& x, Display* d, Window w, Atom name, Atom type, int format,
                        long max) {
  Atom actualType = 0;
  int actualFormat = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<T> items;
  if (x.getWindowProperty(d, w, name, 0, max, False, type, &actualType, &actualFormat, &count,
                          &after, &data) != Success)
    return items;
  if (data != nullptr && actualType == type && actualFormat == format) {
    const T* first = reinterpret_cast<const T*>(data);
    items.assign(first, first + count);
  }
  if (data != nullptr) x.free(data);
  return items;
}

Window ActiveWindow(const Xlib& x, Display* d, Atom active) {
  // Xlib gives 32-bit items as longs.
  auto items = Property<unsigned long>(x, d, DefaultRootWindow(d), active, XA_WINDOW, 32, 1);
  return items.empty() ? 0 : static_cast<Window>(items[0]);
}

void SleepMs(int ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

bool Raise(const Xlib& x, Display* d, const std::string& mark) {
  const Window root = DefaultRootWindow(d);
  // Only a window that was ever marked has made the property's name known to the server.
  const Atom folder = x.internAtom(d, kShellFolderProperty, True);
  const Atom clients = x.internAtom(d, "_NET_CLIENT_LIST", True);
  const Atom active = x.internAtom(d, "_NET_ACTIVE_WINDOW", True);
  if (folder == 0 || clients == 0 || active == 0) return false;
  Window target = 0;
  for (unsigned long w :
       Property<unsigned long>(x, d, root, clients, XA_WINDOW, 32, kMostClients)) {
    const auto value = Property<char>(x, d, static_cast<Window>(w), folder, XA_STRING, 8, 64);
    if (std::string(value.begin(), value.end()) == mark) target = static_cast<Window>(w);
  }
  if (target == 0) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = active;
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // the request comes from the user's own action, as a pager's does
  e.xclient.data.l[1] = CurrentTime;
  x.sendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  x.flush(d);
  for (int waited = 0; waited <= kActivationWaitMs; waited += kActivationPollMs) {
    if (ActiveWindow(x, d, active) == target) return true;
    SleepMs(kActivationPollMs);
  }
  return false;
}

}  // namespace

std::string ShellFolderMark(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return {};
  // Device numbers are the running system's own: the boot id tells it from another machine
  // or an earlier boot showing windows on the same display.
  std::string boot;
  std::getline(std::ifstream("/proc/sys/kernel/random/boot_id"), boot);
  if (boot.empty()) boot = "-";
  return boot + " " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino);
}

bool RaiseShellWindow(const std::string& hostPath) {
  const std::string mark = ShellFolderMark(hostPath);
  if (mark.empty()) return false;
  Xlib x;
  if (!Load(x)) return false;
  bool raised = false;
  if (Display* d = x.openDisplay(nullptr)) {
    const XErrorHandler old = x.setErrorHandler(IgnoreError);
    raised = Raise(x, d, mark);
    x.closeDisplay(d);
    x.setErrorHandler(old);
  }
  dlclose(x.lib);
  return raised;
}
