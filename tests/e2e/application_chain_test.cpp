// A desktop application that needs a terminal, started from its button: the launcher runs the
// shell, the command interpreter runs the application's command once in the terminal, and the
// shell comes back on the screen it left.

#include <gtest/gtest.h>

#include "editing/editing_support.h"
#include "screengen/applications_screen.h"
#include "support/desktop_fixture.h"
#include "support/fixtures.h"
#include "support/harness.h"

using editing_test::ClickV;

TEST(ApplicationChain, ATerminalApplicationRunsOnceThroughTheChainAndTheShellComesBack) {
  harness::TempDir root, data, scratch;
  desktop_fixture::Desktop desk(root.path());
  const std::string marker = root / "ran";
  // Field codes: %c is the name, %k the entry's file, %% a percent sign, %F and %u nothing.
  desk.Entry("term.desktop",
             "Name=Term Tool\nName[de]=Terminal Werkzeug\nTerminal=true\nCategories=System;\n"
             "Exec=/bin/sh -c \"echo ran [$0] [$1] [$2] 100%% $(pwd) >> " +
                 marker + "\" %c %k %F \"%u\"\n");
  fixtures::WriteLoopBatchFiles(data.path());
  harness::WriteFile(data / "startup.dat",
                     fixtures::ScreenFile(editing_test::WithStandard({fixtures::Button(
                         kAppKey, 300, 500, 500, 600, "Term", 10, 0, "term.desktop")})));
  // The shell alone hands the application's command over in tmp.bat.
  std::vector<std::string> env = desk.Env();
  const std::string click = scratch / "click.script";
  harness::WriteFile(click, ClickV(400, 550));
  env.push_back("ZORPLEX_SCRIPT=" + click);
  auto r = harness::Run(ZORPLEX1_PATH, {}, data.path(), env, "", 60);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string tmp = harness::ReadFile(data / "tmp.bat");
  EXPECT_EQ(tmp.rfind("@echo off\r\ncls\r\nC:\\bin\\sh -c \"echo ran", 0), 0u) << tmp;
  EXPECT_NE(tmp.find("\r\nzplx\r\n"), std::string::npos) << tmp;
  EXPECT_FALSE(harness::Exists(marker));
  // The intro; the run that hands the application over; the run after it, which quits.
  const std::string script = scratch / "chain.script";
  harness::WriteFile(script, "---\n" + ClickV(400, 550) + "---\n" + ClickV(900, 175));
  env.back() = "ZORPLEX_SCRIPT=" + script;
  r = harness::Run(LAUNCHER_PATH, {data.path()}, data.path(), env, "", 120);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(harness::ReadFile(marker), "ran [Terminal Werkzeug] [" +
                                           desk.EntryPath("term.desktop") + "] [] 100% " +
                                           data.path() + "\n")
      << "run once, in the shell's folder";
  EXPECT_EQ(harness::ReadFile(data / "tmp.bat"), "") << "the chain took the request";
  EXPECT_EQ(harness::ReadFile(data / "go.bat"), "") << "the second run quit the chain";
}
