/*
 * Runs the programs under test and turns what they leave behind into values a test can compare.
 * RunZorplex writes the input script and passes on to Run, which keeps the standard streams in
 * files of a scratch TempDir, starts the child through spawn, waits with a limit and reads the
 * files back before that folder goes. Snapshots travel as Image, whose packed pixels can be
 * matched with the palette through Colour and ColourIndex. ReadFile and LoadPng answer a missing
 * file with an empty result, not an exception.
 */
#include "support/harness.h"

#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/spawn.h"

namespace harness {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zorplex-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable copy that ends in NUL.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& dir, const std::vector<std::string>& env,
              const std::string& stdinText, int timeoutSec, const std::function<bool()>& inChild) {
  TempDir io;
  // A file needs no reader while the child runs; a full pipe would block the child until the time
  // limit.
  std::string inPath = io / "stdin", outPath = io / "stdout", errPath = io / "stderr";
  WriteFile(inPath, stdinText);
  spawn::Command command;
  command.program = program;
  command.args = args;
  command.dir = dir;
  // No desktop entries or icons of the machine reach a test unless it gives its own, nor
  // its home folder (where the pickers start).
  command.env = {"XDG_DATA_HOME=/nonexistent/zorplex-test-data",
                 "XDG_DATA_DIRS=/nonexistent/zorplex-test-data-dirs",
                 "HOME=/nonexistent/zorplex-test-home"};
  // The caller's entries come last and win: spawn drops an earlier entry of the same name, so a
  // HOME given in env replaces the one above.
  command.env.insert(command.env.end(), env.begin(), env.end());
  command.in = spawn::File(inPath);
  command.out = spawn::File(outPath);
  command.err = spawn::File(errPath);
  // A group of its own, so that at the time limit nothing it started lives on.
  command.ownGroup = true;
  command.inChild = inChild;
  spawn::Process p;
  if (!spawn::Start(command, p)) throw std::runtime_error("fork failed");
  // A run killed at the limit gives exit code -1, with the output it had written so far.
  if (!spawn::Wait(p, timeoutSec * 1000)) spawn::Kill(p);
  RunResult res;
  res.exitCode = spawn::ExitCode(p);
  res.out = ReadFile(outPath);
  res.err = ReadFile(errPath);
  return res;
}

RunResult RunZorplex(const std::string& dir, const std::string& script,
                     const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::string scriptPath = dir + "/input.script";
  WriteFile(scriptPath, script);
  std::vector<std::string> fullEnv = {"ZORPLEX_SCRIPT=" + scriptPath};
  fullEnv.insert(fullEnv.end(), env.begin(), env.end());
  return Run(ZORPLEX1_PATH, args, dir, fullEnv);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

Image LoadPng(const std::string& path) {
  Image img;
  png_image pi;
  std::memset(&pi, 0, sizeof pi);
  pi.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&pi, path.c_str())) return img;
  pi.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(pi));
  // The size is filled in only after this succeeds, so a damaged file gives the same 0 x 0 image
  // as a missing one.
  if (!png_image_finish_read(&pi, nullptr, buf.data(), 0, nullptr)) return img;
  img.width = static_cast<int>(pi.width);
  img.height = static_cast<int>(pi.height);
  img.rgb.resize(static_cast<size_t>(img.width) * img.height);
  for (size_t i = 0; i < img.rgb.size(); ++i)
    img.rgb[i] = (uint32_t(buf[3 * i]) << 16) | (uint32_t(buf[3 * i + 1]) << 8) | buf[3 * i + 2];
  return img;
}

bool SavePng(const std::string& path, const Image& img) {
  png_image pi;
  std::memset(&pi, 0, sizeof pi);
  pi.version = PNG_IMAGE_VERSION;
  pi.width = static_cast<png_uint_32>(img.width);
  pi.height = static_cast<png_uint_32>(img.height);
  pi.format = PNG_FORMAT_RGB;
  // The PNG writer goes by width and height, not by the length of this buffer, so rgb must hold
  // width * height pixels.
  std::vector<uint8_t> buf(img.rgb.size() * 3);
  for (size_t i = 0; i < img.rgb.size(); ++i) {
    buf[3 * i] = uint8_t(img.rgb[i] >> 16);
    buf[3 * i + 1] = uint8_t(img.rgb[i] >> 8);
    buf[3 * i + 2] = uint8_t(img.rgb[i]);
  }
  return png_image_write_to_file(&pi, path.c_str(), 0, buf.data(), 0, nullptr) != 0;
}

static const uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The mask wraps an index outside 0..15: 16 gives black and -1 gives white.
uint32_t Colour(int index) { return kPalette[index & 15]; }

int ColourIndex(uint32_t rgb) {
  for (int i = 0; i < 16; ++i)
    if (kPalette[i] == rgb) return i;
  return -1;
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
static int RoundHalfAway(double d) {
  return static_cast<int>(d < 0 ? -std::floor(-d + 0.5) : std::floor(d + 0.5));
}
// Virtual 0..1000 lands on pixels 0..639, so the way back is not exact: Sx(1) rounds 0.639 to
// pixel 1, and Vx(1) rounds 1.56 to virtual 2.
int Sx(int v) { return RoundHalfAway(v * (639.0 / 1000.0)); }
int Sy(int v) { return RoundHalfAway(v * (479.0 / 1000.0)); }
int Vx(int p) { return RoundHalfAway(p * (1000.0 / 639.0)); }
int Vy(int p) { return RoundHalfAway(p * (1000.0 / 479.0)); }

std::string ClickAt(int x, int y) {
  return "click " + std::to_string(Sx(x)) + " " + std::to_string(Sy(y)) + "\n";
}

std::string DosPathOf(const std::string& hostPath) {
  // canonical resolves links and throws when the path does not exist; a real folder /tmp/a comes
  // out as C:\tmp\a.
  std::string real = std::filesystem::canonical(hostPath).string();
  std::string dos = "C:";
  for (char c : real) dos += c == '/' ? '\\' : c;
  return dos == "C:" ? "C:\\" : dos;
}

}  // namespace harness
