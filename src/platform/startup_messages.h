#pragma once
// Startup notification on X11: a desktop whose task bar or window manager follows the
// freedesktop startup-notification messages shows that an application the shell started is
// on its way, and the application's first window gets the focus the user's click asked for.
// The messages go to the X display of the shell's window.

#include <string>

struct SDL_Window;

// The window whose X display the messages go to while it is open; null when it closes. Another
// window system (Wayland) or none (the input script) sends nothing.
void StartupNotifyOnWindow(SDL_Window* window);

// What the announcement of a start tells of the application.
struct StartupAnnouncement {
  std::string host;  // this machine's name, part of the id
  std::string name;
  std::string bin;  // the program's file name; empty when it is not known
  // Started from a desktop entry: the message also names the entry's icon, window class and
  // file, and the desktop (workspace) the user looks at.
  bool fromEntry = false;
  std::string icon, wmClass, applicationId;
};
// Announces the start on the window's display: the id the program is to find in
// DESKTOP_STARTUP_ID, or empty when no display takes the messages.
std::string AnnounceStartup(const StartupAnnouncement& start);
// The program did not start: whoever shows the start in progress stops showing it.
void CancelStartup(const std::string& id);
