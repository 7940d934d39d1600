/*
 * Sets up the folder and graphics a harness runs in, and works out answers to hold the program's
 * readers against. EnterScratchFolder has to come first, since WriteScratchFile and DiskLinesMatch
 * use names relative to the current folder. A static object remembers that folder and removes it
 * at normal exit; a failed setup ends the run with status 1.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/input.h"
#include "platform/test_seams.h"
#include "ui/draw.h"

namespace fuzz {

namespace {

struct ScratchFolder {
  std::string path;
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};
ScratchFolder scratch;

}  // namespace

void EnterScratchFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zorplex-fuzz-XXXXXX").string();
  // mkdtemp replaces the trailing X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr || chdir(buf.data()) != 0) {
    std::perror("scratch folder");
    std::exit(1);
  }
  scratch.path = buf.data();
}

void StartHeadlessGraphics() {
  UseScriptBackendForTests("");
  StartGraphics();
  if (!GraphicsActive()) {
    std::fprintf(stderr, "graphics did not start\n");
    std::exit(1);
  }
}

void WriteScratchFile(const std::string& name, const uint8_t* bytes, size_t size) {
  // Truncating keeps the tail of a longer earlier input out of this one.
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  FUZZ_CHECK(f.good());
}

bool ExpectedDosInt(const std::string& line, int& value) {
  size_t i = 0;
  auto blanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  blanks();
  const bool negative = i < line.size() && line[i] == '-';
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
  const size_t first = i;
  long magnitude = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    // Digits past the cap are consumed but not added: magnitude reaches 1000009 at most, so a long
    // run cannot overflow and still fails the range test below.
    if (magnitude <= 100000) magnitude = magnitude * 10 + (line[i] - '0');
    ++i;
  }
  if (i == first) return false;
  blanks();
  if (i != line.size()) return false;
  const long v = negative ? -magnitude : magnitude;
  if (v < -32768 || v > 32767) return false;
  value = static_cast<int>(v);
  return true;
}

bool DiskLinesMatch(const uint8_t* bytes, size_t size, size_t count) {
  WriteScratchFile("lines.txt", bytes, size);
  std::vector<std::string> fromBytes =
      SplitDosLines(std::vector<uint8_t>(bytes, bytes + size), 255);
  // Cut but never padded, so a file with fewer lines must read back just as short.
  if (fromBytes.size() > count) fromBytes.resize(count);
  return ReadFirstLines("lines.txt", count, 255) == fromBytes;
}

bool FramebufferHoldsPaletteIndexes() {
  const uint8_t* fb = Framebuffer();
  for (int i = 0; i < kScreenWidthPx * kScreenHeightPx; ++i)
    if (fb[i] > 15) return false;
  return true;
}

}  // namespace fuzz
