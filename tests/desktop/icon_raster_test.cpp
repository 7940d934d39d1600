// Icon pictures turned into the 16 colours: fitted keeping their aspect, dithered by error
// diffusion, the face's colour wherever they are clear.

#include "desktop/icon_raster.h"

#include <gtest/gtest.h>

#include <map>

#include "support/desktop_fixture.h"
#include "support/harness.h"

using desktop_fixture::Rgba;

namespace {

std::map<int, int> Count(const IconPicture& p) {
  std::map<int, int> n;
  for (uint8_t c : p.pixels) ++n[c];
  return n;
}

IconPicture Raster(const std::string& path, int w, int h, int face) {
  IconPicture p;
  std::string reason;
  EXPECT_TRUE(RasterIcon(path, w, h, face, p, reason)) << reason;
  EXPECT_EQ(p.pixels.size(), static_cast<size_t>(p.width) * p.height);
  return p;
}

}  // namespace

TEST(IconRaster, PicturesAreFittedKeepingTheirAspect) {
  harness::TempDir dir;
  struct Case {
    std::string name, svg;
    int pw, ph, w, h;
  } cases[] = {
      {"wide.png", "", 40, 20, 21, 11},
      {"tall.png", "", 10, 30, 7, 21},
      {"small.png", "", 8, 8, 21, 21},  // enlarged to the room
      {"square.png", "", 48, 48, 21, 21},
      {"sized.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='60'/>", 0, 0, 11,
       21},
      {"viewbox.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 50'/>", 0, 0, 21,
       11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.svg.empty())
      desktop_fixture::WriteSolidPng(dir / c.name, c.pw, c.ph, {0, 0, 0xAA, 255});
    else
      harness::WriteFile(dir / c.name, c.svg);
    IconPicture p = Raster(dir / c.name, 21, 21, 7);
    EXPECT_EQ(p.width, c.w);
    EXPECT_EQ(p.height, c.h);
  }
}

TEST(IconRaster, ColoursBetweenThePalettesAreDitheredAndClearPixelsAreTheFace) {
  harness::TempDir dir;
  // A palette colour stays itself.
  desktop_fixture::WriteSolidPng(dir / "blue.png", 20, 20, {0x55, 0x55, 0xFF, 255});
  EXPECT_EQ(Count(Raster(dir / "blue.png", 20, 20, 0)), (std::map<int, int>{{9, 400}}));

  // Mid grey lies between dark and light grey: error diffusion mixes the two about evenly,
  // where taking the nearest colour would give one of them everywhere.
  desktop_fixture::WriteSolidPng(dir / "grey.png", 20, 20, {0x80, 0x80, 0x80, 255});
  auto grey = Count(Raster(dir / "grey.png", 20, 20, 0));
  EXPECT_EQ(grey[7] + grey[8], 400);
  EXPECT_GT(grey[7], 120);
  EXPECT_GT(grey[8], 120);

  // The clear left half is exactly the face's colour; the opaque right half is red.
  desktop_fixture::WriteRgbaPng(dir / "half.png", 20, 20, [](int x, int) {
    return x < 10 ? Rgba{0xFF, 0xFF, 0xFF, 0} : Rgba{0xAA, 0, 0, 255};
  });
  IconPicture half = Raster(dir / "half.png", 20, 20, 10);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(half.pixels[static_cast<size_t>(y) * 20 + x], x < 10 ? 10 : 4) << x << "," << y;

  // Half-transparent white over a blue face: a mix of blue's and white's neighbours, no black.
  desktop_fixture::WriteSolidPng(dir / "veil.png", 20, 20, {0xFF, 0xFF, 0xFF, 128});
  auto veil = Count(Raster(dir / "veil.png", 20, 20, 1));
  EXPECT_EQ(veil[0], 0);
  EXPECT_EQ(veil[15], 0) << "not white either";
  EXPECT_LT(veil[1], 400);
}

TEST(IconRaster, AFileThatIsNoPictureGivesTheReason) {
  harness::TempDir dir;
  for (const char* name : {"bad.png", "bad.svg"}) {
    SCOPED_TRACE(name);
    harness::WriteFile(dir / name, "no picture");
    IconPicture p;
    std::string reason;
    EXPECT_FALSE(RasterIcon(dir / name, 20, 20, 7, p, reason));
    EXPECT_FALSE(reason.empty());
  }
  IconPicture p;
  std::string reason;
  EXPECT_FALSE(RasterIcon(dir / "missing.png", 20, 20, 7, p, reason));
}

// An SVG file beyond a megabyte is refused before librsvg reads it, as a picture of more than
// 1024 pixels a side is, however little it would cost to draw: here a red square and a
// comment. One of exactly a megabyte is drawn.
TEST(IconRaster, AnSvgFileOverAMegabyteIsRefusedUnread) {
  auto squareOf = [](size_t bytes) {
    std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
        "<rect width='48' height='48' fill='#aa0000'/><!--";
    const std::string end = "--></svg>";
    svg.append(bytes - svg.size() - end.size(), 'x');
    return svg + end;
  };
  harness::TempDir dir;
  struct Case {
    const char* name;
    size_t bytes;
    bool drawn;
  } cases[] = {
      {"at-the-bound.svg", 1 << 20, true},
      {"a-byte-over.svg", (1 << 20) + 1, false},
      {"far-over.svgz", 8 << 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::WriteFile(dir / c.name, squareOf(c.bytes));
    IconPicture p;
    std::string reason;
    EXPECT_EQ(RasterIcon(dir / c.name, 20, 20, 7, p, reason), c.drawn) << reason;
    if (c.drawn) {
      EXPECT_EQ(Count(p), (std::map<int, int>{{4, 400}}));
    } else {
      EXPECT_EQ(reason, "the picture is too large");
      EXPECT_TRUE(p.pixels.empty());
    }
  }
}
