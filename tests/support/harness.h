#pragma once
// Helpers for tests that drive the real programs: a scratch folder, running a binary with
// a script of input, and reading back the PNG snapshots and files it writes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace harness {

// A fresh folder under the system's temporary folder, removed when it goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RunResult {
  int exitCode = -1;  // -1 when killed by a signal
  std::string out;
  std::string err;
};

// Runs program with args in folder dir, standard input from stdinText, extra environment
// entries ("NAME=value") added; gives up after timeoutSec, ending every process it started.
// inChild, when given, runs in the child just before the program starts; when it returns false
// the program is not started and the run ends with exit code 126.
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& dir, const std::vector<std::string>& env = {},
              const std::string& stdinText = "", int timeoutSec = 60,
              const std::function<bool()>& inChild = {});

// Runs zorplex1 in dir with the input script (written to dir/input.script).
RunResult RunZorplex(const std::string& dir, const std::string& script,
                     const std::vector<std::string>& args = {},
                     const std::vector<std::string>& env = {});

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};
Image LoadPng(const std::string& path);
bool SavePng(const std::string& path, const Image& img);

// The 16-colour palette as 0xRRGGBB, for comparing snapshot pixels with colour numbers.
uint32_t Colour(int index);
// The palette index of an RGB value, or -1.
int ColourIndex(uint32_t rgb);

// Pixel conversions of the 640 x 480 screen, as the program converts virtual units.
int Sx(int v);
int Sy(int v);
int Vx(int p);
int Vy(int p);
// "click X Y" on the virtual point (x, y).
std::string ClickAt(int x, int y);
// The current folder as the program shows it (C:\tmp\...).
std::string DosPathOf(const std::string& hostPath);

}  // namespace harness
