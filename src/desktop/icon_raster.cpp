#include "desktop/icon_raster.h"

#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/bounded_run.h"
#include "platform/graph.h"

namespace {

// Straight (not premultiplied) RGBA, 4 bytes a pixel.
struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The fitted size of a w x h picture.
void Fit(double w, double h, int maxWidth, int maxHeight, int& fw, int& fh) {
  if (w <= 0 || h <= 0) w = h = 1;
  const double scale = std::min(maxWidth / w, maxHeight / h);
  fw = std::clamp(static_cast<int>(w * scale + 0.5), 1, maxWidth);
  fh = std::clamp(static_cast<int>(h * scale + 0.5), 1, maxHeight);
}

bool ReadPng(const std::string& path, Rgba& out, std::string& reason) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    reason = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  if (out.width > 1024 || out.height > 1024) {
    png_image_free(&image);
    reason = "the picture is too large";
    return false;
  }
  out.bytes.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr)) {
    reason = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

// Area-averaged scaling, weighted by coverage so that transparent pixels give no colour.
Rgba Scale(const Rgba& src, int w, int h) {
  Rgba dst;
  dst.width = w;
  dst.height = h;
  dst.bytes.assign(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y) {
    const int sy0 = y * src.height / h, sy1 = std::max(sy0 + 1, (y + 1) * src.height / h);
    for (int x = 0; x < w; ++x) {
      const int sx0 = x * src.width / w, sx1 = std::max(sx0 + 1, (x + 1) * src.width / w);
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) {
          const uint8_t* p = &src.bytes[(static_cast<size_t>(sy) * src.width + sx) * 4];
          const double alpha = p[3] / 255.0;
          r += p[0] * alpha;
          g += p[1] * alpha;
          b += p[2] * alpha;
          a += alpha;
        }
      const int n = (sy1 - sy0) * (sx1 - sx0);
      uint8_t* q = &dst.bytes[(static_cast<size_t>(y) * w + x) * 4];
      if (a > 0) {
        q[0] = static_cast<uint8_t>(r / a + 0.5);
        q[1] = static_cast<uint8_t>(g / a + 0.5);
        q[2] = static_cast<uint8_t>(b / a + 0.5);
      }
      q[3] = static_cast<uint8_t>(a / n * 255 + 0.5);
    }
  }
  return dst;
}

// librsvg, with cairo and the text libraries it needs, adds about 15 ms to the start of every
// run of the shell when linked; loaded when the first SVG is drawn, it costs that only in the
// runs that make icon files. The handle is never closed: the library stays for the run.
struct Svg {
  decltype(&rsvg_handle_new_from_file) newFromFile = nullptr;
  decltype(&rsvg_handle_get_intrinsic_size_in_pixels) sizeInPixels = nullptr;
  decltype(&rsvg_handle_get_intrinsic_dimensions) dimensions = nullptr;
  decltype(&rsvg_handle_render_document) render = nullptr;
  decltype(&cairo_image_surface_create) surfaceCreate = nullptr;
  decltype(&cairo_create) create = nullptr;
  decltype(&cairo_destroy) destroy = nullptr;
  decltype(&cairo_surface_flush) flush = nullptr;
  decltype(&cairo_image_surface_get_data) data = nullptr;
  decltype(&cairo_image_surface_get_stride) stride = nullptr;
  decltype(&cairo_surface_destroy) surfaceDestroy = nullptr;
  bool loaded = false;
};

template <typename F>
bool Resolve(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

const Svg& SvgLibrary() {
  static const Svg svg = [] {
    Svg s;
    void* lib = dlopen("librsvg-2.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return s;
    s.loaded = Resolve(lib, "rsvg_handle_new_from_file", s.newFromFile) &&
               Resolve(lib, "rsvg_handle_get_intrinsic_size_in_pixels", s.sizeInPixels) &&
               Resolve(lib, "rsvg_handle_get_intrinsic_dimensions", s.dimensions) &&
               Resolve(lib, "rsvg_handle_render_document", s.render) &&
               Resolve(lib, "cairo_image_surface_create", s.surfaceCreate) &&
               Resolve(lib, "cairo_create", s.create) && Resolve(lib, "cairo_destroy", s.destroy) &&
               Resolve(lib, "cairo_surface_flush", s.flush) &&
               Resolve(lib, "cairo_image_surface_get_data", s.data) &&
               Resolve(lib, "cairo_image_surface_get_stride", s.stride) &&
               Resolve(lib, "cairo_surface_destroy", s.surfaceDestroy);
    return s;
  }();
  return svg;
}

bool ReadSvg(const std::string& path, int maxWidth, int maxHeight, Rgba& out, std::string& reason) {
  const Svg& svg = SvgLibrary();
  GError* error = nullptr;
  RsvgHandle* handle = svg.newFromFile(path.c_str(), &error);
  if (!handle) {
    reason = error ? error->message : "unreadable SVG";
    if (error) g_error_free(error);
    return false;
  }
  double w = 0, h = 0;
  if (!svg.sizeInPixels(handle, &w, &h)) {
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    svg.dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    w = hasViewBox ? viewBox.width : 1;
    h = hasViewBox ? viewBox.height : 1;
  }
  int fw, fh;
  Fit(w, h, maxWidth, maxHeight, fw, fh);
  cairo_surface_t* surface = svg.surfaceCreate(CAIRO_FORMAT_ARGB32, fw, fh);
  cairo_t* cr = svg.create(surface);
  const RsvgRectangle viewport = {0, 0, static_cast<double>(fw), static_cast<double>(fh)};
  const bool ok = svg.render(handle, cr, &viewport, &error);
  svg.destroy(cr);
  g_object_unref(handle);
  if (!ok) {
    reason = error ? error->message : "the SVG cannot be drawn";
    if (error) g_error_free(error);
    svg.surfaceDestroy(surface);
    return false;
  }
  svg.flush(surface);
  // Cairo keeps premultiplied ARGB in native-endian words.
  const unsigned char* data = svg.data(surface);
  const int stride = svg.stride(surface);
  out.width = fw;
  out.height = fh;
  out.bytes.resize(static_cast<size_t>(fw) * fh * 4);
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) {
      const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      const unsigned a = p >> 24;
      uint8_t* q = &out.bytes[(static_cast<size_t>(y) * fw + x) * 4];
      for (int c = 0; c < 3; ++c) {
        const unsigned v = (p >> (16 - 8 * c)) & 0xFF;
        q[c] = a ? static_cast<uint8_t>(std::min(255u, (v * 255 + a / 2) / a)) : 0;
      }
      q[3] = static_cast<uint8_t>(a);
    }
  svg.surfaceDestroy(surface);
  return true;
}

// Real icons are a few kilobytes, the largest of a desktop's themes well under a megabyte. What
// a file beyond this would cost librsvg grows with it (50 MB took 11 s and 2 GB of memory for
// a 20-pixel icon); it is refused as a picture of more than 1024 pixels a side is.
constexpr off_t kSvgBytesMax = 1 << 20;
// Even a file within the bound can ask for much drawing (filters, patterns, references to
// references), and librsvg cannot be stopped half-way: it draws in a process of its own, which
// is killed when it takes longer than this or asks for more memory.
constexpr int kSvgTimeLimitMs = 2000;
constexpr size_t kSvgMemoryBytes = 256u << 20;

struct SvgJob {
  std::string path;
  int maxWidth = 0, maxHeight = 0;
};

void PutInt(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

uint32_t GetInt(const std::string& in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  return v;
}

// In the drawing process: the picture as its width, its height and its RGBA bytes.
bool DrawSvgJob(void* context, std::string& out) {
  const SvgJob& job = *static_cast<const SvgJob*>(context);
  Rgba img;
  if (!ReadSvg(job.path, job.maxWidth, job.maxHeight, img, out)) return false;
  out.clear();
  PutInt(out, static_cast<uint32_t>(img.width));
  PutInt(out, static_cast<uint32_t>(img.height));
  out.append(reinterpret_cast<const char*>(img.bytes.data()), img.bytes.size());
  return true;
}

bool ReadSvgBounded(const std::string& path, int maxWidth, int maxHeight, Rgba& out,
                    std::string& reason) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = "the picture cannot be read";
    return false;
  }
  if (st.st_size > kSvgBytesMax) {
    reason = "the picture is too large";
    return false;
  }
  // Loaded here, once for the run, rather than in every drawing process.
  if (!SvgLibrary().loaded) {
    reason = "SVG pictures need librsvg, which cannot be loaded";
    return false;
  }
  SvgJob job{path, maxWidth, maxHeight};
  BoundedRun limits;
  limits.timeLimitMs = kSvgTimeLimitMs;
  limits.memoryBytes = kSvgMemoryBytes;
  limits.outputBytesMax = 8 + static_cast<size_t>(maxWidth) * static_cast<size_t>(maxHeight) * 4;
  std::string got;
  if (!RunBounded(limits, DrawSvgJob, &job, got, reason)) return false;
  if (got.size() < 8) {
    reason = "the SVG cannot be drawn";
    return false;
  }
  const uint32_t w = GetInt(got, 0), h = GetInt(got, 4);
  if (w < 1 || h < 1 || w > static_cast<uint32_t>(maxWidth) ||
      h > static_cast<uint32_t>(maxHeight) || got.size() != 8 + static_cast<size_t>(w) * h * 4) {
    reason = "the SVG cannot be drawn";
    return false;
  }
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.bytes.assign(got.begin() + 8, got.end());
  return true;
}

int Nearest(const std::array<double, 3>& c, const std::array<std::array<double, 3>, 16>& pal) {
  int best = 0;
  double bestDistance = 1e18;
  for (int i = 0; i < 16; ++i) {
    const double dr = c[0] - pal[i][0], dg = c[1] - pal[i][1], db = c[2] - pal[i][2];
    // Weighted as the eye weighs the three primaries.
    const double d = 0.30 * dr * dr + 0.59 * dg * dg + 0.11 * db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Floyd-Steinberg over the picture mixed with the face; wholly transparent pixels are the face
// itself and take no part in the diffusion, so no speckles appear around the shape.
IconPicture Dither(const Rgba& img, int faceColour) {
  std::array<std::array<double, 3>, 16> pal;
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = PaletteRgb(i);
    pal[i] = {double(rgb >> 16 & 0xFF), double(rgb >> 8 & 0xFF), double(rgb & 0xFF)};
  }
  const std::array<double, 3> face = pal[faceColour & 15];
  const int w = img.width, h = img.height;
  std::vector<std::array<double, 3>> work(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < work.size(); ++i) {
    const double a = img.bytes[i * 4 + 3] / 255.0;
    for (int c = 0; c < 3; ++c) work[i][c] = img.bytes[i * 4 + c] * a + face[c] * (1 - a);
  }
  IconPicture out;
  out.width = w;
  out.height = h;
  out.pixels.assign(work.size(), static_cast<uint8_t>(faceColour & 15));
  auto opaque = [&](int x, int y) {
    return x >= 0 && x < w && y < h && img.bytes[(static_cast<size_t>(y) * w + x) * 4 + 3] != 0;
  };
  auto spread = [&](int x, int y, const std::array<double, 3>& err, double weight) {
    if (!opaque(x, y)) return;
    for (int c = 0; c < 3; ++c) work[static_cast<size_t>(y) * w + x][c] += err[c] * weight;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!opaque(x, y)) continue;
      std::array<double, 3>& c = work[static_cast<size_t>(y) * w + x];
      for (double& v : c) v = std::clamp(v, 0.0, 255.0);
      const int index = Nearest(c, pal);
      out.pixels[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index);
      const std::array<double, 3> err = {c[0] - pal[index][0], c[1] - pal[index][1],
                                         c[2] - pal[index][2]};
      spread(x + 1, y, err, 7.0 / 16);
      spread(x - 1, y + 1, err, 3.0 / 16);
      spread(x, y + 1, err, 5.0 / 16);
      spread(x + 1, y + 1, err, 1.0 / 16);
    }
  return out;
}

}  // namespace

bool RasterIcon(const std::string& hostPath, int maxWidth, int maxHeight, int faceColour,
                IconPicture& picture, std::string& reason) {
  if (maxWidth < 1 || maxHeight < 1) {
    reason = "no room for a picture";
    return false;
  }
  Rgba img;
  if (EndsWith(hostPath, ".svg") || EndsWith(hostPath, ".svgz")) {
    if (!ReadSvgBounded(hostPath, maxWidth, maxHeight, img, reason)) return false;
  } else {
    if (!ReadPng(hostPath, img, reason)) return false;
    int fw, fh;
    Fit(img.width, img.height, maxWidth, maxHeight, fw, fh);
    if (fw != img.width || fh != img.height) img = Scale(img, fw, fh);
  }
  picture = Dither(img, faceColour);
  return true;
}
