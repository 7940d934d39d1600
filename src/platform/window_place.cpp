#include "platform/window_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/dos_links.h"
#include "platform/dos_saves.h"

namespace {

constexpr int kMinWidth = 640, kMinHeight = 480;
constexpr int kMaxSide = 32768;      // larger than any display
constexpr int kMaxPosition = 65536;  // the X protocol's coordinates are 16-bit
constexpr size_t kMaxFileBytes = 128;

}  // namespace

std::string FormatWindowPlace(const WindowPlace& place) {
  char line[96];
  std::snprintf(line, sizeof line, "%d %d %d %d %d\r\n", place.width, place.height,
                place.fullscreen ? 1 : 0, place.x, place.y);
  return line;
}

bool ParseWindowPlace(const std::string& text, WindowPlace& place) {
  WindowPlace p;
  int fullscreen = 0, used = 0;
  if (std::sscanf(text.c_str(), "%d %d %d %d %d%n", &p.width, &p.height, &fullscreen, &p.x, &p.y,
                  &used) != 5)
    return false;
  for (size_t i = static_cast<size_t>(used); i < text.size(); ++i)
    if (text[i] != '\r' && text[i] != '\n') return false;
  if (p.width < kMinWidth || p.height < kMinHeight || p.width > kMaxSide || p.height > kMaxSide)
    return false;
  if (fullscreen != 0 && fullscreen != 1) return false;
  if (p.x < -kMaxPosition || p.x > kMaxPosition || p.y < -kMaxPosition || p.y > kMaxPosition)
    return false;
  p.fullscreen = fullscreen == 1;
  place = p;
  return true;
}

bool LoadWindowPlace(const std::string& path, WindowPlace& place) {
  // Only the file the shell wrote: another user's, a link of theirs or a pipe is none.
  int fd = OpenOwnHostFile(path);
  if (fd < 0) return false;
  char buf[kMaxFileBytes + 1];
  ssize_t n = read(fd, buf, sizeof buf);
  close(fd);
  if (n <= 0 || static_cast<size_t>(n) > kMaxFileBytes) return false;
  return ParseWindowPlace(std::string(buf, static_cast<size_t>(n)), place);
}

void SaveWindowPlace(const std::string& path, const WindowPlace& place) {
  // Like every save of the shell's, so that a kill leaves the old file or the new one and the
  // next start clears away what it left.
  ReplaceHostFile(path, FormatWindowPlace(place), SaveDurability::Transient);
}
