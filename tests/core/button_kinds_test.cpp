/*
 * Checks the mapping between button kinds and the type keys stored in records, in both directions
 * and through a record's own TypeKey. Matching is exact: a key that differs in case, spacing or
 * length names no kind.
 */
#include "core/button_kinds.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

TEST(ButtonKinds, EachKindHasItsTypeKeyAndEachKeyItsKind) {
  const struct {
    ButtonKind kind;
    const char* key;
  } kKeys[] = {
      {ButtonKind::NewButton, "newbutton"},
      {ButtonKind::OptionsButton, "optionsbutton"},
      {ButtonKind::DeleteButton, "deletebutton"},
      {ButtonKind::HelpButton, "helpbutton"},
      {ButtonKind::QuitButton, "quitbutton"},
      {ButtonKind::NoAction, "noaction"},
      {ButtonKind::Screen, "screen"},
      {ButtonKind::Window, "window"},
      {ButtonKind::Batch, "batch"},
      {ButtonKind::Program, "program"},
      {ButtonKind::ShowFile, "showfile"},
      {ButtonKind::EditFile, "editfile"},
      {ButtonKind::DriveButton, "drivebutton"},
      {ButtonKind::DirectoryButton, "directorybutton"},
      {ButtonKind::NextPage, "morebutton"},
      {ButtonKind::Applications, "appsbutton"},
      {ButtonKind::Application, "appbutton"},
  };
  // Comparing the two sizes makes a kind added to kButtonKinds fail here until it gets a row
  // above; the loop alone would pass without testing it.
  ASSERT_EQ(std::size(kKeys), std::size(kButtonKinds)) << "a kind without its key here";
  for (const auto& k : kKeys) {
    EXPECT_STREQ(TypeKeyOf(k.kind), k.key);
    EXPECT_EQ(KindOf(k.key), k.kind) << k.key;
    ButtonRecord r;
    r.TypeKey = k.key;
    EXPECT_TRUE(IsKind(r, k.kind)) << k.key;
    // A longer key such as "screens" must not count as "screen", so a comparison of the beginning
    // alone would fail here.
    r.TypeKey = std::string(k.key) + "s";
    EXPECT_FALSE(IsKind(r, k.kind)) << k.key;
  }
}

// "apps" is only the start of "appsbutton", and the empty key gives no kind either.
TEST(ButtonKinds, AnyOtherKeyNamesNoKind) {
  for (const char* key : {"", "Screen", "SCREEN", " window", "window ", "batch.bat", "apps",
                          "frobnicate", "morebuttons"})
    EXPECT_EQ(KindOf(key), std::nullopt) << '"' << key << '"';
}
