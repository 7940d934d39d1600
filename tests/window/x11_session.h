#pragma once
// A private X display (Xvfb) for tests and benchmarks of the real window: starting it,
// running a program on it, looking at the screen and talking to windows as a window
// manager would. Xlib is loaded at run time, so nothing here adds to what the build links.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "support/harness.h"
#include "support/spawn.h"

namespace x11 {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr const char* kSetxkbmap = "/usr/bin/setxkbmap";
constexpr const char* kXprop = "/usr/bin/xprop";
constexpr const char* kXwininfo = "/usr/bin/xwininfo";
constexpr const char* kOpenbox = "/usr/bin/openbox";

inline bool Installed(const char* path) { return access(path, X_OK) == 0; }

// A child process started with extra environment entries, in a folder, its output to files.
struct Child {
  pid_t pid = -1;
  int exitCode = -1;  // once it has ended; -1 when killed by a signal

  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir, const std::vector<std::string>& env,
             const std::vector<std::string>& unset, const std::string& outPath,
             const std::string& errPath, int keepFd = -1) {
    spawn::Command command;
    command.program = program;
    command.args = args;
    command.dir = dir;
    command.unset = unset;
    // No desktop entries or icons of the machine reach our programs in a test unless it gives
    // its own, and the sound library finds no folder of the machine's to keep its state in;
    // the window manager keeps the folders it finds its theme in.
    if (program.find("zorplex") != std::string::npos || program.find("zcmd") != std::string::npos)
      command.env = {"XDG_DATA_HOME=/nonexistent/zorplex-test-data",
                     "XDG_DATA_DIRS=/nonexistent/zorplex-test-data-dirs",
                     "PULSE_RUNTIME_PATH=/nonexistent/zorplex-test-pulse"};
    command.env.insert(command.env.end(), env.begin(), env.end());
    command.in = spawn::Of(spawn::Io::kNull);
    command.out = spawn::File(outPath);
    command.err = spawn::File(errPath);
    if (keepFd >= 0) command.keepFds = {keepFd};
    process_ = std::make_unique<spawn::Process>();
    if (!spawn::Start(command, *process_)) return false;
    pid = process_->pid;
    exitCode = -1;
    return true;
  }

  bool Running() {
    if (pid <= 0) return false;
    if (!spawn::Ended(*process_)) return true;
    exitCode = spawn::ExitCode(*process_);
    pid = -1;
    return false;
  }

  // Waits for the end; false when it is still running after timeoutMs.
  bool Wait(int timeoutMs) {
    if (pid > 0) spawn::Wait(*process_, timeoutMs);
    return !Running();
  }

  void Stop() {
    if (!Running()) return;
    spawn::Signal(*process_, SIGTERM);
    if (!Wait(3000)) {
      spawn::Kill(*process_);
      Running();
    }
  }

  // Ends it at once with SIGKILL, as a crash or the OOM killer would.
  void Kill() {
    if (!Running()) return;
    spawn::Kill(*process_);
    Wait(10000);
  }

  ~Child() { Stop(); }

 private:
  std::unique_ptr<spawn::Process> process_;
};

// The Xlib calls used here, from the shared library the window system brings.
struct Xlib {
  void* lib = nullptr;
  Display* (*OpenDisplay)(const char*) = nullptr;
  int (*CloseDisplay)(Display*) = nullptr;
  Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
  Status (*SendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*Sync)(Display*, Bool) = nullptr;
  XImage* (*GetImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                      int) = nullptr;
  using ErrorHandler = int (*)(Display*, XErrorEvent*);
  ErrorHandler (*SetErrorHandler)(ErrorHandler) = nullptr;

  bool Load() {
    if (lib != nullptr) return true;
    lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      return fn != nullptr;
    };
    return get(OpenDisplay, "XOpenDisplay") && get(CloseDisplay, "XCloseDisplay") &&
           get(InternAtom, "XInternAtom") && get(SendEvent, "XSendEvent") && get(Sync, "XSync") &&
           get(GetImage, "XGetImage") && get(SetErrorHandler, "XSetErrorHandler");
  }
};

inline Xlib& Lib() {
  static Xlib xlib;
  return xlib;
}

// RGB pixels of a part of the screen.
struct Shot {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB
  uint32_t at(int sx, int sy) const { return rgb[static_cast<size_t>(sy - y) * width + (sx - x)]; }
};

// An Xvfb server of its own, on a display number it picks itself.
class Server {
 public:
  // Starts it; false (with the reason in error()) when it does not come up.
  bool Start(int width = 1280, int height = 1024) {
    int fds[2];
    if (pipe(fds) != 0) return Fail("pipe failed");
    std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    if (!xvfb_.Start(
            kXvfb, {"-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp"},
            "", {}, {}, "/dev/null", "/dev/null", fds[1])) {
      close(fds[0]);
      close(fds[1]);
      return Fail("fork failed");
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return Fail("Xvfb did not report its display");
    display_ = ":" + number;
    if (!Lib().Load()) return Fail("libX11.so.6 cannot be loaded");
    dpy_ = Lib().OpenDisplay(display_.c_str());
    if (dpy_ == nullptr) return Fail("cannot connect to " + display_);
    return true;
  }

  ~Server() {
    wm_.Stop();
    if (dpy_ != nullptr) Lib().CloseDisplay(dpy_);
    xvfb_.Stop();
  }

  // Starts a window manager (openbox, with its stock settings) on this display and waits
  // until it has taken the screen; false (with the reason in error()) when it does not.
  bool StartWindowManager() {
    wmConfig_ = std::make_unique<harness::TempDir>();
    const std::string& home = wmConfig_->path();
    if (!wm_.Start(kOpenbox, {}, "",
                   {"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + home, "HOME=" + home}, {},
                   "/dev/null", "/dev/null"))
      return Fail("fork failed");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (Tool({kXprop, "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") ==
           std::string::npos) {
      if (!wm_.Running()) return Fail("the window manager ended at start");
      if (std::chrono::steady_clock::now() > deadline) return Fail("no window manager came up");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // What xprop shows of one property of a window, e.g. "WM_TRANSIENT_FOR:  not found.\n".
  std::string Property(unsigned long window, const std::string& name) {
    return Tool({kXprop, "-id", std::to_string(window), name});
  }

  const std::string& display() const { return display_; }
  const std::string& error() const { return error_; }

  // Runs a command-line tool on this display to its end; its standard output.
  std::string Tool(const std::vector<std::string>& args) {
    spawn::Command command;
    command.program = args[0];
    command.args.assign(args.begin() + 1, args.end());
    command.env = {"DISPLAY=" + display_};
    command.in = spawn::Of(spawn::Io::kNull);
    command.out = spawn::Of(spawn::Io::kPipe);
    command.err = spawn::Of(spawn::Io::kNull);
    spawn::Process tool;
    std::string out;
    if (!spawn::Start(command, tool)) return out;
    spawn::ReadToEnd(tool.out, out, 10000);
    if (!spawn::Wait(tool, 10000)) {
      spawn::Signal(tool, SIGTERM);
      spawn::Wait(tool, 3000);
    }
    return out;
  }

  // The first window with exactly this title, waiting for it up to timeoutMs; 0 if none.
  unsigned long FindWindow(const std::string& title, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
      std::string out = Tool({kXdotool, "search", "--name", "^" + title + "$"});
      if (!out.empty()) return std::strtoul(out.c_str(), nullptr, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return 0;
  }

  // Position of a window's inside on the screen, also inside a window manager's frame,
  // and its size.
  bool Geometry(unsigned long window, int& x, int& y, int& w, int& h) {
    std::string out = Tool({kXwininfo, "-id", std::to_string(window)});
    auto value = [&](const char* key) {
      size_t p = out.find(std::string(key) + ":");
      return p == std::string::npos ? -1 : std::atoi(out.c_str() + p + std::strlen(key) + 1);
    };
    x = value("Absolute upper-left X");
    y = value("Absolute upper-left Y");
    w = value("Width");
    h = value("Height");
    return w > 0 && h > 0 && out.find("Map State: IsViewable") != std::string::npos;
  }

  Shot Screenshot(int x, int y, int w, int h) {
    Shot s;
    XImage* img = Lib().GetImage(dpy_, DefaultRootWindow(dpy_), x, y, static_cast<unsigned>(w),
                                 static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (img == nullptr) return s;
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    s.rgb.resize(static_cast<size_t>(w) * h);
    auto channel = [](unsigned long p, unsigned long mask) -> uint32_t {
      return mask == 0 ? 0 : static_cast<uint32_t>((p & mask) >> __builtin_ctzl(mask));
    };
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        unsigned long p = XGetPixel(img, i, j);
        s.rgb[static_cast<size_t>(j) * w + i] = channel(p, img->red_mask) << 16 |
                                                channel(p, img->green_mask) << 8 |
                                                channel(p, img->blue_mask);
      }
    XDestroyImage(img);
    return s;
  }

  // A request about a window that is gone meanwhile (one a killed program had) then fails
  // quietly instead of ending the process, as Xlib's own handler does.
  void IgnoreErrors() {
    Lib().SetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }

  // The server goes away at once, under whatever is connected to it. Our own connection is
  // left as it is (closing it would have Xlib end this process), where leak checkers see it.
  void Crash() {
    xvfb_.Kill();
    static auto* abandoned = new std::vector<Display*>;
    abandoned->push_back(dpy_);
    dpy_ = nullptr;
  }

  // Asks the window to close as a window manager does when its close box is clicked: a
  // WM_DELETE_WINDOW message of the WM_PROTOCOLS protocol.
  bool RequestClose(unsigned long window) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = Lib().InternAtom(dpy_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(Lib().InternAtom(dpy_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    Status ok = Lib().SendEvent(dpy_, window, False, NoEventMask, &e);
    Lib().Sync(dpy_, False);
    return ok != 0;
  }

 private:
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  Child xvfb_;
  Child wm_;
  std::unique_ptr<harness::TempDir> wmConfig_;
  std::string display_;
  std::string error_;
  Display* dpy_ = nullptr;
};

}  // namespace x11
