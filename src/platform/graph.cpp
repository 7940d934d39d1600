#include "platform/graph.h"

#include <cstdlib>

void InitGraph(int& driver, int& mode, const std::string& driverPath) {  }
int GraphResult() { return 0; }
std::string GraphErrorMsg(int code) { return {}; }
void CloseGraph() {  }
bool GraphicsActive() { return false; }
int GetMaxX() { return 0; }
int GetMaxY() { return 0; }
void GetViewSettings(ViewPortType& vp) {  }
void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {  }
void SetColor(int colour) {  }
int GetColor() { return 0; }
void SetBkColor(int colour) {  }
void SetLineStyle(int style, unsigned pattern, int thickness) {  }
void SetFillStyle(int pattern, int colour) {  }
void SetFillPattern(const uint8_t rows[8], int colour) {  }
void Bar(int x1, int y1, int x2, int y2) {  }
void Line(int x1, int y1, int x2, int y2) {  }
void PutPixel(int x, int y, int colour) {  }
int GetPixel(int x, int y) { return 0; }
void FillPoly(int count, const PointType* points) {  }
void DrawPoly(int count, const PointType* points) {  }
void SetTextStyle(int font, int direction, int size) {  }
void SetUserCharSize(int multX, int divX, int multY, int divY) {  }
void SetTextJustify(int horiz, int vert) {  }
void OutTextXY(int x, int y, const std::string& text) {  }
int TextWidth(const std::string& text) { return 0; }
int TextHeight(const std::string& text) { return 0; }
uint32_t ImageSize(int x1, int y1, int x2, int y2) { return 0; }
void GetImage(int x1, int y1, int x2, int y2, ImageBlock& block) {  }
void PutImage(int x, int y, const ImageBlock& block, int mode) {  }
const uint8_t* Framebuffer() { return nullptr; }
uint64_t FramebufferGeneration() { return 0; }
uint32_t PaletteRgb(int colour) { return 0; }
bool WriteFramebufferPng(const std::string& hostPath) { return false; }
