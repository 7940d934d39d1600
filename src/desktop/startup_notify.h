#pragma once
// Startup notification for the applications started through GIO: the launch context asks
// for an id and announces the start (platform/startup_messages.h sends the messages).

typedef struct _GAppLaunchContext GAppLaunchContext;

// A new launch context for GIO's launch: for an entry that asks for startup notification it
// announces the start on the X display and gives the program its DESKTOP_STARTUP_ID. The
// caller unrefs it.
GAppLaunchContext* NewStartupNotifyContext();
