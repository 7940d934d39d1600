// The window's place file, read at every start of the shell's window: the reader takes exactly
// the lines of five whole numbers, each in its range and read as the text writes it, with
// nothing after them but line ends; what it takes is written back as a line that reads the
// same, and a text it refuses leaves the place it was given as it was.

#include "platform/window_place.h"

#include <cctype>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

bool Same(const WindowPlace& a, const WindowPlace& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
         a.fullscreen == b.fullscreen;
}

// The five numbers of the line worked out from the format alone: blanks, an optional sign and
// decimal digits, five times, then only CR and LF. False for any other text, or a number too
// long to be any of the format's.
bool ExpectedNumbers(const std::string& text, std::vector<long long>& numbers) {
  size_t at = 0;
  for (int i = 0; i < 5; ++i) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const size_t digits = at;
    long long value = 0;
    bool huge = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      huge = huge || value > 1000000000000LL;
      if (!huge) value = value * 10 + (text[at] - '0');
    }
    if (at == digits) return false;
    numbers.push_back(huge ? (negative ? -1000000000000000LL : 1000000000000000LL)
                           : (negative ? -value : value));
  }
  for (; at < text.size(); ++at)
    if (text[at] != '\r' && text[at] != '\n') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const WindowPlace given{-7, -9, 1234, 567, true};
  WindowPlace place = given;
  const bool taken = ParseWindowPlace(text, place);

  std::vector<long long> n;
  const bool line = ExpectedNumbers(text, n);
  const bool inRange = line && n[0] >= 640 && n[0] <= 32768 && n[1] >= 480 && n[1] <= 32768 &&
                       (n[2] == 0 || n[2] == 1) && n[3] >= -65536 && n[3] <= 65536 &&
                       n[4] >= -65536 && n[4] <= 65536;
  FUZZ_CHECK(taken == inRange);
  if (!taken) {
    FUZZ_CHECK(Same(place, given));
    return 0;
  }
  FUZZ_CHECK(place.width == n[0] && place.height == n[1] && place.fullscreen == (n[2] == 1) &&
             place.x == n[3] && place.y == n[4]);

  const std::string saved = FormatWindowPlace(place);
  WindowPlace again;
  FUZZ_CHECK(ParseWindowPlace(saved, again) && Same(again, place));
  return 0;
}
