#pragma once
// Startup notification on X11: a desktop whose task bar or window manager follows the
// freedesktop startup-notification messages shows that an application the shell started is
// on its way, and the application's first window gets the focus the user's click asked for.

struct SDL_Window;
typedef struct _GAppLaunchContext GAppLaunchContext;

// The window whose X display the messages go to while it is open; null when it closes. Another
// window system (Wayland) or none (the input script) sends nothing.
void StartupNotifyOnWindow(SDL_Window* window);

// A new launch context for GIO's launch: for an entry that asks for startup notification it
// announces the start on the X display and gives the program its DESKTOP_STARTUP_ID. The
// caller unrefs it.
GAppLaunchContext* NewStartupNotifyContext();
