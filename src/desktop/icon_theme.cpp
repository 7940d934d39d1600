/*
 * Turns an icon name and a pixel size into the path of a PNG or SVG file by searching theme
 * folders on disk. FindIconFile tries the user's theme and its parents, then hicolor, then files
 * lying directly in the base folders. Base folders, parsed indexes, theme folders and the user's
 * theme name are read once and kept in function-local statics, so a theme installed or chosen
 * later is not noticed during the run; icon files are checked anew at each lookup. The cache maps
 * are filled without a lock, so lookups must not overlap across threads.
 */
#include "desktop/icon_theme.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

using DirType = IconThemeDir::Type;
using ThemeDir = IconThemeDir;

// dirs and inherits keep the order of the index, which decides between equally good folders and
// which parent is asked first.
struct Theme {
  std::string name;
  std::vector<ThemeDir> dirs;
  std::vector<std::string> inherits;
};

// Tried in this order in each folder, so a PNG wins over an SVG of the same name beside it.
const char* const kExtensions[] = {".png", ".svg"};

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The order is the precedence: the user's folders come first, so an index or icon there is found
// before the system's.
const std::vector<std::string>& BaseDirs() {
  static const std::vector<std::string> dirs = [] {
    std::vector<std::string> d = {std::string(g_get_home_dir()) + "/.icons",
                                  std::string(g_get_user_data_dir()) + "/icons"};
    for (const gchar* const* s = g_get_system_data_dirs(); *s; ++s)
      d.push_back(std::string(*s) + "/icons");
    d.push_back("/usr/share/pixmaps");
    return d;
  }();
  return dirs;
}

// GLib returns 0 for a missing or malformed number, so the error, not the value, decides whether
// the fallback is used.
int IntKey(GKeyFile* kf, const char* group, const char* key, int fallback) {
  GError* error = nullptr;
  int v = g_key_file_get_integer(kf, group, key, &error);
  if (error) {
    g_error_free(error);
    return fallback;
  }
  return v;
}

std::string StringKey(GKeyFile* kf, const char* group, const char* key) {
  gchar* v = g_key_file_get_string(kf, group, key, nullptr);
  std::string s = v ? v : "";
  g_free(v);
  return s;
}

// Splits at the separator set on the key file, which must therefore be set before this is called.
// A missing key gives an empty list, and empty items are dropped: "a,,b" gives a and b.
std::vector<std::string> ListKey(GKeyFile* kf, const char* group, const char* key) {
  std::vector<std::string> items;
  gsize n = 0;
  gchar** list = g_key_file_get_string_list(kf, group, key, &n, nullptr);
  for (gsize i = 0; list && i < n; ++i)
    if (list[i][0] != '\0') items.push_back(list[i]);
  g_strfreev(list);
  return items;
}

// The whole of a theme's index; false where it is no regular file, which is never waited on.
bool ReadIndex(const std::string& path, std::string& text) {
  // O_NONBLOCK keeps open from waiting on a FIFO without a writer; the type is then checked on the
  // descriptor, so it is that of the very file read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buf[16384];
  for (ssize_t n; ok && (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n > 0) text.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return ok;
}

// The theme's index, from the first base folder that has one; a theme without an index has
// no folders.
Theme LoadTheme(const std::string& name) {
  Theme theme;
  theme.name = name;
  for (const std::string& base : BaseDirs()) {
    std::string text;
    IconThemeIndex index;
    // A base whose index is missing or does not parse is passed over for the next. text and index
    // are fresh in each round, so a partial read leaves nothing behind.
    if (!ReadIndex(base + "/" + name + "/index.theme", text) || !ParseIconThemeIndex(text, index))
      continue;
    theme.dirs = std::move(index.dirs);
    theme.inherits = std::move(index.inherits);
    break;
  }
  return theme;
}

// Returns a reference that stays valid while others are added, since a map does not move its
// elements; LookupWithParents relies on this when its recursion loads the parents.
const Theme& CachedTheme(const std::string& name) {
  static std::map<std::string, Theme> themes;
  auto it = themes.find(name);
  if (it == themes.end()) it = themes.emplace(name, LoadTheme(name)).first;
  return it->second;
}

bool MatchesSize(const ThemeDir& d, int size) {
  switch (d.type) {
    case DirType::Fixed:
      return d.size == size;
    case DirType::Scalable:
      return d.minSize <= size && size <= d.maxSize;
    case DirType::Threshold:
      return d.size - d.threshold <= size && size <= d.size + d.threshold;
  }
  return false;
}

// How many pixels the size lies outside what the folder covers, 0 where MatchesSize holds. A
// Threshold folder of size 48 and threshold 2 covers 46 to 50, so 40 is 6 away and 56 is 6 away
// too.
int SizeDistance(const ThemeDir& d, int size) {
  switch (d.type) {
    case DirType::Fixed:
      return std::abs(d.size - size);
    case DirType::Scalable:
      return size < d.minSize ? d.minSize - size : size > d.maxSize ? size - d.maxSize : 0;
    case DirType::Threshold:
      return size < d.size - d.threshold   ? d.size - d.threshold - size
             : size > d.size + d.threshold ? size - d.size - d.threshold
                                           : 0;
  }
  return INT_MAX;
}

// The folders of the theme that exist, in each base folder, found once.
const std::vector<std::string>& ThemeRoots(const std::string& theme) {
  static std::map<std::string, std::vector<std::string>> roots;
  auto it = roots.find(theme);
  if (it != roots.end()) return it->second;
  std::vector<std::string> found;
  for (const std::string& base : BaseDirs())
    if (IsDir(base + "/" + theme)) found.push_back(base + "/" + theme);
  return roots.emplace(theme, found).first->second;
}

// Returns the first file in a folder that matches the size, else the one at the smallest distance.
// The index comes from one base folder, but the theme's icons may be spread over several, so each
// root is tried.
std::string LookupInTheme(const Theme& theme, const std::string& icon, int size) {
  const std::vector<std::string>& roots = ThemeRoots(theme.name);
  if (roots.empty()) return "";
  std::string closest;
  int best = INT_MAX;
  for (const ThemeDir& d : theme.dirs) {
    const bool matches = MatchesSize(d, size);
    const int distance = SizeDistance(d, size);
    // Spares the file checks where the folder cannot improve the result. For size 24 and Fixed
    // folders 16, 32 and 48, an icon found in 16 has distance 8, so 32 (also 8) and 48 (24) are
    // skipped.
    if (!matches && distance >= best) continue;
    for (const std::string& root : roots)
      for (const char* ext : kExtensions) {
        const std::string path = root + "/" + d.name + "/" + icon + ext;
        if (!IsFile(path)) continue;
        if (matches) return path;
        if (distance < best) {
          best = distance;
          closest = path;
        }
      }
  }
  return closest;
}

// Depth first, in the order of Inherits; an inexact size in a theme wins over an exact one in its
// parent. seen lets each theme be searched once, which also ends the recursion when themes inherit
// each other.
std::string LookupWithParents(const std::string& name, const std::string& icon, int size,
                              std::vector<std::string>& seen) {
  for (const std::string& s : seen)
    if (s == name) return "";
  seen.push_back(name);
  const Theme& theme = CachedTheme(name);
  std::string path = LookupInTheme(theme, icon, size);
  if (!path.empty()) return path;
  for (const std::string& parent : theme.inherits) {
    path = LookupWithParents(parent, icon, size, seen);
    if (!path.empty()) return path;
  }
  return "";
}

// The theme the user chose in the toolkit's or the desktop's settings, else the toolkit's own.
std::string UserTheme() {
  std::vector<std::string> dirs = {g_get_user_config_dir()};
  for (const gchar* const* s = g_get_system_config_dirs(); *s; ++s) dirs.push_back(*s);
  for (const std::string& dir : dirs) {
    std::unique_ptr<GKeyFile, void (*)(GKeyFile*)> kf(g_key_file_new(), g_key_file_free);
    const std::string ini = dir + "/gtk-3.0/settings.ini";
    // A settings file that is absent, unreadable or names no theme passes the question on to the
    // next folder, the user's own being first.
    if (!g_key_file_load_from_file(kf.get(), ini.c_str(), G_KEY_FILE_NONE, nullptr)) continue;
    std::string name = StringKey(kf.get(), "Settings", "gtk-icon-theme-name");
    if (!name.empty()) return name;
  }
  // GNOME keeps the choice in its settings; read only where their schema is installed, since
  // GSettings stops the program on a schema it does not know.
  if (GSettingsSchemaSource* source = g_settings_schema_source_get_default()) {
    if (GSettingsSchema* schema =
            g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE)) {
      std::string name;
      // GSettings also stops the program on a key its schema lacks, so the key is checked before
      // it is read.
      if (g_settings_schema_has_key(schema, "icon-theme")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        gchar* value = g_settings_get_string(settings, "icon-theme");
        name = value ? value : "";
        g_free(value);
        g_object_unref(settings);
      }
      g_settings_schema_unref(schema);
      if (!name.empty()) return name;
    }
  }
  // With nothing chosen, GTK programs show the Adwaita theme; so do we where it is installed.
  return "Adwaita";
}

}  // namespace

// False only when the text is no key file, and then index is untouched. A key file without the
// expected group still gives true, with empty lists.
bool ParseIconThemeIndex(const std::string& text, IconThemeIndex& index) {
  std::unique_ptr<GKeyFile, void (*)(GKeyFile*)> kf(g_key_file_new(), g_key_file_free);
  if (!g_key_file_load_from_data(kf.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr))
    return false;
  // The lists of a theme's index are separated by commas.
  g_key_file_set_list_separator(kf.get(), ',');
  index.inherits = ListKey(kf.get(), "Icon Theme", "Inherits");
  index.dirs.clear();
  for (const std::string& dir : ListKey(kf.get(), "Icon Theme", "Directories")) {
    const char* g = dir.c_str();
    // A folder listed without a group of its own has no size to compare, and sizes here are
    // unscaled pixels, so folders for another scale are left out.
    if (!g_key_file_has_group(kf.get(), g) || IntKey(kf.get(), g, "Scale", 1) != 1) continue;
    ThemeDir d;
    d.name = dir;
    d.size = IntKey(kf.get(), g, "Size", 0);
    // Size is read first because both bounds fall back to it: a Scalable folder with Size 48 and
    // no bounds matches 48 alone.
    d.minSize = IntKey(kf.get(), g, "MinSize", d.size);
    d.maxSize = IntKey(kf.get(), g, "MaxSize", d.size);
    d.threshold = IntKey(kf.get(), g, "Threshold", 2);
    const std::string type = StringKey(kf.get(), g, "Type");
    // A missing or unknown Type counts as Threshold, so a folder giving only Size 22 accepts 20 to
    // 24.
    d.type = type == "Fixed"      ? DirType::Fixed
             : type == "Scalable" ? DirType::Scalable
                                  : DirType::Threshold;
    index.dirs.push_back(d);
  }
  return true;
}

// An absolute path is returned as it stands if it is a regular file, whatever the size asked for;
// "" means nothing was found.
std::string FindIconFile(const std::string& icon, int size) {
  if (icon.empty()) return "";
  if (icon[0] == '/') return IsFile(icon) ? icon : "";
  // Some entries name their icon with its extension.
  std::string name = icon;
  // The lookups append an extension themselves, so "edit.png" would otherwise be sought as
  // "edit.png.png". A name that is nothing but an extension is kept, as the length must exceed 4.
  for (const char* ext : {".png", ".svg", ".xpm"})
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0) name.resize(name.size() - 4);
  if (name.find('/') != std::string::npos) return "";
  static const std::string userTheme = UserTheme();
  // Shared by both walks: when the user's theme already led to hicolor, the second walk returns at
  // once.
  std::vector<std::string> seen;
  std::string path;
  if (!userTheme.empty()) path = LookupWithParents(userTheme, name, size, seen);
  if (path.empty()) path = LookupWithParents("hicolor", name, size, seen);
  if (!path.empty()) return path;
  // Last resort for icons outside any theme, where the size plays no part.
  for (const std::string& base : BaseDirs())
    for (const char* ext : kExtensions)
      if (IsFile(base + "/" + name + ext)) return base + "/" + name + ext;
  return "";
}

// Identifies the file's present content by device, inode, size and modification time; "" when it
// cannot be examined. Compare stamps for equality only: the nanoseconds are not padded, so ".25"
// means 25 ns.
std::string HostFileStamp(const std::string& hostPath) {
  struct stat st;
  if (hostPath.empty() || stat(hostPath.c_str(), &st) != 0) return "";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}
