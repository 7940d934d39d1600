// Buttons given their behaviour with the mouse alone, then clicked: the launcher runs the
// shell, the command interpreter runs what the new button hands over, and the shell comes
// back.

#include <gtest/gtest.h>

#include "editing/editing_support.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "ui/picker_support.h"

using editing_test::ChangeMenuItem;
using editing_test::ClickChangeBox;
using editing_test::ClickV;

namespace {

ButtonRecord Target() {
  return fixtures::Button("noaction", 400, 600, 600, 700, "Target", 2, 15, "");
}

const std::string kQuit = ClickV(900, 175);

// Runs the launcher on the data folder with the script, one section a run of the shell; the
// intro, the chain's first run, takes an empty section of its own.
harness::RunResult RunChain(const harness::TempDir& data, const std::string& script) {
  harness::TempDir scratch;
  const std::string path = scratch / "chain.script";
  harness::WriteFile(path, "---\n" + script);
  return harness::Run(LAUNCHER_PATH, {data.path()}, data.path(),
                      {"ZORPLEX_SCRIPT=" + path, "DISPLAY=", "WAYLAND_DISPLAY="}, "", 120);
}

void MakeDataFolder(const harness::TempDir& data) {
  fixtures::WriteLoopBatchFiles(data.path());
  harness::WriteFile(data / "startup.dat",
                     fixtures::ScreenFile(editing_test::WithStandard({Target()})));
}

}  // namespace

TEST(DialogChain, AProgramButtonChosenWithThePickersRunsItsProgramAndTheShellComesBack) {
  picker_test::PickerTree tree;
  tree.File("bin/greet", "#!/bin/sh\necho \"greet ran in $(pwd) with [$1] [$2]\"\n");
  harness::Run("/bin/chmod", {"+x", tree / "bin/greet"}, tree.path());
  harness::TempDir data;
  MakeDataFolder(data);
  const std::string make =
      ClickChangeBox(Target()) + ChangeMenuItem(ChangeItem::ButtonType) +
      editing_test::TypeMenuItem(ButtonTypeItem::Program) +
      // The button shows target.txt of the data folder.
      picker_test::ChooseDirectory(tree.Dos("bin"), harness::DosPathOf(data.path())) +
      picker_test::ChooseFile(tree.Dos("bin"), "greet") +
      editing_test::ParameterMenuItem(ParameterItem::EnterNow) +
      "key one two\nwait 20\ncode 13\nwait 60\n" + ChangeMenuItem(ChangeItem::Done);
  auto r = RunChain(data, make + ClickV(450, 650) + "---\n" + kQuit);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("greet ran in " + tree.path() + "/bin with [one] [two]"), std::string::npos)
      << r.out;
  ButtonRecord b = fixtures::Slot(harness::ReadFile(data / "startup.dat"), 6);
  EXPECT_EQ(b.TypeKey, "program");
  EXPECT_EQ(b.FileName, tree.Dos("bin\\greet"));
  // The second run of the shell quit the chain.
  EXPECT_EQ(harness::ReadFile(data / "go.bat"), "");
  EXPECT_FALSE(harness::Exists(data / "lastscrn.tmp"));
}

TEST(DialogChain, ADosBatchButtonRunsTheCommandTypedIntoItsNewBatchFile) {
  harness::TempDir data;
  MakeDataFolder(data);
  // In the editor: a press on the first character of line 1 starts editing there; three lines
  // down is the empty line between the two remarks. Esc asks "Save ?", whose "Yes" lies at (190,
  // 275).
  const std::string make =
      ClickChangeBox(Target()) + ChangeMenuItem(ChangeItem::ButtonType) +
      editing_test::TypeMenuItem(ButtonTypeItem::DosBatch) +
      "key games\nwait 20\ncode 13\nwait 60\n" + ClickV(105, 175) + "ext 80\next 80\next 80\n" +
      "key echo Made by the dialog\nwait 20\ncode 27\nwait 60\n" + ClickV(190, 275) +
      ClickV(120, 120) + editing_test::ParameterMenuItem(ParameterItem::None) +
      ChangeMenuItem(ChangeItem::Done);
  auto r = RunChain(data, make + ClickV(450, 650) + "---\n" + kQuit);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Made by the dialog"), std::string::npos) << r.out;
  EXPECT_EQ(harness::ReadFile(data / "games.bat"),
            "@echo off\r\ncls\r\nrem INSERT BUTTON COMMANDS HERE:\r\necho Made by the "
            "dialog\r\nrem END OF BUTTON COMMANDS\r\nC:\r\ncd " +
                harness::DosPathOf(data.path()) + "\r\nzplx\r\n");
  EXPECT_EQ(harness::ReadFile(data / "go.bat"), "");
}
