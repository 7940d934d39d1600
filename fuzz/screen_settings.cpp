// A screen settings file: the loader reads the lines the bytes hold, each number is taken
// exactly when the format allows it, what a save writes back reads as the same settings, and
// the background they describe can be drawn.

#include <string>
#include <vector>

#include "core/screen_files.h"
#include "core/strings.h"
#include "fuzz_support.h"
#include "platform/dos.h"
#include "ui/rendering.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  fuzz::StartHeadlessGraphics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  FUZZ_CHECK(fuzz::DiskLinesMatch(data, size, 3));

  std::vector<std::string> lines = SplitDosLines(bytes, 255);
  lines.resize(3);
  int colour = 0, fill = 0;
  const bool readable =
      fuzz::ExpectedDosInt(lines[0], colour) && fuzz::ExpectedDosInt(lines[1], fill);
  ScreenSettingsType settings;
  settings.BackgroundColor = 99;
  const int err = DecodeScreenSettings(bytes, settings);
  if (!readable) {
    // A file that cannot be read changes nothing.
    FUZZ_CHECK(err == kErrBadNumber && settings.BackgroundColor == 99);
    return 0;
  }
  FUZZ_CHECK(err == 0);
  FUZZ_CHECK(settings.BackgroundColor == colour && settings.BackgroundFillStyle == fill);
  FUZZ_CHECK(settings.StarsOn == (!lines[2].empty() && lines[2][0] == 't'));

  const std::string saved =
      JoinDosLines({IntToStr(settings.BackgroundColor), IntToStr(settings.BackgroundFillStyle),
                    settings.StarsOn ? "t" : "f"});
  ScreenSettingsType again;
  FUZZ_CHECK(DecodeScreenSettings(std::vector<uint8_t>(saved.begin(), saved.end()), again) == 0);
  FUZZ_CHECK(again.BackgroundColor == settings.BackgroundColor &&
             again.BackgroundFillStyle == settings.BackgroundFillStyle &&
             again.StarsOn == settings.StarsOn);

  ScreenSettings = settings;
  DrawBackground();
  FUZZ_CHECK(fuzz::FramebufferHoldsPaletteIndexes());
  return 0;
}
