#include "platform/display.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

namespace {

// In the order SDL itself prefers them. KMSDRM is left out: it shows no window, it cannot
// take the screen from a desktop's terminal, and on a text console it reads the input
// devices directly, which an ordinary user may not, so the shell could show but not be used.
constexpr const char* kVisibleDrivers[] = {"x11", "wayland"};

bool IsSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

bool Visible(const std::string& name) {
  for (const char* d : kVisibleDrivers)
    if (SDL_strcasecmp(d, name.c_str()) == 0) return true;
  return false;
}

std::vector<std::string> DriversToTry() {
  std::vector<std::string> drivers;
  if (const char* wanted = std::getenv("SDL_VIDEODRIVER"); wanted != nullptr && *wanted != '\0') {
    std::string list = wanted;
    size_t start = 0;
    while (start <= list.size()) {
      size_t comma = list.find(',', start);
      if (comma == std::string::npos) comma = list.size();
      std::string name = list.substr(start, comma - start);
      if (Visible(name)) drivers.push_back(name);
      start = comma + 1;
    }
  } else {
    drivers.assign(std::begin(kVisibleDrivers), std::end(kVisibleDrivers));
  }
  // Without either variable there is no Wayland socket to find, and the Wayland library
  // would say so on the terminal before giving up.
  if (!IsSet("WAYLAND_DISPLAY") && !IsSet("XDG_RUNTIME_DIR"))
    std::erase_if(drivers,
                  [](const std::string& d) { return SDL_strcasecmp(d.c_str(), "wayland") == 0; });
  return drivers;
}

}  // namespace

// SDL opens a D-Bus connection with its video and keeps it, and what the D-Bus library holds
// for it, to the end of the process. A build with the leak checker is told so; elsewhere
// nothing calls this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

bool StartVideo() {
  for (const std::string& driver : DriversToTry()) {
    // Overrides SDL_VIDEODRIVER, which SDL would otherwise take as it stands.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

void StopVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

bool DisplayCanBeOpened() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!StartVideo()) return false;
  StopVideo();
  return true;
}
