#include "editing/icon_images.h"

#include <algorithm>
#include <new>

#include "core/screen_files.h"
#include "platform/dos.h"
#include "ui/draw.h"
#include "ui/panels.h"

void IconInterior(const ButtonRecord& r, int& x1, int& y1, int& x2, int& y2) {
  x1 = ToScreenX(r.X1) + 1;
  y1 = ToScreenY(r.Y1) + 1;
  x2 = ToScreenX(r.X2) - 1;
  y2 = ToScreenY(r.Y2) - 1;
}

void CaptureIcon(ButtonRecord& r) {
  if (r.IconImage) FreeIcon(r);
  int x1, y1, x2, y2;
  IconInterior(r, x1, y1, x2, y2);
  try {
    r.IconImage = new ImageBlock();
    GetImage(x1, y1, x2, y2, *r.IconImage);
  } catch (const std::bad_alloc&) {
    RunError(kErrOutOfMemory);
  }
}

void DrawButtonFace(const ButtonRecord& r) {
  DrawPanel(r.X1, r.Y1, r.X2, r.Y2, r.ButtonColor == 0 ? 8 : 0, r.ButtonColor, 10, true, false);
  if (r.IconImage) {
    int x1, y1, x2, y2;
    IconInterior(r, x1, y1, x2, y2);
    PutImage(x1, y1, *r.IconImage, 0);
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
  return FileExists(name, faHidden);
}

int DecodeIconFile(const uint8_t* bytes, size_t size, ImageBlock& block) {
  if (size < block.size()) return kErrReadPastEnd;
  // The header stays the interior's own: a file made for another size cannot make the
  // block claim more pixels than it holds.
  if (block.size() > 4) std::copy(bytes + 4, bytes + block.size(), block.begin() + 4);
  return 0;
}

void LoadIcon(ButtonRecord& r) {
  if (!IconFileExists(r.IconName)) return;
  CaptureIcon(r);
  ImageBlock& block = *r.IconImage;
  const std::vector<uint8_t> bytes = ReadFileHead(r.IconName, block.size());
  if (int err = DecodeIconFile(bytes.data(), bytes.size(), block); err != 0) RunError(err);
}
