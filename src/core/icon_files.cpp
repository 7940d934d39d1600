#include "core/icon_files.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "core/virtual_units.h"
#include "platform/dos.h"
#include "platform/graph.h"

void IconInterior(const ButtonRecord& r, int& x1, int& y1, int& x2, int& y2) {
  x1 = ToScreenX(r.X1) + 1;
  y1 = ToScreenY(r.Y1) + 1;
  x2 = ToScreenX(r.X2) - 1;
  y2 = ToScreenY(r.Y2) - 1;
}

ImageBlock CaptureInterior(const ButtonRecord& r) {
  int x1, y1, x2, y2;
  IconInterior(r, x1, y1, x2, y2);
  ImageBlock block;
  try {
    GetImage(x1, y1, x2, y2, block);
  } catch (const std::bad_alloc&) {
    RunError(kErrOutOfMemory);
  }
  return block;
}

void CaptureIcon(ButtonRecord& r) { SetIcon(r, CaptureInterior(r)); }

void SetIcon(ButtonRecord& r, ImageBlock block) {
  try {
    r.IconImage = std::make_shared<const ImageBlock>(std::move(block));
  } catch (const std::bad_alloc&) {
    RunError(kErrOutOfMemory);
  }
}

void SaveIcon(const ButtonRecord& r) {
  if (int err = TrySaveIcon(r); err != 0) RunError(err);
}

int TrySaveIcon(const ButtonRecord& r) {
  if (!r.IconImage) return 0;
  return TryWriteFileReplacing(
      r.IconName,
      std::string(reinterpret_cast<const char*>(r.IconImage->data()), r.IconImage->size()));
}

bool IconFileExists(const std::string& name) {
  // A name starting with a dot, such as ".icn" from an empty name, is as much an icon file
  // as any other.
  return FileExists(name);
}

namespace {

int BlockWidth(const uint8_t* b) { return (b[0] | b[1] << 8) + 1; }
int BlockHeight(const uint8_t* b) { return (b[2] | b[3] << 8) + 1; }

}  // namespace

size_t IconBlockSize(const uint8_t* bytes, size_t size) {
  if (size < 4) return 0;
  const int w = BlockWidth(bytes), h = BlockHeight(bytes);
  if (w > kScreenWidthPx || h > kScreenHeightPx) return 0;
  return 4 + static_cast<size_t>(w) * static_cast<size_t>(h);
}

int DecodeIconFile(const uint8_t* bytes, size_t size, ImageBlock& block) {
  // The interior's pixel size follows the rounding of its corners to pixels, so moving a
  // button can make it a pixel wider or taller than the block its icon was saved from. Such
  // a file, a whole block of its own, is fitted in: its rows and columns where they reach,
  // its last ones repeated beyond.
  const size_t own = IconBlockSize(bytes, size);
  const size_t interior = IconBlockSize(block.data(), block.size());
  if (own != 0 && own == size && interior == block.size() &&
      !std::equal(bytes, bytes + 4, block.begin())) {
    const int fw = BlockWidth(bytes), fh = BlockHeight(bytes);
    const int w = BlockWidth(block.data()), h = BlockHeight(block.data());
    for (int y = 0; y < h; ++y) {
      const uint8_t* from = bytes + 4 + static_cast<size_t>(std::min(y, fh - 1)) * fw;
      uint8_t* to = block.data() + 4 + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; ++x) to[x] = from[std::min(x, fw - 1)];
    }
    return 0;
  }
  if (size < block.size()) return kErrReadPastEnd;
  // The header stays the interior's own: a file made for another size cannot make the
  // block claim more pixels than it holds.
  if (block.size() > 4) std::copy(bytes + 4, bytes + block.size(), block.begin() + 4);
  return 0;
}

void LoadIcon(ButtonRecord& r) {
  FileStamp stamp;
  LoadIcon(r, stamp);
}

void LoadIcon(ButtonRecord& r, FileStamp& stamp) {
  stamp = FileStamp();
  stamp.settled = true;
  if (!IconFileExists(r.IconName)) return;
  ImageBlock block = CaptureInterior(r);
  // The whole file, or enough of it to tell that it is longer than both the block and the
  // block its own header names: a byte more than each.
  std::vector<uint8_t> bytes = ReadFileHead(r.IconName, block.size() + 1, stamp);
  const size_t own = IconBlockSize(bytes.data(), bytes.size());
  if (bytes.size() > block.size() && own >= bytes.size())
    bytes = ReadFileHead(r.IconName, own + 1, stamp);
  if (int err = DecodeIconFile(bytes.data(), bytes.size(), block); err != 0) RunError(err);
  SetIcon(r, std::move(block));
}

void FreeIcon(ButtonRecord& r) { r.IconImage.reset(); }

void LoadIcons() {
  for (int k = 1; k <= kSlotCount; ++k) {
    ButtonRecord& r = ScreenTable[k];
    if (!r.TypeKey.empty() && !r.IconName.empty()) LoadIcon(r);
  }
}

void FreeIcons() {
  for (int k = 1; k <= kSlotCount; ++k) FreeIcon(ScreenTable[k]);
}
