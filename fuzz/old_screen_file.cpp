// The older 900-byte screen file and what its conversion makes of it: each older record
// field by field in its slot, no parameters, the other slots free, and a file that loads.

#include <algorithm>
#include <cstring>
#include <string>

#include "core/screen_files.h"
#include "fuzz_support.h"

namespace {

std::string OldString(const uint8_t* field, size_t maxLen) {
  return std::string(reinterpret_cast<const char*>(field + 1), std::min<size_t>(field[0], maxLen));
}

int16_t OldInt(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string converted = ConvertOldScreenBytes(data, size);
  FUZZ_CHECK(converted.size() == kScreenFileBytes);
  const auto* bytes = reinterpret_cast<const uint8_t*>(converted.data());
  ScreenSlots slots;
  FUZZ_CHECK(DecodeScreenFile(bytes, converted.size(), slots) == 0);

  const size_t records = std::min(size, kOldScreenFileBytes) / kOldRecordBytes;
  for (size_t k = 0; k < records; ++k) {
    const uint8_t* o = data + k * kOldRecordBytes;
    const ButtonRecord& r = slots[k];
    const int16_t coords[] = {r.X1, r.Y1, r.X2, r.Y2, r.TextX, r.TextY};
    for (int i = 0; i < 6; ++i) FUZZ_CHECK(coords[i] == OldInt(o + 2 * i));
    FUZZ_CHECK(r.TextSize == o[12] && r.Font == o[13] && r.ButtonColor == o[14] &&
               r.TextColor == o[15] && r.Orientation == o[16]);
    FUZZ_CHECK(r.ParamMode == 0 && r.Params.empty());
    FUZZ_CHECK(r.Text == OldString(o + 17, 20));
    FUZZ_CHECK(r.FileName == OldString(o + 38, 15));
    FUZZ_CHECK(r.TypeKey == OldString(o + 54, 15));
    FUZZ_CHECK(r.IconName == OldString(o + 70, 15));
  }
  // The slots the older file had no record for are stored cleared.
  for (size_t i = records * kRecordBytes; i < kScreenFileBytes; ++i) FUZZ_CHECK(bytes[i] == 0);
  // The converted file is in the current format: it is not converted again, and a save of
  // what it loads writes it unchanged.
  std::string again(kScreenFileBytes, '\0');
  for (size_t k = 0; k < kSlotCount; ++k)
    EncodeRecord(slots[k], reinterpret_cast<uint8_t*>(&again[k * kRecordBytes]));
  FUZZ_CHECK(again == converted);
  return 0;
}
