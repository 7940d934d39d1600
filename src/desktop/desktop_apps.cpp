#include "desktop/desktop_apps.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <memory>

#include "desktop/app_environment.h"
#include "desktop/startup_notify.h"

namespace {

template <typename T>
struct Unref {
  void operator()(T* p) const { g_object_unref(p); }
};
template <typename T>
using GPtr = std::unique_ptr<T, Unref<T>>;

std::string Str(const char* s) { return s ? s : ""; }

// A string GLib allocated, freed here.
std::string Owned(char* s) {
  std::string out = Str(s);
  g_free(s);
  return out;
}

std::vector<std::string> SplitList(const char* list) {
  std::vector<std::string> items;
  std::string item;
  for (const char* c = list; c && *c; ++c) {
    if (*c == ';') {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item.push_back(*c);
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

DesktopApp Describe(GDesktopAppInfo* info) {
  GAppInfo* app = G_APP_INFO(info);
  DesktopApp d;
  d.id = Str(g_app_info_get_id(app));
  d.name = Str(g_app_info_get_name(app));
  d.icon = Owned(g_desktop_app_info_get_string(info, "Icon"));
  d.file = Str(g_desktop_app_info_get_filename(info));
  d.categories = SplitList(g_desktop_app_info_get_categories(info));
  d.terminal = g_desktop_app_info_get_boolean(info, "Terminal");
  return d;
}

// GIO loads no entry that is Hidden (deleted) or whose TryExec or program is missing. One the
// menu does not list (NoDisplay, another desktop's) still starts from a button that names it.
GDesktopAppInfo* Entry(const std::string& id) { return g_desktop_app_info_new(id.c_str()); }

// What the child does before the application's program runs, given before the fork: the
// folder to go to (empty where GIO goes to the entry's own).
struct ChildSetup {
  std::string folder;
};

// In the child: a session of its own, so that the application lives on when the terminal of
// the chain closes or Ctrl+C reaches the chain; and the user's folder instead of the data
// folder, where the application's Save As would open among the chain's files.
void SetUpChild(gpointer data) {
  setsid();
  const auto* setup = static_cast<const ChildSetup*>(data);
  if (!setup->folder.empty() && chdir(setup->folder.c_str()) != 0 && chdir("/") != 0) _exit(127);
}

std::string ErrorText(GError* error) {
  std::string text = error ? Str(error->message) : "unknown error";
  if (error) g_error_free(error);
  return text;
}

bool IsFileCode(char c) { return c == 'f' || c == 'F' || c == 'u' || c == 'U'; }

// The Exec arguments with the field codes of a start without files expanded.
std::vector<std::string> ExpandFieldCodes(char** argv, const DesktopApp& app) {
  std::vector<std::string> out;
  for (char** a = argv; *a; ++a) {
    const std::string arg = *a;
    if (arg.size() == 2 && arg[0] == '%' && IsFileCode(arg[1])) continue;
    if (arg == "%i") {
      if (!app.icon.empty()) {
        out.push_back("--icon");
        out.push_back(app.icon);
      }
      continue;
    }
    std::string expanded;
    for (size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] != '%' || i + 1 == arg.size()) {
        expanded.push_back(arg[i]);
        continue;
      }
      const char code = arg[++i];
      if (code == '%') expanded.push_back('%');
      if (code == 'c') expanded += app.name;
      if (code == 'k') expanded += app.file;
      // Every other code (the file lists, the deprecated ones) stands for nothing here.
    }
    out.push_back(expanded);
  }
  return out;
}

// A word of a command line as GIO reads one: quoted for its shell-like parser, each "%" doubled
// so that none is taken for a field code.
std::string QuotedWord(const std::string& word) {
  const std::string quoted = Owned(g_shell_quote(word.c_str()));
  std::string out;
  for (char c : quoted) {
    out.push_back(c);
    if (c == '%') out.push_back('%');
  }
  return out;
}

// Starts the program of info beside the shell, in folder (where empty, the entry's own), with
// the user's environment and its output in the log under logName; "" when it started, else
// the reason it did not.
std::string Launch(GDesktopAppInfo* info, const std::string& folder, const std::string& logName) {
  GPtr<GAppLaunchContext> context(NewStartupNotifyContext());
  ChildSetup setup;
  setup.folder = folder;
  const std::string own = Owned(g_desktop_app_info_get_string(info, "Path"));
  const EnvironmentChanges env = UserEnvironmentFor(folder.empty() ? own : folder);
  for (const std::string& name : env.unset)
    g_app_launch_context_unsetenv(context.get(), name.c_str());
  for (const auto& [name, value] : env.set)
    g_app_launch_context_setenv(context.get(), name.c_str(), value.c_str());
  // Its output goes to the log, never to the chain's terminal; nothing of the terminal's
  // input reaches it. GLib's spawn closes every other descriptor in the child.
  const int log = OpenApplicationLog(logName);
  GSpawnFlags flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL);
  if (log < 0)
    flags =
        static_cast<GSpawnFlags>(flags | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  GError* error = nullptr;
  // GIO starts the program in a process of its own that this one never waits for (GLib's
  // spawn without a child watch leaves no process behind to be reaped).
  const bool started = g_desktop_app_info_launch_uris_as_manager_with_fds(
      info, nullptr, context.get(), flags, SetUpChild, &setup, nullptr, nullptr, -1, log, log,
      &error);
  if (log >= 0) close(log);
  return started ? "" : ErrorText(error);
}

// Set by the monitor's signal, which GIO gives only while this thread's main context is
// iterated: DesktopAppsChanged does that, so no thread or timer of ours waits for it.
bool appsChanged = true;

void OnAppsChanged(GAppInfoMonitor*, gpointer) { appsChanged = true; }

}  // namespace

bool DesktopAppsChanged() {
  // Made before the first reading of the entries, so that GIO watches their folders from then
  // on; a change after that reading is told at the next call.
  static GAppInfoMonitor* monitor = [] {
    GAppInfoMonitor* m = g_app_info_monitor_get();
    g_signal_connect(m, "changed", G_CALLBACK(OnAppsChanged), nullptr);
    return m;
  }();
  (void)monitor;
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  const bool changed = appsChanged;
  appsChanged = false;
  return changed;
}

std::vector<DesktopApp> ListDesktopApps() {
  std::vector<DesktopApp> apps;
  GList* all = g_app_info_get_all();
  for (GList* l = all; l; l = l->next) {
    GAppInfo* app = G_APP_INFO(l->data);
    if (G_IS_DESKTOP_APP_INFO(app) && g_app_info_should_show(app))
      apps.push_back(Describe(G_DESKTOP_APP_INFO(app)));
  }
  g_list_free_full(all, g_object_unref);
  return apps;
}

bool FindDesktopApp(const std::string& id, DesktopApp& app) {
  GPtr<GDesktopAppInfo> info(Entry(id));
  if (!info) return false;
  app = Describe(info.get());
  return true;
}

std::string LaunchDesktopApp(const std::string& id) {
  GPtr<GDesktopAppInfo> info(Entry(id));
  if (!info) return "The application " + id + " is no longer on the desktop.";
  const std::string own = Owned(g_desktop_app_info_get_string(info.get(), "Path"));
  return Launch(info.get(), own.empty() ? HomeFolder() : "",
                Str(g_app_info_get_name(G_APP_INFO(info.get()))) + " (" + id + ")");
}

std::string LaunchProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder, bool startupNotify) {
  // A command line that GIO takes apart into exactly these words again, its field codes
  // (which start with "%") standing for nothing.
  std::string commandLine = QuotedWord(program);
  for (const std::string& a : args) commandLine += " " + QuotedWord(a);
  const size_t slash = program.find_last_of('/');
  const std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
  GError* error = nullptr;
  GAppInfo* made = g_app_info_create_from_commandline(
      commandLine.c_str(), name.c_str(),
      startupNotify ? G_APP_INFO_CREATE_SUPPORTS_STARTUP_NOTIFICATION : G_APP_INFO_CREATE_NONE,
      &error);
  if (made == nullptr) return ErrorText(error);
  GPtr<GAppInfo> app(made);
  if (!G_IS_DESKTOP_APP_INFO(app.get())) return "It cannot be started on this system.";
  return Launch(G_DESKTOP_APP_INFO(app.get()), folder, name + " (" + program + ")");
}

bool DesktopAppCommand(const std::string& id, std::vector<std::string>& words, std::string& dir,
                       std::string& reason) {
  GPtr<GDesktopAppInfo> info(Entry(id));
  if (!info) {
    reason = "The application " + id + " is no longer on the desktop.";
    return false;
  }
  const DesktopApp app = Describe(info.get());
  const char* exec = g_app_info_get_commandline(G_APP_INFO(info.get()));
  int argc = 0;
  char** argv = nullptr;
  GError* error = nullptr;
  if (!exec || !g_shell_parse_argv(exec, &argc, &argv, &error)) {
    reason = "Its command cannot be read: " + ErrorText(error);
    return false;
  }
  words = ExpandFieldCodes(argv, app);
  g_strfreev(argv);
  if (words.empty()) {
    reason = "Its command is empty.";
    return false;
  }
  std::string program = Owned(g_find_program_in_path(words[0].c_str()));
  if (program.empty()) {
    reason = "The program " + words[0] + " is not found.";
    return false;
  }
  words[0] = program;
  dir = Owned(g_desktop_app_info_get_string(info.get(), "Path"));
  if (!dir.empty() && !g_file_test(dir.c_str(), G_FILE_TEST_IS_DIR)) {
    reason = "The folder " + dir + " does not exist.";
    return false;
  }
  return true;
}
