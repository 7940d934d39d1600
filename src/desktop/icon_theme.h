#pragma once
// Finding an icon's file by the freedesktop icon theme rules: the user's theme and the themes
// it inherits, then hicolor, then loose icons in the base folders ($HOME/.icons, the icons
// folders of XDG_DATA_HOME and XDG_DATA_DIRS, /usr/share/pixmaps). Only PNG and SVG files are
// taken, the two kinds the shell can paint.

#include <cstddef>
#include <string>
#include <vector>

// One folder of an icon theme, as the theme's index describes it.
struct IconThemeDir {
  enum class Type { Fixed, Scalable, Threshold };
  std::string name;
  int size = 0, minSize = 0, maxSize = 0, threshold = 2;
  Type type = Type::Threshold;
};

// What a theme's index.theme says: its folders of icons drawn at scale 1, in the order it
// lists them, and the themes it inherits.
struct IconThemeIndex {
  std::vector<IconThemeDir> dirs;
  std::vector<std::string> inherits;
};

// Reads the text of an index.theme; false when it is no key file at all.
bool ParseIconThemeIndex(const std::string& text, IconThemeIndex& index);

// The host path of the icon's file for a size in pixels, or "" when there is none. An icon
// given as an absolute path is that file when it exists.
std::string FindIconFile(const std::string& icon, int size);
// What tells one state of a host file from another (its identity, size and time of the last
// change); "" when it does not exist.
std::string HostFileStamp(const std::string& hostPath);
