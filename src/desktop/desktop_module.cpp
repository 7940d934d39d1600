/*
 * Fills one constant table with the addresses of the module's operations, in the order
 * DesktopModule declares them, and returns that same table at each call.
 */
#include "desktop/desktop_module.h"

#include "desktop/icon_theme.h"

extern "C" __attribute__((visibility("default"))) const DesktopModule* zorplex_desktop_module() {
  static const DesktopModule module = {
      sizeof(DesktopModule), kDesktopModuleVersion, ListDesktopApps, DesktopAppsChanged,
      FindDesktopApp,        LaunchDesktopApp,      LaunchProgram,   ClassifyProgram,
      DesktopAppCommand,     FindIconFile,          HostFileStamp,   RasterIcon};
  return &module;
}
