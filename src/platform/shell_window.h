#pragma once
// The shell's window tells which data folder its chain runs on, so that a second start on
// that folder can bring the window to the front instead of saying only that the folder is in
// use. The mark is an X property of the window; Xlib is loaded only where it is used.

#include <string>

// The window's class (both parts of WM_CLASS), the StartupWMClass of the desktop entry.
constexpr const char kWindowClass[] = "zorplex1";

// The window property that holds the mark.
constexpr const char kShellFolderProperty[] = "_ZORPLEX_DATA_FOLDER";

// The mark of a folder: the running system's boot id, the folder's device and inode, which
// name it whatever path leads there. Empty when the folder cannot be examined.
std::string ShellFolderMark(const std::string& hostPath);

// On the X display that DISPLAY names, finds the window manager's client window marked with
// the folder's mark, asks the window manager to make it the active window (as a pager does)
// and waits a moment until it says it has. False when there is no such display, window or
// window manager, or the window did not become active.
bool RaiseShellWindow(const std::string& hostPath);
