// A program for the tests that links Xlib, as programs with a window do, without opening a
// display. Run as "display_probe NAME ARGS...", it writes each of its arguments, its own name
// first, in brackets on one line to its standard output and "err NAME" to its standard error.
// Unless NAME is "quick" it then writes its process number to NAME.pid beside its own file
// and becomes /bin/sleep (the same process, with what it was given) until it is ended.

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  // The one call that makes the program need Xlib; it only reads DISPLAY.
  const char* display = XDisplayName(nullptr);
  (void)display;
  for (int i = 0; i < argc; ++i) std::printf("[%s]", argv[i]);
  std::printf("\n");
  std::fflush(stdout);
  const std::string name = argc > 1 ? argv[1] : "";
  std::fprintf(stderr, "err %s\n", name.c_str());
  if (name == "quick") return 0;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string pid = (self.parent_path() / (name + ".pid")).string();
  if (FILE* f = std::fopen((pid + ".new").c_str(), "w")) {
    std::fprintf(f, "%d\n", static_cast<int>(getpid()));
    std::fclose(f);
    std::rename((pid + ".new").c_str(), pid.c_str());
  }
  execl("/bin/sleep", "/bin/sleep", "30", static_cast<char*>(nullptr));
  return 127;
}
