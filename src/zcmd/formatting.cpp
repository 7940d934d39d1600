/*
 * Turns numbers and DosDateTime fields into fixed-form text with separators written out, so the
 * host's locale plays no part. No state is kept between calls, and fields are printed without a
 * check of their range.
 */
#include "zcmd/formatting.h"

#include <cstdio>

namespace zcmd {

// Longer text comes back whole; the size test also keeps the subtraction from wrapping round.
std::string PadLeft(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string PadRight(const std::string& s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string WithCommas(int64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: for 1234567 at i = 1 and 4.
    // The "-" test keeps -123456 from becoming -,123,456.
    if (i > 0 && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// Hours 0 and 12 both show as 12.
static int Hour12(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }
static char AmPm(int hour) { return hour < 12 ? 'a' : 'p'; }

std::string ListingDate(const DosDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", t.month, t.day, t.year % 100);
  return buf;
}

std::string ListingTime(const DosDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2d:%02d%c", Hour12(t.hour), t.minute, AmPm(t.hour));
  return buf;
}

static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string LongDate(const DosDateTime& t) {
  char buf[32];
  // The double modulo keeps the index within 0 to 6: -1 gives 6.
  std::snprintf(buf, sizeof buf, "%s %02d-%02d-%04d", kWeekdays[(t.weekday % 7 + 7) % 7], t.month,
                t.day, t.year);
  return buf;
}

std::string LongTime(const DosDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2d:%02d:%02d.%02d%c", Hour12(t.hour), t.minute, t.second,
                t.hundredths, AmPm(t.hour));
  return buf;
}

std::string ClockTime(const DosDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2d:%02d:%02d.%02d", t.hour, t.minute, t.second, t.hundredths);
  return buf;
}

}  // namespace zcmd
