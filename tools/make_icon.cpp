// Draws the program's icon with its own panels and fonts: a raised blue button with its
// change box and a yellow Z, on nothing (what the button leaves undrawn is transparent).
// make_icon FILE SIZE writes one square PNG of SIZE pixels.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/virtual_units.h"
#include "platform/graph.h"
#include "ui/draw.h"
#include "ui/panels.h"

namespace {

constexpr int kFaceColour = 1;
constexpr int kLetterColour = 14;
constexpr int kOutlineColour = 0;

// The virtual units of a pixel position; the screen's axes are scaled apart.
int VirtualX(double px) { return static_cast<int>(std::lround(px * 1000.0 / GetMaxX())); }
int VirtualY(double px) { return static_cast<int>(std::lround(px * 1000.0 / GetMaxY())); }

// The button, drawn into the upper left size x size pixels of a screen cleared to colour.
void DrawIcon(int size, int background) {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  SetFillStyle(1, background);
  Bar(0, 0, GetMaxX(), GetMaxY());

  // The bevel is one depth in virtual units, so it is wider at the sides than at the top,
  // as on the screen.
  const double bevelPx = std::max(2.0, size / 14.0);
  const int depth = VirtualX(bevelPx);
  const double margin = size / 32.0;
  const double bevelYPx = depth * GetMaxY() / 1000.0;
  const int x1 = VirtualX(margin + bevelPx), y1 = VirtualY(margin + bevelYPx);
  const int x2 = VirtualX(size - margin - 2 * bevelPx) - 1;
  const int y2 = VirtualY(size - margin - 2 * bevelYPx) - 1;
  DrawPanel(x1, y1, x2, y2, kOutlineColour, kFaceColour, depth, true, false);

  // The change box keeps the proportions it has on an ordinary button.
  const int box = VirtualX(size / 9.0);
  const int boxDepth = std::max(1, depth / 2);
  const int inset = std::max(1, box / 2);
  DrawPanel(x2 - inset - box, y1 + inset, x2 - inset, y1 + inset + box, kOutlineColour, kFaceColour,
            boxDepth, false, false);

  // Triplex, scaled so that the letter fills most of the face below the change box.
  const int faceTopPx = ToScreenY(y1 + inset + box), faceBottomPx = ToScreenY(y2);
  const int faceLeftPx = ToScreenX(x1), faceRightPx = ToScreenX(x2);
  SetColor(kLetterColour);
  SetTextStyle(1, 0, 4);
  SetUserCharSize(1, 1, 1, 1);
  const int unitHeight = std::max(1, TextHeight("Z"));
  const int wantHeight = (faceBottomPx - faceTopPx) * 4 / 5;
  SetUserCharSize(wantHeight, unitHeight, wantHeight, unitHeight);
  SetTextJustify(1, 1);
  // The font's strokes are one pixel wide; drawn again around a small disc they are bold
  // enough to be read at icon sizes.
  const int cx = (faceLeftPx + faceRightPx) / 2, cy = (faceTopPx + faceBottomPx) / 2;
  const int radius = size / 48;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (dx * dx + dy * dy <= radius * radius) OutTextXY(cx + dx, cy + dy, "Z");
}

bool WritePng(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  // libpng reports errors by jumping back here; nothing with a destructor lives in between.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, rgba.data() + static_cast<size_t>(y) * size * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon FILE SIZE\n");
    return 2;
  }
  const std::string path = argv[1];
  const int size = std::atoi(argv[2]);
  if (size < 16 || size > 256) {
    std::fprintf(stderr, "make_icon: a size from 16 to 256 pixels\n");
    return 2;
  }
  InitGraphWithoutInput();  // the device without a window

  // Small icons are drawn large and then averaged down, so that they keep the bevel, the
  // change box and the letter instead of drowning in outlines.
  const int factor = std::max(1, 256 / size);
  const int drawn = size * factor;
  // Drawn twice, on two backgrounds: a pixel that comes out the same both times belongs to
  // the button (its shadow's dark dots too), the others are the background.
  std::vector<uint8_t> first(static_cast<size_t>(drawn) * drawn);
  DrawIcon(drawn, 0);
  for (int y = 0; y < drawn; ++y)
    for (int x = 0; x < drawn; ++x) first[static_cast<size_t>(y) * drawn + x] = GetPixel(x, y);
  DrawIcon(drawn, 15);
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Colours weighted by how much of each pixel is covered.
      uint32_t sum[3] = {0, 0, 0}, covered = 0;
      for (int sy = y * factor; sy < (y + 1) * factor; ++sy)
        for (int sx = x * factor; sx < (x + 1) * factor; ++sx) {
          int colour = GetPixel(sx, sy);
          if (colour != first[static_cast<size_t>(sy) * drawn + sx]) continue;
          uint32_t rgb = PaletteRgb(colour);
          sum[0] += (rgb >> 16) & 255;
          sum[1] += (rgb >> 8) & 255;
          sum[2] += rgb & 255;
          ++covered;
        }
      uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(covered ? sum[c] / covered : 0);
      p[3] = static_cast<uint8_t>(covered * 255 / (factor * factor));
    }
  if (!WritePng(path, size, rgba)) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
