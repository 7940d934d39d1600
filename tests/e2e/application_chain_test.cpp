// A desktop application that needs a terminal, started from its button: the launcher runs the
// shell, the command interpreter runs the application's command once in the terminal, and the
// shell comes back on the screen it left.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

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

// Applications that need no terminal, started from their buttons in a chain whose batch file
// has added a DOS folder to PATH: each finds the user's environment, not the chain's, starts
// in the user's home folder (or the folder its entry names), holds nothing of the chain's, and
// its output goes to the data folder's log instead of the chain's terminal.
TEST(ApplicationChain, AnApplicationBesideTheShellGetsTheUsersEnvironmentAndFolderAndALog) {
  harness::TempDir root, data, scratch;
  desktop_fixture::Desktop desk(root.path());
  const std::string probe = desktop_fixture::WriteProbe(scratch.path());
  const std::string work = root / "work";
  std::filesystem::create_directories(work);
  desk.Entry("home.desktop", "Name=Home App\nCategories=Utility;\nExec=" + probe + " home\n");
  desk.Entry("path.desktop",
             "Name=Path App\nCategories=Utility;\nExec=" + probe + " path\nPath=" + work + "\n");
  harness::WriteFile(data / "zplx.bat", "@echo off\r\nzorplex1\r\ngo\r\n");
  harness::WriteFile(data / "zorplex.bat",
                     "@echo off\r\npath %PATH%;C:\\TOOLS\r\nzorplex1 start\r\nzplx\r\n");
  harness::WriteFile(
      data / "startup.dat",
      fixtures::ScreenFile(editing_test::WithStandard(
          {fixtures::Button(kAppKey, 300, 500, 500, 600, "Home", 10, 0, "home.desktop"),
           fixtures::Button(kAppKey, 600, 500, 800, 600, "Path", 10, 0, "path.desktop")})));
  const std::string script = scratch / "chain.script";
  harness::WriteFile(script, "---\n" + ClickV(400, 550) + ClickV(700, 550) + ClickV(900, 175));
  std::vector<std::string> env = desk.Env();
  env.push_back("ZORPLEX_SCRIPT=" + script);
  env.push_back("PATH=/usr/bin:/bin");
  env.push_back("ZORPLEX_TEST_OWN=mine");
  // The chain's terminal is a file that outlives the run.
  const std::string terminal = scratch / "terminal";
  auto r = harness::Run(LAUNCHER_PATH, {data.path()}, data.path(), env, "", 120, [&] {
    const int fd = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd >= 0 && dup2(fd, 1) == 1 && dup2(fd, 2) == 2;
  });
  EXPECT_EQ(r.exitCode, 0) << harness::ReadFile(terminal);

  namespace fs = std::filesystem;
  const std::string log = fs::canonical(data.path()).string() + "/apps.log";
  const std::string own = fs::canonical(LAUNCHER_PATH).parent_path().string();
  struct Case {
    std::string name, folder;
  } cases[] = {{"home", fs::canonical(root / "home").string()},
               {"path", fs::canonical(work).string()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desktop_fixture::Probe app;
    ASSERT_TRUE(desktop_fixture::WaitForProbe(scratch.path(), c.name, 15000, app))
        << harness::ReadFile(terminal);
    for (const char* chainOnly : {"ZORPLEX_CHAIN_FOLDER", "ZORPLEX_HOST_PATH", "ZORPLEX_CHAIN_LOCK",
                                  "ZCMD_PID", "CMDLINE", "COMSPEC"})
      EXPECT_EQ(app.env.count(chainOnly), 0u) << chainOnly << "=" << app.env[chainOnly];
    EXPECT_EQ(app.env["ZORPLEX_TEST_OWN"], "mine");
    EXPECT_EQ(app.env["HOME"], root / "home");
    EXPECT_EQ(app.env["PATH"], own + ":/usr/bin:/bin") << "the chain's PATH without DOS entries";
    EXPECT_EQ(app.cwd, c.folder);
    EXPECT_EQ(app.env["PWD"], c.folder);
    EXPECT_EQ(app.fds, (std::map<int, std::string>{{0, "/dev/null"}, {1, log}, {2, log}}));
  }
  const std::string logged = harness::ReadFile(log);
  for (const char* line : {"--- Home App (home.desktop), ", "\nout home\nerr home\n",
                           "--- Path App (path.desktop), ", "\nout path\nerr path\n"})
    EXPECT_NE(logged.find(line), std::string::npos) << line << " in:\n" << logged;
  const std::string shown = harness::ReadFile(terminal);
  EXPECT_EQ(shown.find("out "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("err "), std::string::npos) << shown;
  struct stat st;
  ASSERT_EQ(stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// What runs in the chain's terminal from a button, a terminal application or a program, gets
// its own name as argv[0], and when it fails its messages stay until a key is pressed.
TEST(ApplicationChain, ATerminalProgramGetsItsOwnNameAndAFailureWaitsForAKey) {
  harness::TempDir root, data, scratch;
  desktop_fixture::Desktop desk(root.path());
  const std::string probe = scratch / "argprobe";
  std::filesystem::copy_file(ARGV_PROBE_PATH, probe);
  const std::string pause = "Press any key to return to ZORPLEX . . .";
  struct Case {
    const char* what;
    ButtonRecord button;
    std::string shown;
    bool waits;
  };
  auto app = [&](const std::string& id, const std::string& args) {
    desk.Entry(id, "Name=Probe\nTerminal=true\nCategories=System;\nExec=" + probe + args + "\n");
    return fixtures::Button(kAppKey, 300, 500, 500, 600, "Probe", 10, 0, id);
  };
  auto program = [&](const std::string& params) {
    ButtonRecord b =
        fixtures::Button("program", 300, 500, 500, 600, "Probe", 10, 0, harness::DosPathOf(probe));
    b.ParamMode = 1;
    b.Params = params;
    return b;
  };
  Case cases[] = {
      {"a terminal application that fails", app("fails.desktop", " x fail"), "[argprobe][x][fail]",
       true},
      {"a terminal application that succeeds", app("works.desktop", " \"y z\""), "[argprobe][y z]",
       false},
      {"a program that fails", program("fail"), "[argprobe][fail]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::WriteLoopBatchFiles(data.path());
    harness::WriteFile(data / "startup.dat",
                       fixtures::ScreenFile(editing_test::WithStandard({c.button})));
    const std::string script = scratch / "chain.script";
    harness::WriteFile(script, "---\n" + ClickV(400, 550) + "---\n" + ClickV(900, 175));
    std::vector<std::string> env = desk.Env();
    env.push_back("ZORPLEX_SCRIPT=" + script);
    auto r = harness::Run(LAUNCHER_PATH, {data.path()}, data.path(), env, "k", 120);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const size_t shown = r.out.find(c.shown + "\n");
    EXPECT_NE(shown, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(pause) != std::string::npos, c.waits) << r.out;
    if (c.waits) {
      EXPECT_GT(r.out.find(pause), shown) << r.out;
    }
  }
}
