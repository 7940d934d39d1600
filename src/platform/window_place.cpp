#include "platform/window_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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
  // Each number read whole: one beyond what a long holds is refused, never read as another.
  long n[5];
  const char* at = text.c_str();
  for (long& v : n) {
    char* end = nullptr;
    errno = 0;
    v = std::strtol(at, &end, 10);
    if (end == at || errno == ERANGE) return false;
    at = end;
  }
  for (size_t i = static_cast<size_t>(at - text.c_str()); i < text.size(); ++i)
    if (text[i] != '\r' && text[i] != '\n') return false;
  const long width = n[0], height = n[1], fullscreen = n[2], x = n[3], y = n[4];
  if (width < kMinWidth || height < kMinHeight || width > kMaxSide || height > kMaxSide)
    return false;
  if (fullscreen != 0 && fullscreen != 1) return false;
  if (x < -kMaxPosition || x > kMaxPosition || y < -kMaxPosition || y > kMaxPosition) return false;
  place.width = static_cast<int>(width);
  place.height = static_cast<int>(height);
  place.fullscreen = fullscreen == 1;
  place.x = static_cast<int>(x);
  place.y = static_cast<int>(y);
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
