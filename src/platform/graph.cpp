#include "platform/graph.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "platform/fonts.h"
#include "platform/input.h"
#include "platform/test_seams.h"

namespace {

// Fill spans are written as 64-bit words holding 8 pixels, byte k for x & 7 == k.
static_assert(std::endian::native == std::endian::little);

constexpr int kW = kScreenWidthPx;
constexpr int kH = kScreenHeightPx;

constexpr uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Rows from the top, the leftmost pixel in the top bit, aligned to screen pixel (0, 0).
constexpr uint8_t kFillPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83},  // slashes
    {0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83, 0xC1},  // backslashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross-hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

// Solid, dotted, centre (long and short dashes), dashed.
constexpr uint16_t kLinePatterns[4] = {0xFFFF, 0xCCCC, 0xFE38, 0xFF00};

struct Device {
  uint8_t fb[kW * kH] = {};
  bool active = false;
  bool backendOpen = false;
  uint64_t generation = 0;
  int result = grOk;

  ViewPortType vp;
  int vx = 0, vy = 0;                      // viewport origin
  int cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;  // clip rectangle in screen pixels, inclusive

  uint8_t colour = 15;
  uint16_t linePattern = 0xFFFF;
  bool thick = false;

  uint8_t fillRows[8] = {};
  uint8_t fillColour = 15;
  // Each pattern row as the 8 pixels of x = 0..7, byte k for x & 7 == k, so that spans
  // are written 8 pixels at a time.
  uint64_t fillWords[8] = {};

  int font = 0, direction = 0, size = 1;
  const StrokeFont* stroke = nullptr;
  bool userScale = false;
  double userX = 1, userY = 1;
  int hJust = 0, vJust = 2;
  std::string lastFontFile = "rowmant.jhf";
};

Device g;

void RequireGraphics() {
  if (g.active) return;
  std::fputs("BGI Error: Graphics not initialized (use InitGraph)\n", stdout);
  std::fflush(stdout);
  ExitProgram(1);
}

// The clip rectangle: the viewport's own (or the whole screen when clipping is off), cut to
// the screen and to the one the record asks for. The record then holds what came out.
void SetClip() {
  int x1 = g.vp.x1, y1 = g.vp.y1, x2 = g.vp.x2, y2 = g.vp.y2;
  if (!g.vp.clip) x1 = 0, y1 = 0, x2 = kW - 1, y2 = kH - 1;
  g.cx1 = std::max({x1, 0, static_cast<int>(g.vp.clipX1)});
  g.cy1 = std::max({y1, 0, static_cast<int>(g.vp.clipY1)});
  g.cx2 = std::min({x2, kW - 1, static_cast<int>(g.vp.clipX2)});
  g.cy2 = std::min({y2, kH - 1, static_cast<int>(g.vp.clipY2)});
  g.vp.clipX1 = static_cast<int16_t>(g.cx1);
  g.vp.clipY1 = static_cast<int16_t>(g.cy1);
  g.vp.clipX2 = static_cast<int16_t>(g.cx2);
  g.vp.clipY2 = static_cast<int16_t>(g.cy2);
  g.vx = g.vp.x1;
  g.vy = g.vp.y1;
}

// For each row byte, the 8 pixels as bytes 0xFF (bit set) or 0 (bit clear).
constexpr auto kBitsToBytes = [] {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < 8; ++k)
      if (b & (0x80 >> k)) t[b] |= uint64_t{0xFF} << (8 * k);
  return t;
}();

void SelectFill(const uint8_t rows[8], int colour) {
  uint8_t c = static_cast<uint8_t>(colour & 15);
  std::memcpy(g.fillRows, rows, 8);
  g.fillColour = c;
  const uint64_t spread = c * uint64_t{0x0101010101010101};
  for (int r = 0; r < 8; ++r) g.fillWords[r] = kBitsToBytes[rows[r]] & spread;
}

// Fills screen row y from xa to xb (inclusive, already clipped) with the fill.
inline void FillSpan(int y, int xa, int xb) {
  uint8_t* dst = g.fb + y * kW + xa;
  size_t n = static_cast<size_t>(xb - xa + 1);
  int r = y & 7;
  uint8_t bits = g.fillRows[r];
  if (bits == 0x00) {
    std::memset(dst, 0, n);
  } else if (bits == 0xFF) {
    std::memset(dst, g.fillColour, n);
  } else {
    // The row's pixels rotated so that byte 0 falls on xa, repeated to 64 bytes.
    unsigned shift = 8u * static_cast<unsigned>(xa & 7);
    uint64_t w = g.fillWords[r];
    if (shift) w = (w >> shift) | (w << (64 - shift));
    uint64_t block[8];
    for (uint64_t& b : block) b = w;
    size_t i = 0;
    for (; i + sizeof block <= n; i += sizeof block) std::memcpy(dst + i, block, sizeof block);
    std::memcpy(dst + i, block, n - i);
  }
}

// A solid rectangle in screen pixels, clipped.
void SolidRect(int xa, int ya, int xb, int yb, uint8_t c) {
  xa = std::max(xa, g.cx1);
  ya = std::max(ya, g.cy1);
  xb = std::min(xb, g.cx2);
  yb = std::min(yb, g.cy2);
  if (xa > xb) return;
  for (int y = ya; y <= yb; ++y)
    std::memset(g.fb + y * kW + xa, c, static_cast<size_t>(xb - xa + 1));
}

inline void Plot(int x, int y, uint8_t c) {
  if (x >= g.cx1 && x <= g.cx2 && y >= g.cy1 && y <= g.cy2) g.fb[y * kW + x] = c;
}

// The pixels of a thin line, both end points included, the same whichever end it is drawn
// from. plot(x, y, step) gets the step counted from (x1, y1).
template <class Plotter>
inline void Bresenham(int x1, int y1, int x2, int y2, Plotter plot) {
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  bool xMajor = dx >= dy;
  bool swapped = xMajor ? x1 > x2 : y1 > y2;
  if (swapped) std::swap(x1, x2), std::swap(y1, y2);
  int n = std::max(dx, dy);
  int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  int x = x1, y = y1;
  int err = (xMajor ? dx : dy) / 2;
  for (int i = 0; i <= n; ++i) {
    plot(x, y, swapped ? n - i : i);
    if (xMajor) {
      x += sx;
      err -= dy;
      if (err < 0) y += sy, err += dx;
    } else {
      y += sy;
      err -= dx;
      if (err < 0) x += sx, err += dy;
    }
  }
}

// A line in screen pixels, both end points included. A thick line is three pixels wide
// across its major axis. The pattern starts at the first end point.
void LineAbs(int x1, int y1, int x2, int y2, uint8_t c, uint16_t pattern, bool thick) {
  int w = thick ? 1 : 0;
  if (pattern == 0xFFFF && y1 == y2) {
    SolidRect(std::min(x1, x2), y1 - w, std::max(x1, x2), y1 + w, c);
    return;
  }
  if (pattern == 0xFFFF && x1 == x2) {
    SolidRect(x1 - w, std::min(y1, y2), x1 + w, std::max(y1, y2), c);
    return;
  }
  int bx1 = std::min(x1, x2) - w, bx2 = std::max(x1, x2) + w;
  int by1 = std::min(y1, y2) - w, by2 = std::max(y1, y2) + w;
  if (bx2 < g.cx1 || bx1 > g.cx2 || by2 < g.cy1 || by1 > g.cy2) return;
  bool inside = bx1 >= g.cx1 && bx2 <= g.cx2 && by1 >= g.cy1 && by2 <= g.cy2;
  bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  // Wholly inside the clip rectangle no pixel needs a test.
  if (inside && pattern == 0xFFFF) {
    const int across = xMajor ? kW : 1;
    Bresenham(x1, y1, x2, y2, [&](int x, int y, int) {
      uint8_t* p = g.fb + y * kW + x;
      p[0] = c;
      if (w) p[-across] = c, p[across] = c;
    });
    return;
  }
  Bresenham(x1, y1, x2, y2, [&](int x, int y, int step) {
    if (!(pattern & (0x8000 >> (step & 15)))) return;
    for (int o = -w; o <= w; ++o) xMajor ? Plot(x, y + o, c) : Plot(x + o, y, c);
  });
}

void OutlineAbs(int count, const int* xs, const int* ys, bool close) {
  for (int i = 0; i + 1 < count; ++i)
    LineAbs(xs[i], ys[i], xs[i + 1], ys[i + 1], g.colour, g.linePattern, g.thick);
  if (close && count > 2 && (xs[0] != xs[count - 1] || ys[0] != ys[count - 1]))
    LineAbs(xs[count - 1], ys[count - 1], xs[0], ys[0], g.colour, g.linePattern, g.thick);
}

// True when the outline goes down once and up once (a convex polygon, for one): then every
// scanline crosses it exactly twice and is filled as one span.
bool YMonotone(int count, const int* ys) {
  int changes = 0, last = 0;
  int first = 0;
  for (int i = 0; i < count; ++i) {
    int d = ys[i + 1 == count ? 0 : i + 1] - ys[i];
    int sign = (d > 0) - (d < 0);
    if (!sign) continue;
    if (!first) first = sign;
    if (last && sign != last) ++changes;
    last = sign;
  }
  if (last && first != last) ++changes;
  return changes <= 2;
}

// Floor of a / b for b > 0.
inline int FloorDiv(long a, long b) {
  return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
}

// Fills a y-monotone polygon: each edge is walked once, recording on every scanline the
// leftmost and rightmost pixel centres it passes inside or on the outline.
void FillMonotoneAbs(int count, const int* xs, const int* ys, int ymin, int ymax) {
  int lo[kH], hi[kH];
  for (int y = ymin; y <= ymax; ++y) lo[y] = 1 << 30, hi[y] = -(1 << 30);
  for (int i = 0; i < count; ++i) {
    int j = i + 1 == count ? 0 : i + 1;
    int xa = xs[i], ya = ys[i], xb = xs[j], yb = ys[j];
    if (ya == yb) {
      if (ya >= ymin && ya <= ymax) {
        lo[ya] = std::min(lo[ya], std::min(xa, xb));
        hi[ya] = std::max(hi[ya], std::max(xa, xb));
      }
      continue;
    }
    if (ya > yb) std::swap(xa, xb), std::swap(ya, yb);
    // Scanlines ya .. yb - 1; x = xa + (y - ya) * dx / dy exactly, as q + r / dy.
    int y0 = std::max(ya, ymin), y1 = std::min(yb - 1, ymax);
    if (y0 > y1) continue;
    long dx = xb - xa, dy = yb - ya;
    long num = (y0 - ya) * dx;
    int q = FloorDiv(num, dy);
    long r = num - static_cast<long>(q) * dy;
    int stepQ = FloorDiv(dx, dy);
    long stepR = dx - static_cast<long>(stepQ) * dy;
    for (int y = y0; y <= y1; ++y) {
      int fl = xa + q, ce = fl + (r != 0);
      lo[y] = std::min(lo[y], ce);
      hi[y] = std::max(hi[y], fl);
      q += stepQ;
      r += stepR;
      if (r >= dy) r -= dy, ++q;
    }
  }
  for (int y = ymin; y <= ymax; ++y) {
    int xa = std::max(lo[y], g.cx1), xb = std::min(hi[y], g.cx2);
    if (xa <= xb) FillSpan(y, xa, xb);
  }
}

// Even-odd scanline fill: a pixel whose centre lies inside or on an edge is filled.
void FillPolygonAbs(int count, const int* xs, const int* ys) {
  int ymin = *std::min_element(ys, ys + count), ymax = *std::max_element(ys, ys + count);
  ymin = std::max(ymin, g.cy1);
  ymax = std::min(ymax, g.cy2);
  if (ymin > ymax) return;
  if (YMonotone(count, ys)) {
    FillMonotoneAbs(count, xs, ys, ymin, ymax);
    return;
  }
  double local[32];
  std::vector<double> heap;
  double* cross = local;
  if (count > 32) heap.resize(static_cast<size_t>(count)), cross = heap.data();
  for (int y = ymin; y <= ymax; ++y) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
      int j = i + 1 == count ? 0 : i + 1;
      int ya = ys[i], yb = ys[j];
      if (ya == yb) {
        if (ya == y) {
          int xa = std::max(std::min(xs[i], xs[j]), g.cx1),
              xb = std::min(std::max(xs[i], xs[j]), g.cx2);
          if (xa <= xb) FillSpan(y, xa, xb);
        }
        continue;
      }
      if ((y >= ya && y < yb) || (y >= yb && y < ya))
        cross[n++] = xs[i] + static_cast<double>(y - ya) * (xs[j] - xs[i]) / (yb - ya);
    }
    std::sort(cross, cross + n);
    for (int k = 0; k + 1 < n; k += 2) {
      int xa = std::max(static_cast<int>(std::ceil(cross[k])), g.cx1);
      int xb = std::min(static_cast<int>(std::floor(cross[k + 1])), g.cx2);
      if (xa <= xb) FillSpan(y, xa, xb);
    }
  }
}

// Nearest integer, halves away from zero.
inline int Round(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

// Text: the box the text covers is W along the text and H across it.
bool StrokeText() { return g.font != 0 && g.stroke; }

double StrokeScaleX() { return g.stroke->scaleX * (g.userScale ? g.userX : g.size / 4.0); }
double StrokeScaleY() { return g.stroke->scaleY * (g.userScale ? g.userY : g.size / 4.0); }

// A glyph of a stroked font at one scale and direction, as the pixels it covers, relative
// to the character's origin: the top of the cell where the glyph's advance starts
// (horizontal), or the point below the cell's top left where it starts (vertical).
struct GlyphMask {
  bool built = false;
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // bounding box of the pixels
  std::vector<int16_t> dx, dy;
  // The pixels' places in the framebuffer counted from the bounding box's top left, so
  // that they are added to a place on the screen even when the origin lies off it.
  std::vector<int32_t> offset;
};

struct MaskSet {
  unsigned fontId = 0;
  double sx = 0, sy = 0;
  int direction = -1;
  GlyphMask glyphs[256];  // rasterised on first use
  int advance[256];       // in pixels
};

// Text is mostly drawn in a handful of styles, so a few sets of rasterised glyphs are kept.
MaskSet gMasks[8];
unsigned gNextMask = 0;

MaskSet& MasksNow(double sx, double sy) {
  for (MaskSet& set : gMasks)
    if (set.fontId == g.stroke->id && set.sx == sx && set.sy == sy && set.direction == g.direction)
      return set;
  MaskSet& set = gMasks[gNextMask++ % std::size(gMasks)];
  set = MaskSet{};
  set.fontId = g.stroke->id;
  set.sx = sx;
  set.sy = sy;
  set.direction = g.direction;
  // A stroked glyph advances by its own width, a glyph of the bitmap font by eight dots.
  for (int c = 0; c < 256; ++c) {
    const StrokeGlyph* glyph = FindStrokeGlyph(*g.stroke, static_cast<unsigned char>(c));
    set.advance[c] =
        Round((glyph ? glyph->right - glyph->left : 8 * BitmapDotUnits(*g.stroke)) * sx);
  }
  return set;
}

int TextWidthNow(const std::string& text) {
  if (!StrokeText()) return static_cast<int>(text.size()) * 8 * g.size;
  const MaskSet& set = MasksNow(StrokeScaleX(), StrokeScaleY());
  int w = 0;
  for (unsigned char c : text) w += set.advance[c];
  return w;
}

int TextHeightNow() {
  if (!StrokeText()) return 8 * g.size;
  return Round((g.stroke->baseline - g.stroke->top) * StrokeScaleY());
}

// The offset of the box's near edge from the text point for a justification of extent
// e: 0 near, 1 centre, 2 far. A bitmap box ends on its last pixel, a stroked box on the
// baseline or the end of the last advance.
int JustifyOffset(int just, int e, bool bitmap) {
  if (just == 1) return e / 2;
  if (just == 2) return bitmap ? e - 1 : e;
  return 0;
}

void DrawBitmapText(int bx, int by, int width, const std::string& text) {
  int n = g.size;
  bool vertical = g.direction == 1;
  int u0 = 0;
  for (unsigned char ch : text) {
    const unsigned char* rows = kBitmapFont8x8 + ch * 8;
    for (int r = 0; r < 8; ++r) {
      unsigned bits = rows[r];
      for (int b = 0; bits; ++b, bits = (bits << 1) & 0xFF) {
        if (!(bits & 0x80)) continue;
        int u = u0 + b * n, v = r * n;
        if (!vertical) {
          if (n == 1)
            Plot(bx + u, by + v, g.colour);
          else
            SolidRect(bx + u, by + v, bx + u + n - 1, by + v + n - 1, g.colour);
        } else {
          int y = by + width - 1 - u;
          if (n == 1)
            Plot(bx + v, y, g.colour);
          else
            SolidRect(bx + v, y - n + 1, bx + v + n - 1, y, g.colour);
        }
      }
    }
    u0 += 8 * n;
  }
}

// Fills the mask from a bitmap of the pixels, w x h from (x1, y1).
void MaskFromBits(GlyphMask& m, const std::vector<uint8_t>& bits, int x1, int y1, int w, int h) {
  m.built = true;
  m.x1 = x1, m.y1 = y1, m.x2 = x1 + w - 1, m.y2 = y1 + h - 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (bits[static_cast<size_t>(y) * w + x]) {
        m.dx.push_back(static_cast<int16_t>(x + x1));
        m.dy.push_back(static_cast<int16_t>(y + y1));
        m.offset.push_back(y * kW + x);
      }
}

void BuildStrokeMask(GlyphMask& m, const StrokeGlyph& glyph, double sx, double sy, int top,
                     bool vertical) {
  const std::vector<float>& s = glyph.segments;
  std::vector<int> ends;  // x, y of both ends of every segment
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    int u = Round((s[i] - glyph.left) * sx), v = Round((s[i + 1] - top) * sy);
    ends.push_back(vertical ? v : u);
    ends.push_back(vertical ? -u : v);
  }
  m.built = true;
  if (ends.empty()) return;
  int x1 = ends[0], x2 = ends[0], y1 = ends[1], y2 = ends[1];
  for (size_t i = 0; i < ends.size(); i += 2) {
    x1 = std::min(x1, ends[i]), x2 = std::max(x2, ends[i]);
    y1 = std::min(y1, ends[i + 1]), y2 = std::max(y2, ends[i + 1]);
  }
  int w = x2 - x1 + 1, h = y2 - y1 + 1;
  std::vector<uint8_t> bits(static_cast<size_t>(w) * h);
  for (size_t i = 0; i + 3 < ends.size(); i += 4)
    Bresenham(ends[i], ends[i + 1], ends[i + 2], ends[i + 3],
              [&](int x, int y, int) { bits[static_cast<size_t>(y - y1) * w + (x - x1)] = 1; });
  MaskFromBits(m, bits, x1, y1, w, h);
}

// The bitmap font's glyph of c, each dot a block of pixels: the dot edges fall on the
// rounded multiples of the dot size, so that neighbouring dots and glyphs meet without
// gaps; a dot is at least one pixel, however small the text.
void BuildBitmapMask(GlyphMask& m, unsigned char c, double sx, double sy, double dot,
                     bool vertical) {
  int along[9], across[9];
  for (int k = 0; k <= 8; ++k) along[k] = Round(k * dot * sx), across[k] = Round(k * dot * sy);
  int w = std::max(along[8], 1), h = std::max(across[8], 1);
  std::vector<uint8_t> bits(static_cast<size_t>(w) * h);
  const unsigned char* rows = kBitmapFont8x8 + c * 8;
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b) {
      if (!(rows[r] & (0x80 >> b))) continue;
      int u2 = std::max(along[b], along[b + 1] - 1), v2 = std::max(across[r], across[r + 1] - 1);
      for (int v = across[r]; v <= v2 && v < h; ++v)
        for (int u = along[b]; u <= u2 && u < w; ++u) bits[static_cast<size_t>(v) * w + u] = 1;
    }
  if (!vertical) {
    MaskFromBits(m, bits, 0, 0, w, h);
    return;
  }
  // Turned a quarter counter-clockwise: the pixel u along the text, v down from the cell's
  // top, lands on (v, -1 - u).
  std::vector<uint8_t> turned(bits.size());
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u)
      turned[static_cast<size_t>(w - 1 - u) * h + v] = bits[static_cast<size_t>(v) * w + u];
  MaskFromBits(m, turned, 0, -w, h, w);
}

void DrawStrokeText(int bx, int by, int width, const std::string& text) {
  double sx = StrokeScaleX(), sy = StrokeScaleY();
  bool vertical = g.direction == 1;
  MaskSet& set = MasksNow(sx, sy);
  const uint8_t c = g.colour;
  int pen = 0;
  for (unsigned char ch : text) {
    GlyphMask& m = set.glyphs[ch];
    if (!m.built) {
      if (const StrokeGlyph* glyph = FindStrokeGlyph(*g.stroke, ch))
        BuildStrokeMask(m, *glyph, sx, sy, g.stroke->top, vertical);
      else
        BuildBitmapMask(m, ch, sx, sy, BitmapDotUnits(*g.stroke), vertical);
    }
    int ox = vertical ? bx : bx + pen, oy = vertical ? by + width - pen : by;
    // Wholly inside the clip rectangle the pixels are written without tests. The empty box
    // of a blank would pass for inside just off the screen's edge, and is left out.
    bool inside = !m.offset.empty() && ox + m.x1 >= g.cx1 && ox + m.x2 <= g.cx2 &&
                  oy + m.y1 >= g.cy1 && oy + m.y2 <= g.cy2;
    if (inside) {
      uint8_t* corner = g.fb + (oy + m.y1) * kW + ox + m.x1;
      for (int32_t off : m.offset) corner[off] = c;
    } else {
      for (size_t i = 0; i < m.dx.size(); ++i) Plot(ox + m.dx[i], oy + m.dy[i], c);
    }
    pen += set.advance[ch];
  }
}

void ResetState() {
  std::memset(g.fb, 0, sizeof g.fb);
  ++g.generation;
  g.vp = ViewPortType{0, 0, kW - 1, kH - 1, true};
  SetClip();
  g.colour = 15;
  g.linePattern = 0xFFFF;
  g.thick = false;
  SelectFill(kFillPatterns[1], 15);
  g.font = 0;
  g.direction = 0;
  g.size = 1;
  g.stroke = nullptr;
  g.userScale = false;
  g.hJust = 0;
  g.vJust = 2;
  g.active = true;
  g.result = grOk;
}

// A polygon's points in screen pixels; on the stack for the usual few points.
struct PolyPoints {
  int local[2][16];
  std::vector<int> heap;
  int* xs;
  int* ys;
  PolyPoints(int count, const PointType* points) {
    xs = local[0];
    ys = local[1];
    if (count > 16) {
      heap.resize(2 * static_cast<size_t>(count));
      xs = heap.data();
      ys = heap.data() + count;
    }
    for (int i = 0; i < count; ++i) xs[i] = points[i].x + g.vx, ys[i] = points[i].y + g.vy;
  }
};

int16_t ToInt16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

void InitGraph(int& driver, int& mode, const std::string& driverPath) {
  (void)driverPath;
  if (!g.backendOpen) {
    if (!OpenInputBackend()) {
      g.active = false;
      g.result = grNotDetected;
      driver = grNotDetected;
      return;
    }
    g.backendOpen = true;
  }
  ResetState();
  driver = 9;  // VGA
  mode = 2;    // 640 x 480, 16 colours
}

void InitGraphWithoutInput() {
  if (g.backendOpen) CloseInputBackend();
  g.backendOpen = false;
  ResetState();
}

int GraphResult() {
  int r = g.result;
  g.result = grOk;
  return r;
}

std::string GraphErrorMsg(int code) {
  switch (code) {
    case 0:
      return "No error";
    case -1:
      return "(BGI) graphics not installed";
    case -2:
      return "Graphics hardware not detected";
    case -3:
      return "Device driver file not found (SDL2)";
    case -4:
      return "Invalid device driver file (SDL2)";
    case -5:
      return "Not enough memory to load driver";
    case -6:
      return "Out of memory in scan fill";
    case -7:
      return "Out of memory in flood fill";
    case -8:
      return "Font file not found (" + g.lastFontFile + ")";
    case -9:
      return "Not enough memory to load font";
    case -10:
      return "Invalid graphics mode for selected driver";
    case -11:
      return "Graphics error";
    case -12:
      return "Graphics I/O error";
    case -13:
      return "Invalid font file (" + g.lastFontFile + ")";
    case -14:
      return "Invalid font number";
    case -18:
      return "Invalid version";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

void CloseGraph() {
  if (g.backendOpen) CloseInputBackend();
  g.backendOpen = false;
  g.active = false;
}

bool GraphicsActive() { return g.active; }

int GetMaxX() { return kW - 1; }
int GetMaxY() { return kH - 1; }

void GetViewSettings(ViewPortType& vp) { vp = g.vp; }

// Any rectangle is taken, also one reaching past the screen (a window partly off the
// screen keeps its origin) or an empty one (nothing is drawn in it).
void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  RequireGraphics();
  g.vp = ViewPortType{ToInt16(x1), ToInt16(y1), ToInt16(x2), ToInt16(y2), clip};
  SetClip();
}

void SetViewSettings(const ViewPortType& vp) {
  RequireGraphics();
  g.vp = vp;
  SetClip();
}

void SetColor(int colour) {
  RequireGraphics();
  g.colour = static_cast<uint8_t>(colour & 15);
}

void SetLineStyle(int style, unsigned pattern, int thickness) {
  RequireGraphics();
  if (style < 0 || style > 4) {
    g.result = grError;
    return;
  }
  g.linePattern = style == 4 ? static_cast<uint16_t>(pattern) : kLinePatterns[style];
  g.thick = thickness > 1;
}

void SetFillStyle(int pattern, int colour) {
  RequireGraphics();
  if (pattern < 0 || pattern > 11) {
    g.result = grError;
    return;
  }
  SelectFill(kFillPatterns[pattern], colour);
}

void SetFillPattern(const uint8_t rows[8], int colour) {
  RequireGraphics();
  SelectFill(rows, colour);
}

void Bar(int x1, int y1, int x2, int y2) {
  RequireGraphics();
  int xa = std::max(std::min(x1, x2) + g.vx, g.cx1), xb = std::min(std::max(x1, x2) + g.vx, g.cx2);
  int ya = std::max(std::min(y1, y2) + g.vy, g.cy1), yb = std::min(std::max(y1, y2) + g.vy, g.cy2);
  ++g.generation;
  if (xa > xb) return;
  for (int y = ya; y <= yb; ++y) FillSpan(y, xa, xb);
}

void Line(int x1, int y1, int x2, int y2) {
  RequireGraphics();
  ++g.generation;
  LineAbs(x1 + g.vx, y1 + g.vy, x2 + g.vx, y2 + g.vy, g.colour, g.linePattern, g.thick);
}

int GetPixel(int x, int y) {
  RequireGraphics();
  x += g.vx;
  y += g.vy;
  if (x < g.cx1 || x > g.cx2 || y < g.cy1 || y > g.cy2) return 0;
  return g.fb[y * kW + x];
}

void FillPoly(int count, const PointType* points) {
  RequireGraphics();
  if (count < 1) return;
  PolyPoints p(count, points);
  ++g.generation;
  FillPolygonAbs(count, p.xs, p.ys);
  OutlineAbs(count, p.xs, p.ys, true);
}

void DrawPoly(int count, const PointType* points) {
  RequireGraphics();
  if (count < 1) return;
  PolyPoints p(count, points);
  ++g.generation;
  if (count == 1) LineAbs(p.xs[0], p.ys[0], p.xs[0], p.ys[0], g.colour, g.linePattern, g.thick);
  OutlineAbs(count, p.xs, p.ys, false);
}

void SetTextStyle(int font, int direction, int size) {
  RequireGraphics();
  if (font < 0 || font > 4) {
    g.result = grInvalidFontNum;
    return;
  }
  g.direction = direction == 1 ? 1 : 0;
  g.size = std::clamp(size, 1, 10);
  g.userScale = false;
  g.font = font;
  g.stroke = nullptr;
  if (font == 0) return;
  int error = grOk;
  g.stroke = LoadStrokeFont(font, error);
  if (!g.stroke) {
    // The text then comes out in the bitmap font at size 1.
    g.lastFontFile = StrokeFontFileName(font);
    g.result = error;
    g.font = 0;
    g.size = 1;
  }
}

void SetUserCharSize(int multX, int divX, int multY, int divY) {
  RequireGraphics();
  if (multX < 0 || multY < 0 || divX <= 0 || divY <= 0) {
    g.result = grError;
    return;
  }
  if (!StrokeText()) return;
  g.userScale = true;
  g.userX = static_cast<double>(multX) / divX;
  g.userY = static_cast<double>(multY) / divY;
}

void SetTextJustify(int horiz, int vert) {
  RequireGraphics();
  if (horiz < 0 || horiz > 2 || vert < 0 || vert > 2) {
    g.result = grError;
    return;
  }
  g.hJust = horiz;
  g.vJust = vert;
}

// Justification works on the screen's axes in both directions: the horizontal one places
// the text's extent along x, the vertical one along y. Vertical text is turned a quarter
// counter-clockwise, so it reads upwards with the tops of its characters to the left.
void OutTextXY(int x, int y, const std::string& text) {
  RequireGraphics();
  if (text.empty()) return;
  bool bitmap = !StrokeText();
  int width = TextWidthNow(text), height = TextHeightNow();
  int extentX = g.direction == 1 ? height : width;
  int extentY = g.direction == 1 ? width : height;
  long long bx = static_cast<long long>(x) + g.vx - JustifyOffset(g.hJust, extentX, bitmap);
  // Vertical codes: 0 bottom, 1 centre, 2 top.
  long long by = static_cast<long long>(y) + g.vy - JustifyOffset(2 - g.vJust, extentY, bitmap);
  ++g.generation;
  // Text wholly outside the clip rectangle is left out before any pixel position is worked
  // out, so that a text point far away cannot overflow them. Strokes may reach beyond the
  // text's box by the font's overhang.
  int marginX = 0, marginY = 0;
  if (!bitmap) {
    double along = g.stroke->overhang * StrokeScaleX(),
           across = g.stroke->overhang * StrokeScaleY();
    marginX = static_cast<int>(std::ceil(g.direction == 1 ? across : along)) + 1;
    marginY = static_cast<int>(std::ceil(g.direction == 1 ? along : across)) + 1;
  }
  if (bx + extentX + marginX < g.cx1 || bx - marginX > g.cx2 || by + extentY + marginY < g.cy1 ||
      by - marginY > g.cy2)
    return;
  if (bitmap)
    DrawBitmapText(static_cast<int>(bx), static_cast<int>(by), width, text);
  else
    DrawStrokeText(static_cast<int>(bx), static_cast<int>(by), width, text);
}

int TextWidth(const std::string& text) { return TextWidthNow(text); }

int TextHeight(const std::string& text) {
  (void)text;
  return TextHeightNow();
}

uint32_t ImageSize(int x1, int y1, int x2, int y2) {
  uint32_t w = static_cast<uint32_t>(std::abs(x2 - x1)) + 1;
  uint32_t h = static_cast<uint32_t>(std::abs(y2 - y1)) + 1;
  return 4 + w * h;
}

void GetImage(int x1, int y1, int x2, int y2, ImageBlock& block) {
  RequireGraphics();
  int xa = std::min(x1, x2) + g.vx, ya = std::min(y1, y2) + g.vy;
  int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
  block.assign(ImageSize(x1, y1, x2, y2), 0);
  block[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  block[1] = static_cast<uint8_t>((w - 1) >> 8);
  block[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  block[3] = static_cast<uint8_t>((h - 1) >> 8);
  // Pixels off the screen read as 0.
  int x0 = std::max(xa, 0), x1c = std::min(xa + w - 1, kW - 1);
  for (int r = 0; r < h; ++r) {
    int y = ya + r;
    if (y < 0 || y >= kH || x0 > x1c) continue;
    std::memcpy(block.data() + 4 + static_cast<size_t>(r) * w + (x0 - xa), g.fb + y * kW + x0,
                static_cast<size_t>(x1c - x0 + 1));
  }
}

// Modes: 0 copy, 1 xor, 2 or, 3 and, 4 the inverse copied. A block shorter than its
// header says is not drawn.
void PutImage(int x, int y, const ImageBlock& block, int mode) {
  RequireGraphics();
  if (block.size() < 4) {
    g.result = grError;
    return;
  }
  int w = (block[0] | block[1] << 8) + 1, h = (block[2] | block[3] << 8) + 1;
  if (block.size() < 4 + static_cast<size_t>(w) * h) {
    g.result = grError;
    return;
  }
  int xa = x + g.vx, ya = y + g.vy;
  int x0 = std::max(xa, g.cx1), x1 = std::min(xa + w - 1, g.cx2);
  int y0 = std::max(ya, g.cy1), y1 = std::min(ya + h - 1, g.cy2);
  ++g.generation;
  if (x0 > x1) return;
  for (int yy = y0; yy <= y1; ++yy) {
    const uint8_t* src = block.data() + 4 + static_cast<size_t>(yy - ya) * w + (x0 - xa);
    uint8_t* dst = g.fb + yy * kW + x0;
    size_t n = static_cast<size_t>(x1 - x0 + 1);
    switch (mode) {
      case 1:
        for (size_t i = 0; i < n; ++i) dst[i] = (dst[i] ^ src[i]) & 15;
        break;
      case 2:
        for (size_t i = 0; i < n; ++i) dst[i] = (dst[i] | src[i]) & 15;
        break;
      case 3:
        for (size_t i = 0; i < n; ++i) dst[i] = dst[i] & src[i] & 15;
        break;
      case 4:
        for (size_t i = 0; i < n; ++i) dst[i] = ~src[i] & 15;
        break;
      default:
        for (size_t i = 0; i < n; ++i) dst[i] = src[i] & 15;
        break;
    }
  }
}

const uint8_t* Framebuffer() { return g.fb; }

uint64_t FramebufferGeneration() { return g.generation; }

uint32_t PaletteRgb(int colour) { return kPalette[colour & 15]; }

bool WriteFramebufferPng(const std::string& hostPath) {
  FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  // libpng reports errors by jumping back here; nothing with a destructor lives in between.
  static uint8_t row[kW * 3];
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      uint32_t rgb = kPalette[g.fb[y * kW + x] & 15];
      row[x * 3] = static_cast<uint8_t>(rgb >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(rgb >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(rgb);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}
