// A screen file as a load reads it: the first 50 records come back as they stand in the
// file, encoding them again gives the file's meaningful bytes and nothing else, and the screen
// they make can be drawn.

#include <cstring>
#include <string>

#include "core/screen_files.h"
#include "fuzz_support.h"
#include "platform/dos.h"
#include "ui/rendering.h"

namespace {

struct StringField {
  size_t offset, maxLen;
};
constexpr StringField kStrings[] = {{18, 20}, {39, 20}, {60, 127}, {188, 15}, {204, 15}};

// A string field's text as the format defines it: as many characters as its length byte says,
// up to the field's size.
std::string FieldText(const uint8_t* record, StringField s) {
  const size_t n = record[s.offset] > s.maxLen ? s.maxLen : record[s.offset];
  return std::string(reinterpret_cast<const char*>(record + s.offset + 1), n);
}

// The file as a save writes it back: length bytes beyond their field cut to it, the bytes
// after each string's length and the image handle zero.
std::string Canonical(const uint8_t* bytes) {
  std::string out(reinterpret_cast<const char*>(bytes), kScreenFileBytes);
  for (size_t k = 0; k < kSlotCount; ++k) {
    char* r = &out[k * kRecordBytes];
    for (const StringField& s : kStrings) {
      size_t n = static_cast<uint8_t>(r[s.offset]);
      if (n > s.maxLen) n = s.maxLen;
      r[s.offset] = static_cast<char>(n);
      std::memset(r + s.offset + 1 + n, 0, s.maxLen - n);
    }
    std::memset(r + 220, 0, 4);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  fuzz::StartHeadlessGraphics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScreenSlots slots;
  const int err = DecodeScreenFile(data, size, slots);
  if (size < kScreenFileBytes) {
    FUZZ_CHECK(err == kErrReadPastEnd);
    return 0;
  }
  FUZZ_CHECK(err == 0);

  std::string encoded(kScreenFileBytes, '\0');
  for (size_t k = 0; k < kSlotCount; ++k) {
    const ButtonRecord& r = slots[k];
    const std::string* fields[] = {&r.Text, &r.Params, &r.FileName, &r.IconName, &r.TypeKey};
    for (size_t f = 0; f < 5; ++f)
      FUZZ_CHECK(*fields[f] == FieldText(data + k * kRecordBytes, kStrings[f]));
    FUZZ_CHECK(r.IconImage == nullptr);
    EncodeRecord(r, reinterpret_cast<uint8_t*>(&encoded[k * kRecordBytes]));
  }
  FUZZ_CHECK(encoded == Canonical(data));

  // Start-up draws what it loaded. A window's screen is read from its file, which is no
  // business of this reader: it is given a name that names nothing.
  for (int k = 1; k <= kSlotCount; ++k) {
    ScreenTable[k] = slots[static_cast<size_t>(k - 1)];
    if (ScreenTable[k].TypeKey == "window") ScreenTable[k].FileName = "none.dat";
  }
  CurrentScreen = "startup.dat";
  ScreenSettings = ScreenSettingsType{};
  ScreenSettings.StarsOn = false;
  RedrawScreen();
  FUZZ_CHECK(fuzz::FramebufferHoldsPaletteIndexes());
  ClearTable();
  return 0;
}
