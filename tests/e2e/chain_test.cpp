// The whole chain as a person lives in it: the launcher, the shell, the command interpreter
// running what the shell hands over, and the shell coming back.

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/harness.h"

using fixtures::Button;

TEST(Chain, ABatchButtonRunsInTheTerminalAndTheShellComesBack) {
  harness::TempDir home;
  std::string data = home / "menus";
  harness::TempDir scratch;
  // A fresh data folder holding only a screen with a batch button and its batch file.
  harness::Run("/bin/mkdir", {data}, home.path());
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(Button("batch", 300, 400, 500, 500, "Hello", 2, 15, "hello.bat"));
  harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(slots));
  harness::WriteFile(data + "/hello.bat",
                     "@echo off\r\necho Hello from the batch file\r\nzplx\r\n");
  std::string script = scratch / "chain.script";
  // The first-run message, the intro, the click on the batch button, the shell back again.
  harness::WriteFile(script, "key x\n---\n---\n" + harness::ClickAt(350, 450) + "---\n" +
                                 harness::ClickAt(900, 175));
  auto r = harness::Run(LAUNCHER_PATH, {data}, home.path(),
                        {"ZORPLEX_SCRIPT=" + script, "DISPLAY=", "WAYLAND_DISPLAY="}, "", 120);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Hello from the batch file"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Z O R P L E X"), std::string::npos) << "the first-run message";
  EXPECT_EQ(harness::ReadFile(data + "/go.bat"), "");
  EXPECT_FALSE(harness::Exists(data + "/lastscrn.tmp"));
  EXPECT_EQ(harness::ReadFile(data + "/zplx.bat"), "@echo off\r\nzorplex1\r\ngo\r\n");
}

TEST(Chain, AProgramButtonRunsTheProgramInItsFolderAndComesBack) {
  harness::TempDir data;
  harness::TempDir scratch;
  fixtures::WriteLoopBatchFiles(data.path());
  harness::Run("/bin/mkdir", {"tools dir"}, data.path());
  // A host program: a shell script is the simplest executable to make here.
  harness::WriteFile(data / "tools dir/where", "#!/bin/sh\necho \"ran in $(pwd)\"\n");
  harness::Run("/bin/chmod", {"+x", "tools dir/where"}, data.path());
  std::string program = harness::DosPathOf(data.path()) + "\\tools dir\\where";
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(Button("program", 300, 400, 500, 500, "Where", 2, 15, program));
  harness::WriteFile(data / "startup.dat", fixtures::ScreenFile(slots));
  std::string script = scratch / "chain.script";
  // The intro, the click on the program button, the shell back again.
  harness::WriteFile(script,
                     "---\n" + harness::ClickAt(350, 450) + "---\n" + harness::ClickAt(900, 175));
  auto r = harness::Run(LAUNCHER_PATH, {data.path()}, data.path(),
                        {"ZORPLEX_SCRIPT=" + script, "DISPLAY=", "WAYLAND_DISPLAY="}, "", 120);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("ran in " + data.path() + "/tools dir"), std::string::npos) << r.out;
  EXPECT_EQ(harness::ReadFile(data / "go.bat"), "");
}
