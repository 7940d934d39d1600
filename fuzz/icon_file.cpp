// An icon file read into the block of a button's interior: a file that is a whole block of
// another size is fitted in, any other file too short for the block is a read past its end, a
// long enough one fills the block's pixels from its first bytes; the block keeps the
// interior's own size, the loader reads the same from disk, and the icon is drawn within the
// screen in palette colours only.
//
// The first bytes of the input choose the interior and where it lies; the rest is the file.

#include <algorithm>
#include <vector>

#include "core/icon_files.h"
#include "core/screen_files.h"
#include "fuzz_support.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "ui/draw.h"
#include "ui/rendering.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  fuzz::StartHeadlessGraphics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // A button of 1..64 by 1..64 units anywhere from a little off the screen's upper left to a
  // little beyond its lower right.
  ButtonRecord r;
  r.TypeKey = "noaction";
  r.IconName = "fuzz.icn";
  r.X1 = static_cast<int16_t>(data[0] * 5 - 100);
  r.Y1 = static_cast<int16_t>(data[1] * 5 - 100);
  r.X2 = static_cast<int16_t>(r.X1 + 2 + data[2] % 64);
  r.Y2 = static_cast<int16_t>(r.Y1 + 2 + data[3] % 64);
  const uint8_t* file = data + 4;
  const size_t fileSize = size - 4;

  CaptureIcon(r);
  FUZZ_CHECK(r.IconImage != nullptr && r.IconImage->size() >= 4);
  ImageBlock block = *r.IconImage;
  const ImageBlock before = block;
  const int w = (block[0] | block[1] << 8) + 1, h = (block[2] | block[3] << 8) + 1;
  const int err = DecodeIconFile(file, fileSize, block);
  FUZZ_CHECK(block.size() == before.size());
  FUZZ_CHECK(std::equal(block.begin(), block.begin() + 4, before.begin()));

  // A file that is a whole block of another size, no larger than the screen, is fitted in:
  // each pixel from the same place of the file's block, or from its last row or column.
  const int fw = fileSize >= 4 ? (file[0] | file[1] << 8) + 1 : 0;
  const int fh = fileSize >= 4 ? (file[2] | file[3] << 8) + 1 : 0;
  const bool wholeBlock = fileSize >= 4 && fw <= kScreenWidthPx && fh <= kScreenHeightPx &&
                          fileSize == 4 + static_cast<size_t>(fw) * fh;
  if (wholeBlock && (fw != w || fh != h)) {
    FUZZ_CHECK(err == 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        FUZZ_CHECK(block[4 + static_cast<size_t>(y) * w + x] ==
                   file[4 + static_cast<size_t>(std::min(y, fh - 1)) * fw + std::min(x, fw - 1)]);
  } else if (fileSize < block.size()) {
    FUZZ_CHECK(err == kErrReadPastEnd && block == before);
    FreeIcon(r);
    return 0;
  } else {
    FUZZ_CHECK(err == 0);
    FUZZ_CHECK(std::equal(block.begin() + 4, block.end(), file + 4));
  }

  // The loader, from the file on disk, fills the button's block the same way.
  fuzz::WriteScratchFile(r.IconName, file, fileSize);
  LoadIcon(r);
  FUZZ_CHECK(r.IconImage != nullptr && *r.IconImage == block);

  ClearScreen(0, 1);
  DrawButtonFace(r);
  FUZZ_CHECK(fuzz::FramebufferHoldsPaletteIndexes());
  // Where the interior lies on the screen, it shows the block's pixels.
  int x1, y1, x2, y2;
  IconInterior(r, x1, y1, x2, y2);
  for (int y = std::max(y1, 0); y < std::min(y1 + h, kScreenHeightPx); ++y)
    for (int x = std::max(x1, 0); x < std::min(x1 + w, kScreenWidthPx); ++x)
      FUZZ_CHECK(Framebuffer()[y * kScreenWidthPx + x] ==
                 (block[4 + static_cast<size_t>(y - y1) * w + (x - x1)] & 15));
  FreeIcon(r);
  return 0;
}
