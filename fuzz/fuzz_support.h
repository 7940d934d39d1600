#pragma once
// What the fuzz harnesses share: a scratch folder to work in, graphics without a window, and
// a check that stops the run with the failed condition, which libFuzzer reports as a crash
// and keeps the input of.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

namespace fuzz {

// Makes a fresh folder under the system's temporary folder the current one; it is removed
// when the run ends normally.
void EnterScratchFolder();
// Starts graphics on a scripted backend without input.
void StartHeadlessGraphics();
// Writes bytes to a file of the current folder.
void WriteScratchFile(const std::string& name, const uint8_t* bytes, size_t size);
// The number a settings line holds, worked out from the format alone: blanks, an optional
// sign, decimal digits, blanks, and a value that fits in 16 bits. False for anything else.
bool ExpectedDosInt(const std::string& line, int& value);
// Whether a settings file's lines as the loader reads them from disk are the lines decoded
// from its bytes: the file is written to the scratch folder and read back.
bool DiskLinesMatch(const uint8_t* bytes, size_t size, size_t count);
// True when no pixel of the framebuffer holds anything but a palette index.
bool FramebufferHoldsPaletteIndexes();

}  // namespace fuzz
