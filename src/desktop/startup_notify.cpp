#include "desktop/startup_notify.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <string>

#include "platform/startup_messages.h"

namespace {

std::string Str(const char* s) { return s ? s : ""; }

char* StartupId(GAppLaunchContext*, GAppInfo* app, GList*) {
  StartupAnnouncement start;
  start.host = Str(g_get_host_name());
  start.name = Str(g_app_info_get_name(app));
  const std::string exe = Str(g_app_info_get_executable(app));
  if (!exe.empty()) {
    char* bin = g_path_get_basename(exe.c_str());
    start.bin = bin;
    g_free(bin);
  }
  if (G_IS_DESKTOP_APP_INFO(app)) {
    GDesktopAppInfo* info = G_DESKTOP_APP_INFO(app);
    start.fromEntry = true;
    char* icon = g_desktop_app_info_get_string(info, "Icon");
    start.icon = Str(icon);
    g_free(icon);
    start.wmClass = Str(g_desktop_app_info_get_startup_wm_class(info));
    start.applicationId = Str(g_desktop_app_info_get_filename(info));
  }
  const std::string id = AnnounceStartup(start);
  return id.empty() ? nullptr : g_strdup(id.c_str());
}

// The program did not start: whoever shows the start in progress stops showing it.
void LaunchFailed(GAppLaunchContext*, const char* id) {
  if (id != nullptr) CancelStartup(id);
}

}  // namespace

// GIO asks the context for the id (only for an entry with StartupNotify=true) and puts it in
// the started program's environment as DESKTOP_STARTUP_ID.
struct ZorplexLaunchContext {
  GAppLaunchContext parent;
};
struct ZorplexLaunchContextClass {
  GAppLaunchContextClass parent_class;
};

G_DEFINE_TYPE(ZorplexLaunchContext, zorplex_launch_context, G_TYPE_APP_LAUNCH_CONTEXT)

static void zorplex_launch_context_init(ZorplexLaunchContext*) {}

static void zorplex_launch_context_class_init(ZorplexLaunchContextClass* klass) {
  GAppLaunchContextClass* base = G_APP_LAUNCH_CONTEXT_CLASS(klass);
  base->get_startup_notify_id = StartupId;
  base->launch_failed = LaunchFailed;
}

GAppLaunchContext* NewStartupNotifyContext() {
  return G_APP_LAUNCH_CONTEXT(g_object_new(zorplex_launch_context_get_type(), nullptr));
}
