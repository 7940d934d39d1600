#pragma once
// A desktop made for a test: XDG data folders with desktop entries and an icon theme, and the
// environment that makes a program see only them.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace desktop_fixture {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};
// A PNG with an alpha channel, each pixel from the function.
void WriteRgbaPng(const std::string& path, int width, int height,
                  const std::function<Rgba(int x, int y)>& pixel);
// A PNG of one colour all over.
void WriteSolidPng(const std::string& path, int width, int height, Rgba colour);

class Desktop {
 public:
  // Makes the folders under root: data (XDG_DATA_HOME), dirs (the one folder of
  // XDG_DATA_DIRS), config, and the hicolor theme's index in dirs.
  explicit Desktop(const std::string& root);
  // Writes a desktop entry "[Desktop Entry]\nType=Application\n" + body under the user's
  // applications folder, or under the system one.
  void Entry(const std::string& id, const std::string& body, bool system = false) const;
  // The path of an icon of the hicolor theme in the system folder, e.g. Icon("22x22/apps",
  // "editor", ".png"); its folder is made.
  std::string Icon(const std::string& dir, const std::string& name, const std::string& ext) const;
  std::string EntryPath(const std::string& id, bool system = false) const;
  // The environment entries of a run that sees only this desktop.
  std::vector<std::string> Env() const;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// A program for desktop entries that tells how it was started. Run with a name, it writes
// "out NAME" to its standard output and "err NAME" to its standard error, then its process
// number to DIR/NAME.pid, and then becomes /bin/sleep (the same process, with what it was
// given) until it is ended. Returns its path.
std::string WriteProbe(const std::string& dir);

// A started probe as it waits: what its process holds. Ending it is left to the destructor.
struct Probe {
  pid_t pid = 0;
  std::map<std::string, std::string> env;
  std::string cwd;
  std::map<int, std::string> fds;  // each open descriptor and what it leads to
  Probe() = default;
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  ~Probe();
};
// Waits up to timeoutMs for the probe of that name started from dir to wait; false when it
// does not.
bool WaitForProbe(const std::string& dir, const std::string& name, int timeoutMs, Probe& probe);

}  // namespace desktop_fixture
