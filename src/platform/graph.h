#pragma once
// The graphics device: a 640 x 480 framebuffer of 16 palette colours with a BGI-style
// drawing interface. Coordinates are pixels. All drawing is relative to the viewport and
// clipped to it. Everything above the platform draws through these operations only.

#include <cstdint>
#include <string>

#include "platform/graph_types.h"

// driver and mode are accepted for the interface's sake; there is one device.
void InitGraph(int& driver, int& mode, const std::string& driverPath);
int GraphResult();  // reads and clears the last result code
std::string GraphErrorMsg(int code);
void CloseGraph();
// Starts graphics as InitGraph does on the framebuffer alone, with no input backend (one that
// is open is closed): for drawing without a window, as the icon tool does.
void InitGraphWithoutInput();

int GetMaxX();
int GetMaxY();
void GetViewSettings(ViewPortType& vp);
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
// Sets a viewport as GetViewSettings gives it: its clip rectangle is kept as well, cut to the
// viewport and the screen.
void SetViewSettings(const ViewPortType& vp);

void SetColor(int colour);
void SetLineStyle(int style, unsigned pattern, int thickness);  // style 0 solid, 1 dotted
void SetFillStyle(int pattern, int colour);                     // 0..11; above 11 is refused
void SetFillPattern(const uint8_t rows[8], int colour);         // leftmost pixel in the top bit
void Bar(int x1, int y1, int x2, int y2);
void Line(int x1, int y1, int x2, int y2);
int GetPixel(int x, int y);                         // 0 outside the viewport
void FillPoly(int count, const PointType* points);  // fills, then outlines
void DrawPoly(int count, const PointType* points);

// Fonts: 0 the 8 x 8 bitmap font, 1 Triplex, 2 Small, 3 Sanserif, 4 Gothic.
// Direction 0 horizontal, 1 vertical (reads upwards).
void SetTextStyle(int font, int direction, int size);
void SetUserCharSize(int multX, int divX, int multY, int divY);
// Horizontal: 0 left, 1 centre, 2 right. Vertical: 0 bottom, 1 centre, 2 top.
void SetTextJustify(int horiz, int vert);
void OutTextXY(int x, int y, const std::string& text);
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);

uint32_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, ImageBlock& block);
void PutImage(int x, int y, const ImageBlock& block, int mode);  // mode 0: copy

// For the backends and tests: the whole framebuffer, row-major, one palette index a pixel.
const uint8_t* Framebuffer();
// Bumped by every operation that may have changed pixels, so a backend can tell when
// to present a new frame.
uint64_t FramebufferGeneration();
// The 16-colour EGA/VGA palette as 0xRRGGBB.
uint32_t PaletteRgb(int colour);
// Writes the framebuffer as an RGB PNG; false when the file cannot be written.
bool WriteFramebufferPng(const std::string& hostPath);
