// CHOICE in a batch button's file, run by the chain in its terminal: the key typed there is
// the answer, and the shell comes back.

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/harness.h"
#include "support/terminal.h"

using fixtures::Button;

TEST(ChoiceChain, ABatchButtonsFileTakesTheKeyTypedOnTheChainsTerminal) {
  harness::TempDir data;
  harness::TempDir scratch;
  fixtures::WriteLoopBatchFiles(data.path());
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(Button("batch", 300, 400, 500, 500, "Menu", 2, 15, "menu.bat"));
  harness::WriteFile(data / "startup.dat", fixtures::ScreenFile(slots));
  harness::WriteFile(data / "menu.bat",
                     "@echo off\r\nchoice /c:abc Pick one\r\n"
                     "if errorlevel 3 goto c\r\nif errorlevel 2 goto b\r\n"
                     "echo a>picked.txt\r\ngoto end\r\n:b\r\necho b>picked.txt\r\ngoto end\r\n"
                     ":c\r\necho c>picked.txt\r\n:end\r\nzplx\r\n");
  const std::string script = scratch / "chain.script";
  // The intro, the click on the batch button, the shell back again, which quits.
  harness::WriteFile(script, "---\n" + harness::ClickAt(350, 450) + "---\nsnap " +
                                 (scratch / "back.png") + "\n" + harness::ClickAt(900, 175));
  terminal::PtyRun chain;
  ASSERT_TRUE(chain.Start(LAUNCHER_PATH, {data.path()}, data.path(),
                          {"ZORPLEX_SCRIPT=" + script, "DISPLAY=", "WAYLAND_DISPLAY="}));
  // The terminal reads single keys from the moment the prompt shows.
  ASSERT_TRUE(chain.WaitForOutput("Pick one [A,B,C]?", 60000)) << chain.output();
  chain.Type("x");
  ASSERT_TRUE(chain.WaitForOutput("Pick one [A,B,C]?\a", 10000)) << chain.output();
  chain.Type("B");
  ASSERT_TRUE(chain.Wait(60000)) << chain.output();
  EXPECT_EQ(chain.exitCode(), 0) << chain.output();
  EXPECT_NE(chain.output().find("Pick one [A,B,C]?\aB\r\n"), std::string::npos) << chain.output();
  EXPECT_EQ(harness::ReadFile(data / "picked.txt"), "b\r\n");
  EXPECT_TRUE(harness::Exists(scratch / "back.png")) << "the shell came back";
  EXPECT_EQ(harness::ReadFile(data / "go.bat"), "");
}
