/*
 * Builds a small desktop beneath one root folder, with application entries, an icon theme and
 * pictures, and a script that reports how it was launched. The folders the Desktop constructor
 * makes are the ones EntryPath and Icon build paths in and Env names in its variables, so a
 * renamed folder must change in all of them. WriteProbe and WaitForProbe likewise share the name
 * of the pid file, through which the waiter finds the launched process and reads its environment,
 * folder and descriptors from /proc.
 */
#include "support/desktop_fixture.h"

#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/harness.h"

namespace fs = std::filesystem;

namespace desktop_fixture {

void WriteRgbaPng(const std::string& path, int width, int height,
                  const std::function<Rgba(int x, int y)>& pixel) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgba p = pixel(x, y);
      // Rows follow each other without padding, four bytes a pixel: in a picture 10 wide, pixel
      // (2, 1) starts at byte (1 * 10 + 2) * 4 = 48.
      uint8_t* q = &bytes[(static_cast<size_t>(y) * width + x) * 4];
      q[0] = p.r;
      q[1] = p.g;
      q[2] = p.b;
      q[3] = p.a;
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  fs::create_directories(fs::path(path).parent_path());
  // The row stride of 0 lets libpng work it out from the width and format, which fits the unpadded
  // rows above.
  if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr))
    throw std::runtime_error("cannot write " + path);
}

void WriteSolidPng(const std::string& path, int width, int height, Rgba colour) {
  WriteRgbaPng(path, width, height, [colour](int, int) { return colour; });
}

Desktop::Desktop(const std::string& root) : root_(root) {
  for (const char* d : {"data/applications", "dirs/applications", "config", "config-dirs", "home"})
    fs::create_directories(root_ + "/" + d);
  fs::create_directories(root_ + "/dirs/icons/hicolor");
  harness::WriteFile(root_ + "/dirs/icons/hicolor/index.theme",
                     "[Icon Theme]\nName=Hicolor\n"
                     "Directories=16x16/apps,22x22/apps,48x48/apps,scalable/apps,"
                     "22x22/categories\n\n"
                     "[16x16/apps]\nSize=16\nType=Threshold\n\n"
                     "[22x22/apps]\nSize=22\nType=Threshold\n\n"
                     "[48x48/apps]\nSize=48\nType=Threshold\n\n"
                     "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n\n"
                     "[22x22/categories]\nSize=22\nType=Threshold\n");
}

std::string Desktop::EntryPath(const std::string& id, bool system) const {
  return root_ + (system ? "/dirs/applications/" : "/data/applications/") + id;
}

// The body follows the group header directly, so its keys belong to that group until it opens
// another.
void Desktop::Entry(const std::string& id, const std::string& body, bool system) const {
  harness::WriteFile(EntryPath(id, system), "[Desktop Entry]\nType=Application\n" + body);
}

// Makes only the folder; the caller writes the picture at the returned path. A dir such as
// "48x48/apps" has to be listed in index.theme for a theme lookup to search it.
std::string Desktop::Icon(const std::string& dir, const std::string& name,
                          const std::string& ext) const {
  const std::string folder = root_ + "/dirs/icons/hicolor/" + dir;
  fs::create_directories(folder);
  return folder + "/" + name + ext;
}

std::vector<std::string> Desktop::Env() const {
  return {"XDG_DATA_HOME=" + root_ + "/data",
          "XDG_DATA_DIRS=" + root_ + "/dirs",
          "XDG_CONFIG_HOME=" + root_ + "/config",
          "XDG_CONFIG_DIRS=" + root_ + "/config-dirs",
          "HOME=" + root_ + "/home",
          "XDG_CURRENT_DESKTOP=TestDesk",
          "LANGUAGE=de",
          "LC_ALL=de_DE.UTF-8",
          "DBUS_SESSION_BUS_ADDRESS=",
          "DISPLAY=",
          "WAYLAND_DISPLAY="};
}

std::string WriteProbe(const std::string& dir) {
  // $1 stays for the shell to expand, so the argument "a" gives a.pid in dir. The final exec keeps
  // the process number, so the written $$ is also that of sleep.
  const std::string path = dir + "/probe", pid = "\"" + dir + "/$1.pid\"";
  // The number appears whole: written beside, then renamed.
  harness::WriteFile(path, "#!/bin/sh\necho \"out $1\"\necho \"err $1\" >&2\necho $$ > " + pid +
                               ".new\nmv " + pid + ".new " + pid + "\nexec /bin/sleep 30\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

Probe::~Probe() {
  // kill with 0 would signal the test's own process group, hence the check.
  if (pid > 0) kill(pid, SIGKILL);
}

// On a timeout the result is false, but a pid already read stays in probe, so its destructor still
// ends the process.
bool WaitForProbe(const std::string& dir, const std::string& name, int timeoutMs, Probe& probe) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // /proc shows the resolved path of an executable, so a linked /bin must be resolved before
  // comparing.
  const std::string sleep = fs::canonical("/bin/sleep").string();
  std::error_code ec;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string pidText = harness::ReadFile(dir + "/" + name + ".pid");
    if (!pidText.empty()) probe.pid = static_cast<pid_t>(std::stol(pidText));
    const std::string proc = "/proc/" + std::to_string(probe.pid);
    // Once sleep is in its sleep (nanosleep or clock_nanosleep), the loader has closed what it
    // opened: the descriptors are the ones the program was started with.
    const std::string syscall = probe.pid > 0 ? harness::ReadFile(proc + "/syscall") : "";
    // The space after the number keeps "35" from matching "350".
    const bool sleeping = syscall.rfind("35 ", 0) == 0 || syscall.rfind("230 ", 0) == 0;
    if (sleeping && fs::read_symlink(proc + "/exe", ec).string() == sleep) {
      std::istringstream environ(harness::ReadFile(proc + "/environ"));
      std::string entry;
      while (std::getline(environ, entry, '\0')) {
        // Only the first "=" splits, so "A=b=c" gives A the value "b=c".
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) probe.env[entry.substr(0, eq)] = entry.substr(eq + 1);
      }
      probe.cwd = fs::read_symlink(proc + "/cwd", ec).string();
      for (const auto& fd : fs::directory_iterator(proc + "/fd", ec))
        probe.fds[std::stoi(fd.path().filename().string())] = fs::read_symlink(fd, ec).string();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace desktop_fixture
