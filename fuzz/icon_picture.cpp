// A PNG or SVG file made into a button's icon picture: either refused with a reason, or a
// picture of at least one pixel that fits the room asked for, in palette colours only.
//
// The first bytes of the input choose the room, the face colour and the kind of file; the
// rest is the file.

#include <string>

#include "desktop/icon_raster.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int maxWidth = 1 + data[0] % 48, maxHeight = 1 + data[1] % 48, face = data[2] % 16;
  const std::string path = data[3] % 4 == 0 ? "fuzz.svg" : "fuzz.png";
  fuzz::WriteScratchFile(path, data + 4, size - 4);
  IconPicture p;
  std::string reason;
  if (!RasterIcon(path, maxWidth, maxHeight, face, p, reason)) {
    FUZZ_CHECK(!reason.empty());
    return 0;
  }
  FUZZ_CHECK(p.width >= 1 && p.width <= maxWidth);
  FUZZ_CHECK(p.height >= 1 && p.height <= maxHeight);
  FUZZ_CHECK(p.pixels.size() == static_cast<size_t>(p.width) * p.height);
  for (uint8_t c : p.pixels) FUZZ_CHECK(c < 16);
  return 0;
}
