#pragma once
// The desktop module: the desktop's applications, the icon theme and the icons, which need
// GIO, GLib and librsvg, built as a library of its own (zorplex-desktop.so) that the shell
// loads the first time it needs one of them. A run that shows no application loads none of
// those libraries. Both sides are built from the same sources at the same time; the size
// and version of the table tell a module of another build from this one.

#include <cstddef>
#include <string>
#include <vector>

#include "desktop/desktop_apps.h"
#include "desktop/graphical_programs.h"
#include "desktop/icon_raster.h"

// What the module does, as desktop_apps.h, graphical_programs.h, icon_theme.h and
// icon_raster.h describe it.
struct DesktopModule {
  size_t size;
  int version;
  std::vector<DesktopApp> (*listApps)();
  bool (*appsChanged)();
  bool (*findApp)(const std::string& id, DesktopApp& app);
  std::string (*launchApp)(const std::string& id);
  std::string (*launchProgram)(const std::string& program, const std::vector<std::string>& args,
                               const std::string& folder, bool startupNotify);
  ProgramKind (*classifyProgram)(const std::string& hostPath);
  bool (*appCommand)(const std::string& id, std::vector<std::string>& words, std::string& dir,
                     std::string& reason);
  std::string (*findIconFile)(const std::string& icon, int size);
  std::string (*hostFileStamp)(const std::string& hostPath);
  bool (*rasterIcon)(const std::string& hostPath, int maxWidth, int maxHeight, int faceColour,
                     IconPicture& picture, std::string& reason);
};

constexpr int kDesktopModuleVersion = 2;
constexpr const char* kDesktopModuleFile = "zorplex-desktop.so";
constexpr const char* kDesktopModuleEntry = "zorplex_desktop_module";

// The module's one exported symbol: its table.
extern "C" const DesktopModule* zorplex_desktop_module();
