#pragma once
// The plain values of the graphics device: its size, the result codes of GraphResult, the
// viewport, image blocks and polygon points (platform/graph.h draws with them).

#include <cstdint>
#include <vector>

constexpr int kScreenWidthPx = 640;
constexpr int kScreenHeightPx = 480;

// Result codes of GraphResult.
constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;
constexpr int grFontNotFound = -8;
constexpr int grError = -11;
constexpr int grInvalidFont = -13;
constexpr int grInvalidFontNum = -14;

// Drawing counts from (x1, y1), which may lie off the screen. It reaches only the clip
// rectangle, in screen pixels: the viewport (or the whole screen when clip is off) cut to the
// screen, and possibly narrower still, as a window inside a window is cut to the enclosing one.
struct ViewPortType {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
  int16_t clipX1 = 0, clipY1 = 0, clipX2 = kScreenWidthPx - 1, clipY2 = kScreenHeightPx - 1;
};

// An image block: the 4-byte header (width - 1, height - 1 as little-endian uint16)
// followed by one byte per pixel, row by row. Icon files hold exactly such a block.
using ImageBlock = std::vector<uint8_t>;

struct PointType {
  int x, y;
};
