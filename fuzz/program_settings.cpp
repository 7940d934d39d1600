// The program settings file: the loader reads the lines the bytes hold, each colour is taken
// exactly when the format allows it, what a save writes back reads the same, and a message
// box in those colours can be drawn.

#include <string>
#include <vector>

#include "core/screen_files.h"
#include "core/strings.h"
#include "fuzz_support.h"
#include "platform/dos.h"
#include "ui/panels.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  fuzz::StartHeadlessGraphics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  FUZZ_CHECK(fuzz::DiskLinesMatch(data, size, 2));

  std::vector<std::string> lines = SplitDosLines(bytes, 255);
  lines.resize(2);
  int text = 0, back = 0;
  const bool readable =
      fuzz::ExpectedDosInt(lines[0], text) && fuzz::ExpectedDosInt(lines[1], back);
  ProgramSettingsType settings;
  const int err = DecodeProgramSettings(bytes, settings);
  if (!readable) {
    FUZZ_CHECK(err == kErrBadNumber);
    return 0;
  }
  FUZZ_CHECK(err == 0);
  FUZZ_CHECK(settings.MenuTextColor == text && settings.MenuBackgroundColor == back);

  const std::string saved =
      JoinDosLines({IntToStr(settings.MenuTextColor), IntToStr(settings.MenuBackgroundColor)});
  ProgramSettingsType again;
  FUZZ_CHECK(DecodeProgramSettings(std::vector<uint8_t>(saved.begin(), saved.end()), again) == 0);
  FUZZ_CHECK(again.MenuTextColor == text && again.MenuBackgroundColor == back);

  MessageLines[0] = "Colours from the settings file";
  MessageLines[1] = "Press a button...";
  MessageBox(-1, -1, 1, settings.MenuTextColor, settings.MenuBackgroundColor);
  FUZZ_CHECK(fuzz::FramebufferHoldsPaletteIndexes());
  return 0;
}
