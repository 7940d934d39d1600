// The index of an icon theme, read from whatever a theme's folder holds: the reader takes, of
// the folders the index lists, those with a section of their own, named as they are listed,
// and reads a text the same each time; no folder or inherited theme has an empty name.

#include <string>

#include "desktop/icon_theme.h"
#include "fuzz_support.h"

namespace {

bool Same(const IconThemeIndex& a, const IconThemeIndex& b) {
  if (a.inherits != b.inherits || a.dirs.size() != b.dirs.size()) return false;
  for (size_t i = 0; i < a.dirs.size(); ++i) {
    const IconThemeDir &d = a.dirs[i], &e = b.dirs[i];
    if (d.name != e.name || d.size != e.size || d.minSize != e.minSize || d.maxSize != e.maxSize ||
        d.threshold != e.threshold || d.type != e.type)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  IconThemeIndex index;
  if (!ParseIconThemeIndex(text, index)) return 0;
  for (const std::string& parent : index.inherits) FUZZ_CHECK(!parent.empty());
  for (const IconThemeDir& d : index.dirs) {
    FUZZ_CHECK(!d.name.empty());
    FUZZ_CHECK(text.find("[" + d.name + "]") != std::string::npos);
  }
  IconThemeIndex again;
  FUZZ_CHECK(ParseIconThemeIndex(text, again) && Same(again, index));
  return 0;
}
