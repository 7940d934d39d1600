#pragma once
// An icon file (PNG or SVG) turned into the shell's 16 colours for a button's face.

#include <cstdint>
#include <string>
#include <vector>

struct IconPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // colour numbers 0..15, row by row
};

// The picture of the file scaled to fit within maxWidth x maxHeight pixels keeping its aspect,
// reduced to the palette by error diffusion; a pixel that is wholly transparent is faceColour,
// one partly transparent is mixed with it first. False, with the reason, when the file cannot
// be read.
bool RasterIcon(const std::string& hostPath, int maxWidth, int maxHeight, int faceColour,
                IconPicture& picture, std::string& reason);
