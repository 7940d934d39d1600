#include "desktop/graphical_programs.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <vector>

#include "platform/elf_libraries.h"

namespace {

// The beginnings of the names of the libraries that only a program with a window links.
constexpr const char* kDisplayLibraries[] = {
    "libX11.so",      "libxcb.so",     "libwayland-client.so", "libgtk-",
    "libgdk-",        "libQt5Gui.so",  "libQt6Gui.so",         "libQtGui.so",
    "libSDL2-2.0.so", "libSDL-1.2.so", "libSDL3.so",
};

bool LinksDisplay(const std::string& hostPath) {
  std::vector<std::string> needed;
  if (!NeededLibraries(hostPath, needed)) return false;
  for (const std::string& library : needed)
    for (const char* prefix : kDisplayLibraries)
      if (library.rfind(prefix, 0) == 0) return true;
  return false;
}

bool SameFile(const struct stat& a, const std::string& path) {
  struct stat b;
  return stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsFieldCode(const char* word) { return word[0] == '%' && word[1] != '\0' && word[2] == '\0'; }

// Whether the entry's Exec line runs the program and nothing else: a line that gives it
// more (an "sh -c" or "env" before the real program) tells nothing of the program itself.
bool RunsOnly(GAppInfo* app, const struct stat& program) {
  const char* exec = g_app_info_get_commandline(app);
  int argc = 0;
  char** argv = nullptr;
  if (exec == nullptr || !g_shell_parse_argv(exec, &argc, &argv, nullptr)) return false;
  int words = 0;
  for (char** a = argv; *a != nullptr; ++a) words += IsFieldCode(*a) ? 0 : 1;
  bool runs = false;
  if (words == 1 && !IsFieldCode(argv[0])) {
    char* found = g_find_program_in_path(argv[0]);
    runs = found != nullptr && SameFile(program, found);
    g_free(found);
  }
  g_strfreev(argv);
  return runs;
}

}  // namespace

ProgramKind ClassifyProgram(const std::string& hostPath) {
  ProgramKind kind;
  struct stat program;
  if (stat(hostPath.c_str(), &program) != 0 || !S_ISREG(program.st_mode)) return kind;
  bool entry = false, terminal = false, notify = false;
  GList* all = g_app_info_get_all();
  for (GList* l = all; l != nullptr; l = l->next) {
    if (!G_IS_DESKTOP_APP_INFO(l->data)) continue;
    GDesktopAppInfo* info = G_DESKTOP_APP_INFO(l->data);
    if (!RunsOnly(G_APP_INFO(info), program)) continue;
    entry = true;
    terminal = terminal || g_desktop_app_info_get_boolean(info, "Terminal");
    notify = notify || g_desktop_app_info_get_boolean(info, "StartupNotify");
  }
  g_list_free_full(all, g_object_unref);
  if (terminal) return kind;
  kind.graphical = entry || LinksDisplay(hostPath);
  kind.startupNotify = entry && notify;
  return kind;
}
