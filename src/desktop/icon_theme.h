#pragma once
// Finding an icon's file by the freedesktop icon theme rules: the user's theme and the themes
// it inherits, then hicolor, then loose icons in the base folders ($HOME/.icons, the icons
// folders of XDG_DATA_HOME and XDG_DATA_DIRS, /usr/share/pixmaps). Only PNG and SVG files are
// taken, the two kinds the shell can paint.

#include <cstddef>
#include <string>

// The host path of the icon's file for a size in pixels, or "" when there is none. An icon
// given as an absolute path is that file when it exists.
std::string FindIconFile(const std::string& icon, int size);
// Up to maxBytes of a host file; "" when it cannot be read.
std::string ReadHostText(const std::string& hostPath, size_t maxBytes);
// What tells one state of a host file from another (its identity, size and time of the last
// change); "" when it does not exist.
std::string HostFileStamp(const std::string& hostPath);
