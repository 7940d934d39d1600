#pragma once
// The desktop's applications: the entries a desktop menu shows, read, localized and started
// through GIO's desktop entry support, from XDG_DATA_HOME and XDG_DATA_DIRS.

#include <string>
#include <vector>

struct DesktopApp {
  std::string id;    // the desktop file id, such as "org.example.Editor.desktop"
  std::string name;  // the Name for the user's language, in UTF-8
  std::string icon;  // the Icon key: a theme icon name or an absolute file path; may be empty
  std::string file;  // the host path of the desktop file
  std::vector<std::string> categories;
  bool terminal = false;
};

// The entries a desktop menu would show (NoDisplay, Hidden, OnlyShowIn and NotShowIn against
// XDG_CURRENT_DESKTOP and TryExec honoured), in no particular order.
std::vector<DesktopApp> ListDesktopApps();
// Whether the entries may differ from what the last ListDesktopApps read: true at the first
// call, and then once after GIO's monitor of the applications folders said they changed. A
// change is taken in when this asks (GIO's signal waits for it), never between two calls.
bool DesktopAppsChanged();
// The entry with that id as it is now, listed or not; false when there is none (or it is
// Hidden, or its program is missing).
bool FindDesktopApp(const std::string& id, DesktopApp& app);
// Starts the entry's program on its own, with no files, and returns at once: "" when it
// started, else the reason it did not.
std::string LaunchDesktopApp(const std::string& id);
// Starts a program that is no desktop entry beside the shell, as an entry's is started: the
// program (a host path) with exactly these arguments, in folder, with the user's environment
// and its output in the log; startup notification is announced when startupNotify. "" when
// it started, else the reason it did not.
std::string LaunchProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder, bool startupNotify);
// The entry's program and its arguments for a start without files, field codes expanded, the
// program found on PATH (its host path); false with the reason when it cannot be started.
// dir is the entry's working folder (host path), empty when it names none.
bool DesktopAppCommand(const std::string& id, std::vector<std::string>& words, std::string& dir,
                       std::string& reason);
