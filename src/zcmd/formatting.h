#pragma once
// Numbers, dates and times as the commands show them: DOS's United States forms, the same
// on every host, so that batch files that read them keep working.

#include <cstdint>
#include <string>

#include "platform/dos_dirs.h"

namespace zcmd {

std::string PadLeft(const std::string& s, size_t width);
std::string PadRight(const std::string& s, size_t width);
// 1234567 as 1,234,567.
std::string WithCommas(int64_t n);

// 03-05-24 and " 1:07p", as a directory listing shows them.
std::string ListingDate(const DosDateTime& t);
std::string ListingTime(const DosDateTime& t);
// Tue 03-05-2024 and " 1:07:09.27p", as DATE and TIME show them.
std::string LongDate(const DosDateTime& t);
std::string LongTime(const DosDateTime& t);
// "13:07:09.27", the time of the prompt.
std::string ClockTime(const DosDateTime& t);

}  // namespace zcmd
