/*
 * These tests check how button records, screen files and settings are turned into bytes and read
 * back, down to offsets, line endings and exit codes. The functions under test work on global
 * tables, ScreenTable, ScreenSettings and ProgramSettings, and on file names relative to the
 * current folder, so the fixture changes folder and clears the screen globals before each test. A
 * typical test fills the table, saves or writes a file, clears the table, loads, and compares.
 * Cases that end the program run in a child process through EXPECT_EXIT: the parent's tables stay
 * as they were, but files written by the child can be inspected afterwards.
 */
#include "core/screen_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {

// Runs each test inside a fresh folder, as the program runs in its data folder.
class ScreenFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    old_ = buf;
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    ClearTable();
    ScreenSettings = ScreenSettingsType{};
  }
  // TearDown runs before the members are destroyed, so the process has left the folder by the time
  // dir_ goes away.
  void TearDown() override { ASSERT_EQ(chdir(old_.c_str()), 0); }
  harness::TempDir dir_;
  std::string old_;
};

// Builds one 90-byte record in the older layout. Only the low byte of each coordinate is set and
// the high byte stays zero, so x1 must be small and not negative.
std::string OldRecord(int x1, const std::string& text, const std::string& file,
                      const std::string& key, const std::string& icon) {
  std::string r(90, '\0');
  r[0] = static_cast<char>(x1);
  r[2] = 20;  // Y1
  r[4] = 60;  // X2
  r[6] = 80;  // Y2
  r[12] = 3;  // TextSize
  r[13] = 1;  // Font
  r[14] = 9;  // ButtonColor
  // Writes a length byte and then the characters, without checking the room. The next field's
  // offset sets the limit: text may take 20 characters (17 + 1 + 20 = 38), file and key 15 each,
  // and icon 19 before it passes the end of the record.
  auto put = [&](size_t at, const std::string& s) {
    r[at] = static_cast<char>(s.size());
    std::memcpy(&r[at + 1], s.data(), s.size());
  };
  put(17, text);
  put(38, file);
  put(54, key);
  put(70, icon);
  return r;
}

}  // namespace

TEST(ButtonRecordLayout, FieldsSitAtTheirOffsets) {
  ButtonRecord r =
      fixtures::Button("program", -2, 300, 1000, 400, "Chess", 12, 15, "C:\\GAMES\\CHESS.EXE");
  r.ParamMode = 2;
  r.Params = "Level?";
  r.IconName = "chess.icn";
  uint8_t b[kRecordBytes];
  EncodeRecord(r, b);
  // Coordinates are signed 16-bit values with the low byte first: -2 is 0xFFFE, stored as FE FF.
  EXPECT_EQ(b[0], 0xFE);
  EXPECT_EQ(b[1], 0xFF);
  EXPECT_EQ(b[2] | (b[3] << 8), 300);
  EXPECT_EQ(b[4] | (b[5] << 8), 1000);
  EXPECT_EQ(b[14], 12);
  EXPECT_EQ(b[17], 2);
  EXPECT_EQ(b[18], 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 19), 5), "Chess");
  // The array b starts uninitialised, so EncodeRecord has to write the padding itself. "Chess"
  // fills bytes 19 to 23 after its length at 18.
  EXPECT_EQ(b[24], 0) << "bytes past the length are zero";
  EXPECT_EQ(b[39], 6);
  // Each string field is a length byte plus its capacity, which gives the next offset: 60 + 1 +
  // 127 = 188, then 188 + 1 + 15 = 204.
  EXPECT_EQ(b[60], 18);
  EXPECT_EQ(b[188], 9);
  EXPECT_EQ(b[204], 7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 205), 7), "program");
  // TypeKey's field ends at 204 + 1 + 15 = 220; the four bytes left of the 224 must be zero too.
  for (int i = 220; i < 224; ++i) EXPECT_EQ(b[i], 0);
  ButtonRecord back = DecodeRecord(b);
  EXPECT_EQ(back.X1, -2);
  EXPECT_EQ(back.Text, "Chess");
  EXPECT_EQ(back.Params, "Level?");
  EXPECT_EQ(back.FileName, r.FileName);
  EXPECT_EQ(back.IconName, "chess.icn");
  EXPECT_EQ(back.TypeKey, "program");
}

TEST(ButtonRecordLayout, LongValuesKeepTheirFirstCharacters) {
  ButtonRecord r;
  r.Text = std::string(30, 'x');
  r.FileName = std::string(200, 'f');
  uint8_t b[kRecordBytes];
  EncodeRecord(r, b);
  EXPECT_EQ(b[18], 20);
  EXPECT_EQ(b[60], 127);
  // A length byte beyond the field's size reads as the field's size.
  b[204] = 200;
  // Without this limit, a length of 200 starting at byte 205 would read far past the 224-byte
  // record.
  EXPECT_EQ(DecodeRecord(b).TypeKey.size(), 15u);
}

// The rule looks at no extension: "abc" has no dot and still becomes "ab2".
TEST(SettingsFileName, ReplacesTheLastCharacter) {
  EXPECT_EQ(SettingsFileName("startup.dat"), "startup.da2");
  EXPECT_EQ(SettingsFileName("menu.dat"), "menu.da2");
  EXPECT_EQ(SettingsFileName("abc"), "ab2");
}

TEST_F(ScreenFilesTest, SaveAndLoadGiveBackTheSameRecords) {
  PutStandardButtons();
  // Slot 7 is filled while slot 6 stays empty, so the gap must survive the round trip at its own
  // position.
  ScreenTable[7] = fixtures::Button("screen", 100, 300, 300, 400, "Games", 2, 14, "games.dat");
  ScreenSettings = {3, 7, false};
  SaveScreen("menu.dat");
  // The file holds all 50 slots, empty ones included: 50 * 224 = 11200.
  EXPECT_EQ(harness::ReadFile("menu.dat").size(), 11200u);
  EXPECT_EQ(harness::ReadFile("menu.da2"), "3\r\n7\r\nf\r\n");
  std::string saved = harness::ReadFile("menu.dat");

  ClearTable();
  ScreenSettings = ScreenSettingsType{};
  LoadScreen("menu.dat");
  EXPECT_EQ(ScreenTable[1].Text, "New");
  EXPECT_EQ(ScreenTable[7].FileName, "games.dat");
  EXPECT_TRUE(ScreenTable[8].TypeKey.empty());
  EXPECT_EQ(ScreenSettings.BackgroundColor, 3);
  EXPECT_EQ(ScreenSettings.BackgroundFillStyle, 7);
  EXPECT_FALSE(ScreenSettings.StarsOn);
  // Saving what was just loaded must give the same bytes, so nothing is lost or reordered in
  // between.
  SaveScreen("menu.dat");
  EXPECT_EQ(harness::ReadFile("menu.dat"), saved);
}

TEST_F(ScreenFilesTest, MissingFilesKeepThePreparedTableAndGiveDefaults) {
  PutStandardButtons();
  // These values differ from the defaults, which shows that a missing settings file resets the
  // settings while a missing screen file leaves the table alone.
  ScreenSettings = {1, 1, false};
  LoadScreen("nothere.dat");
  EXPECT_EQ(ScreenTable[5].TypeKey, "quitbutton");
  EXPECT_EQ(ScreenSettings.BackgroundColor, 13);
  EXPECT_EQ(ScreenSettings.BackgroundFillStyle, 10);
  EXPECT_TRUE(ScreenSettings.StarsOn);

  // The two files are read independently, and spaces before a number are accepted.
  harness::WriteFile("only.da2", "2\r\n  5\r\nt\r\n");
  LoadScreen("only.dat");
  EXPECT_EQ(ScreenTable[5].TypeKey, "quitbutton");
  EXPECT_EQ(ScreenSettings.BackgroundFillStyle, 5);
}

TEST_F(ScreenFilesTest, StarsLineLooksAtItsFirstCharacterOnly) {
  struct Case {
    const char* third;
    bool stars;
  } cases[] = {{"t", true}, {"true", true}, {"tx", true}, {"T", false}, {"", false}, {"f", false}};
  harness::WriteFile("s.dat", fixtures::ScreenFile({}));
  for (const Case& c : cases) {
    harness::WriteFile("s.da2", std::string("1\r\n1\r\n") + c.third + "\r\n");
    LoadScreen("s.dat");
    EXPECT_EQ(ScreenSettings.StarsOn, c.stars) << c.third;
  }
}

TEST_F(ScreenFilesTest, OlderScreenFileIsConvertedOnce) {
  std::string old;
  old += OldRecord(10, "Word", "WP.EXE", "program", "wp.icn");
  // Records 2 to 10 get X1 values 21 to 29, so slot 10 can be recognised by its 29 after
  // conversion.
  for (int i = 1; i < 10; ++i) old += OldRecord(20 + i, "B", "", "noaction", "");
  ASSERT_EQ(old.size(), 900u);
  harness::WriteFile("startup.dat", old);
  ClearTable();
  LoadScreen("startup.dat");
  EXPECT_EQ(harness::ReadFile("startup.old"), old);
  std::string now = harness::ReadFile("startup.dat");
  ASSERT_EQ(now.size(), 11200u);
  ButtonRecord first = fixtures::Slot(now, 1);
  EXPECT_EQ(first.X1, 10);
  EXPECT_EQ(first.Y2, 80);
  EXPECT_EQ(first.TextSize, 3);
  EXPECT_EQ(first.Font, 1);
  EXPECT_EQ(first.ButtonColor, 9);
  EXPECT_EQ(first.Text, "Word");
  EXPECT_EQ(first.FileName, "WP.EXE");
  EXPECT_EQ(first.TypeKey, "program");
  EXPECT_EQ(first.IconName, "wp.icn");
  // The older record carries no parameter data, so conversion fills in mode 0 and an empty text.
  EXPECT_EQ(first.ParamMode, 0);
  EXPECT_TRUE(first.Params.empty());
  EXPECT_EQ(fixtures::Slot(now, 10).X1, 29);
  EXPECT_TRUE(fixtures::Slot(now, 11).TypeKey.empty());
  EXPECT_EQ(ScreenTable[1].TypeKey, "program");
  EXPECT_TRUE(ScreenTable[11].TypeKey.empty());
  // Converted files are 11,200 bytes long and are left alone the next time.
  LoadScreen("startup.dat");
  EXPECT_EQ(harness::ReadFile("startup.old"), old);
}

TEST_F(ScreenFilesTest, OlderFileWithOtherEndingBecomesADatFile) {
  std::string old;
  for (int i = 0; i < 10; ++i) old += OldRecord(i, "x", "", "noaction", "");
  harness::WriteFile("menu.scr", old);
  // The standard buttons act as a marker: had the old records been loaded, slot 1 would hold
  // "noaction".
  PutStandardButtons();
  LoadScreen("menu.scr");
  EXPECT_FALSE(harness::Exists("menu.scr"));
  EXPECT_TRUE(harness::Exists("menu.dat"));
  EXPECT_EQ(harness::ReadFile("menu.old"), old);
  EXPECT_EQ(ScreenTable[1].TypeKey, "newbutton") << "nothing is loaded from the old name";
}

// The converted copy goes to startup.tmp before the original is renamed. When startup.old is
// already there, the program exits with 5 and both existing files keep their contents.
TEST_F(ScreenFilesTest, ConversionStopsWhenTheOldCopyExists) {
  std::string old;
  for (int i = 0; i < 10; ++i) old += OldRecord(i, "x", "", "noaction", "");
  harness::WriteFile("startup.dat", old);
  harness::WriteFile("startup.old", "keep");
  EXPECT_EXIT(LoadScreen("startup.dat"), ::testing::ExitedWithCode(5), "");
  EXPECT_EQ(harness::ReadFile("startup.dat"), old);
  EXPECT_EQ(harness::ReadFile("startup.old"), "keep");
  EXPECT_EQ(harness::ReadFile("startup.tmp").size(), 11200u);
}

TEST_F(ScreenFilesTest, BadFilesStopWithTheirErrorNumbers) {
  // One record short of the full 50 gives exit code 100, whereas the extra 500 bytes of long.dat
  // below are ignored.
  harness::WriteFile("short.dat", std::string(224 * 49, '\0'));
  EXPECT_EXIT(LoadScreen("short.dat"), ::testing::ExitedWithCode(100), "");
  harness::WriteFile("long.dat", fixtures::ScreenFile({}) + std::string(500, 'x'));
  LoadScreen("long.dat");
  EXPECT_TRUE(ScreenTable[1].TypeKey.empty());
  harness::WriteFile("bad.dat", fixtures::ScreenFile({}));
  // The screen file beside it is complete, so the exit code 106 comes from "blue" not being a
  // number. An empty line counts as no number either, as the next case shows.
  harness::WriteFile("bad.da2", "blue\r\n1\r\nt\r\n");
  EXPECT_EXIT(LoadScreen("bad.dat"), ::testing::ExitedWithCode(106), "");
  harness::WriteFile("zorplex1.cnf", "\r\n");
  EXPECT_EXIT(LoadProgramSettings(), ::testing::ExitedWithCode(106), "");
}

TEST_F(ScreenFilesTest, ProgramSettingsRoundTripAndDefault) {
  // The fresh folder has no zorplex1.cnf, so these values must be replaced by the defaults 0 and
  // 14.
  ProgramSettings = {5, 5};
  LoadProgramSettings();
  EXPECT_EQ(ProgramSettings.MenuTextColor, 0);
  EXPECT_EQ(ProgramSettings.MenuBackgroundColor, 14);
  ProgramSettings = {15, 1};
  SaveProgramSettings();
  EXPECT_EQ(harness::ReadFile("zorplex1.cnf"), "15\r\n1\r\n");
  ProgramSettings = {};
  LoadProgramSettings();
  EXPECT_EQ(ProgramSettings.MenuTextColor, 15);
  EXPECT_EQ(ProgramSettings.MenuBackgroundColor, 1);
}

TEST_F(ScreenFilesTest, StandardButtonsAndFirstFreeSlot) {
  PutStandardButtons();
  EXPECT_EQ(FirstFreeSlot(), 6);
  ClearRecord(ScreenTable[3]);
  EXPECT_EQ(FirstFreeSlot(), 3);
  for (int k = 1; k <= kSlotCount; ++k) ScreenTable[k].TypeKey = "noaction";
  // Slots are numbered from 1, which leaves 0 free to mean that the table is full. A non-empty
  // TypeKey is enough to make a slot count as taken.
  EXPECT_EQ(FirstFreeSlot(), 0);
  ClearTable();
  PutStandardButtons();
  std::vector<ButtonRecord> expected = fixtures::StandardButtons();
  for (int k = 1; k <= 5; ++k) {
    uint8_t a[kRecordBytes], b[kRecordBytes];
    // Comparing encoded bytes covers every stored field at once. The expected list counts from 0
    // and the table from 1.
    EncodeRecord(ScreenTable[k], a);
    EncodeRecord(expected[k - 1], b);
    EXPECT_EQ(std::memcmp(a, b, kRecordBytes), 0) << "slot " << k;
  }
}

TEST_F(ScreenFilesTest, AFailedSaveLeavesTheOldFileWhole) {
  PutStandardButtons();
  SaveScreen("keep.dat");
  ScreenTable[1].Text = "Changed";
  // A settings file name that is a folder cannot be replaced.
  ASSERT_EQ(unlink("keep.da2"), 0);
  ASSERT_EQ(mkdir("keep.da2", 0755), 0);
  harness::WriteFile("keep.da2/x", "");
  EXPECT_EXIT(SaveScreen("keep.dat"), ::testing::ExitedWithCode(5), "");
  // The screen file itself was written whole before the settings failed.
  EXPECT_EQ(harness::ReadFile("keep.dat").size(), 11200u);
}
