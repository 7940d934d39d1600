/*
 * Pins down the string helpers for upper-casing, trailing backslashes and number text by comparing
 * fixed inputs with exact results.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

#include "platform/dos_case.h"

TEST(Strings, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("menu.bat"), "MENU.BAT");
  EXPECT_EQ(UpperCase("a1_z\x82"), "A1_Z\x82");
}

TEST(Strings, BackslashHelpers) {
  struct Case {
    const char* in;
    const char* added;
    // "C:\" keeps its backslash because "C:" alone means the drive's current folder, not its root;
    // "C:\DOS\" loses it.
    const char* stripped;
  } cases[] = {
      {"", "\\", ""},
      {"C:\\", "C:\\", "C:\\"},
      {"C:", "C:\\", "C:"},
      {"C:\\DOS", "C:\\DOS\\", "C:\\DOS"},
      {"C:\\DOS\\", "C:\\DOS\\", "C:\\DOS"},
      {"A\\", "A\\", "A\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddBackslash(c.in), c.added) << c.in;
    EXPECT_EQ(StripBackslash(c.in), c.stripped) << c.in;
  }
}

TEST(Strings, IntToStrHasNoPadding) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-15), "-15");
  // These two are the ends of the signed 16-bit range.
  EXPECT_EQ(IntToStr(32767), "32767");
  EXPECT_EQ(IntToStr(-32768), "-32768");
}
