// Turns an 8 x 8 console font (PSF1 or PSF2, optionally gzip-compressed) into a C++ table
// of 256 glyphs, 8 row bytes each, the leftmost pixel in the top bit.
//
//   psf_to_cpp <font.psf[.gz]> <out.cpp>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool ReadGz(const char* path, std::vector<uint8_t>& out) {
  gzFile f = gzopen(path, "rb");
  if (!f) return false;
  uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  bool ok = n == 0;
  gzclose(f);
  return ok;
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// Fills glyphs with 256 * 8 bytes; false with a message when the font does not fit.
bool ExtractGlyphs(const std::vector<uint8_t>& d, std::vector<uint8_t>& glyphs,
                   std::string& error) {
  size_t offset = 0, count = 0, charSize = 0, height = 0, width = 8;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    count = (d[2] & 0x01) ? 512 : 256;
    charSize = d[3];
    height = charSize;
    offset = 4;
  } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xb5 && d[2] == 0x4a && d[3] == 0x86) {
    offset = Le32(d, 8);
    count = Le32(d, 16);
    charSize = Le32(d, 20);
    height = Le32(d, 24);
    width = Le32(d, 28);
  } else {
    error = "not a PSF1 or PSF2 font";
    return false;
  }
  if (width != 8 || height != 8 || charSize != 8) {
    error = "the font is not 8 x 8 pixels";
    return false;
  }
  if (count < 256) {
    error = "the font has fewer than 256 glyphs";
    return false;
  }
  if (offset > d.size() || d.size() - offset < 256 * charSize) {
    error = "the font file is truncated";
    return false;
  }
  glyphs.assign(d.begin() + static_cast<long>(offset),
                d.begin() + static_cast<long>(offset + 256 * charSize));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <font.psf[.gz]> <out.cpp>\n", argv[0]);
    return 2;
  }
  std::vector<uint8_t> data;
  if (!ReadGz(argv[1], data)) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  std::vector<uint8_t> glyphs;
  std::string error;
  if (!ExtractGlyphs(data, glyphs, error)) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
    return 1;
  }
  // Written beside the target and renamed over it, so a failed run leaves no half table
  // that the build would take as up to date.
  std::string tmpPath = std::string(argv[2]) + ".tmp";
  FILE* out = std::fopen(tmpPath.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated from %s; do not edit.\n", argv[1]);
  std::fprintf(out, "#include \"platform/fonts.h\"\n\n");
  std::fprintf(out, "extern const unsigned char kBitmapFont8x8[256 * 8] = {\n");
  for (int c = 0; c < 256; ++c) {
    std::fprintf(out, " ");
    for (int r = 0; r < 8; ++r) std::fprintf(out, " 0x%02x,", glyphs[c * 8 + r]);
    std::fprintf(out, "  // %d\n", c);
  }
  std::fprintf(out, "};\n");
  bool ok = std::fclose(out) == 0 && std::rename(tmpPath.c_str(), argv[2]) == 0;
  if (!ok) {
    std::remove(tmpPath.c_str());
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
  }
  return ok ? 0 : 1;
}
