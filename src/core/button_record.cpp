#include "core/button_record.h"

#include <cstring>

#include "core/strings.h"

ScreenTableType ScreenTable;
std::string CurrentScreen = "startup.dat";
ScreenSettingsType ScreenSettings;
ProgramSettingsType ProgramSettings;

namespace {

void PutInt16(uint8_t* p, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}

int16_t GetInt16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// A length byte, the characters, zero fill to the field's size.
void PutString(uint8_t* p, const std::string& s, size_t maxLen) {
  std::string t = Truncated(s, maxLen);
  std::memset(p, 0, maxLen + 1);
  p[0] = static_cast<uint8_t>(t.size());
  std::memcpy(p + 1, t.data(), t.size());
}

// A length byte larger than the field is taken as the field's size, as a fixed-length
// string variable can hold no more.
std::string GetString(const uint8_t* p, size_t maxLen) {
  size_t n = p[0] > maxLen ? maxLen : p[0];
  return std::string(reinterpret_cast<const char*>(p + 1), n);
}

}  // namespace

void EncodeRecord(const ButtonRecord& r, uint8_t out[kRecordBytes]) {
  std::memset(out, 0, kRecordBytes);
  PutInt16(out + 0, r.X1);
  PutInt16(out + 2, r.Y1);
  PutInt16(out + 4, r.X2);
  PutInt16(out + 6, r.Y2);
  PutInt16(out + 8, r.TextX);
  PutInt16(out + 10, r.TextY);
  out[12] = r.TextSize;
  out[13] = r.Font;
  out[14] = r.ButtonColor;
  out[15] = r.TextColor;
  out[16] = r.Orientation;
  out[17] = r.ParamMode;
  PutString(out + 18, r.Text, kTextMax);
  PutString(out + 39, r.Params, kParamsMax);
  PutString(out + 60, r.FileName, kFileNameMax);
  PutString(out + 188, r.IconName, kIconNameMax);
  PutString(out + 204, r.TypeKey, kTypeKeyMax);
  // The image handle has no meaning on disk; it is written as zeros.
}

ButtonRecord DecodeRecord(const uint8_t in[kRecordBytes]) {
  ButtonRecord r;
  r.X1 = GetInt16(in + 0);
  r.Y1 = GetInt16(in + 2);
  r.X2 = GetInt16(in + 4);
  r.Y2 = GetInt16(in + 6);
  r.TextX = GetInt16(in + 8);
  r.TextY = GetInt16(in + 10);
  r.TextSize = in[12];
  r.Font = in[13];
  r.ButtonColor = in[14];
  r.TextColor = in[15];
  r.Orientation = in[16];
  r.ParamMode = in[17];
  r.Text = GetString(in + 18, kTextMax);
  r.Params = GetString(in + 39, kParamsMax);
  r.FileName = GetString(in + 60, kFileNameMax);
  r.IconName = GetString(in + 188, kIconNameMax);
  r.TypeKey = GetString(in + 204, kTypeKeyMax);
  return r;
}
