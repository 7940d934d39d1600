// Program buttons on graphical programs: such a program starts beside the shell, as an
// application of the desktop does, with the button's parameters as the interpreter would have
// given them; every other program still runs through the chain in its terminal.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "editing/editing_support.h"
#include "support/desktop_fixture.h"
#include "support/fixtures.h"
#include "support/harness.h"

using editing_test::ClickV;
namespace fs = std::filesystem;

namespace {

const std::string kQuit = ClickV(900, 175);

ButtonRecord ProgramButton(const std::string& hostPath, const std::string& params) {
  ButtonRecord b = fixtures::Button("program", 300, 500, 500, 600, "Program", 10, 0,
                                    harness::DosPathOf(hostPath));
  b.ParamMode = 1;
  b.Params = params;
  return b;
}

}  // namespace

// Which programs start beside the shell: an ELF program that links Xlib, with the button's
// parameters split as the interpreter splits them, and a script that a desktop entry runs
// without a terminal. Everything else runs in the chain's terminal as before: a program that
// links no display library, a script without an entry, a graphical program whose entry needs
// a terminal, one whose parameters the interpreter reads (a variable), and a .COM file.
TEST(ProgramBeside, AGraphicalProgramStartsBesideTheShellAndEveryOtherThroughTheChain) {
  harness::TempDir root, scratch;
  desktop_fixture::Desktop desk(root.path());
  const std::string bin = scratch / "bin";
  fs::create_directories(bin);
  const std::string viewer = bin + "/viewer";
  fs::copy_file(DISPLAY_PROBE_PATH, viewer);
  fs::copy_file(DISPLAY_PROBE_PATH, bin + "/console");
  fs::copy_file(ARGV_PROBE_PATH, bin + "/plain");
  const std::string probe = desktop_fixture::WriteProbe(bin);
  desk.Entry("probe.desktop", "Name=Probe\nCategories=Utility;\nExec=" + probe + " %U\n");
  desk.Entry("console.desktop",
             "Name=Console\nTerminal=true\nCategories=System;\nExec=" + bin + "/console\n");
  harness::WriteFile(bin + "/script", "#!/bin/sh\necho \"[script][$1]\"\n");
  fs::permissions(bin + "/script", fs::perms::owner_all);
  // The interpreter looks at a .COM or .EXE file as a DOS program may be one: it stays its.
  harness::WriteFile(bin + "/tool.com", "#!/bin/sh\necho \"[com][$1]\"\n");
  fs::permissions(bin + "/tool.com", fs::perms::owner_all);
  desk.Entry("tool.desktop", "Name=Tool\nCategories=Utility;\nExec=" + bin + "/tool.com\n");
  struct Case {
    const char* what;
    std::string program, params;
    bool beside;
    // Beside: the name it waits under and what its log shows; else what the terminal shows.
    std::string name, shown;
  } cases[] = {
      // A button's parameters hold up to 20 characters.
      {"an ELF program that links Xlib", viewer, "w  \"b  c\" \"q^22u\" z", true, "w",
       "[" + viewer + "][w][b  c][q\"u][z]\nerr w\n"},
      {"a script that a desktop entry runs", probe, "entry", true, "entry",
       "out entry\nerr entry\n"},
      {"no display library", bin + "/plain", "x", false, "", "[plain][x]\n"},
      {"a script without an entry", bin + "/script", "y", false, "", "[script][y]\n"},
      {"an entry that needs a terminal", bin + "/console", "quick", false, "",
       "[console][quick]\n"},
      {"a variable in the parameters", viewer, "quick %ZTW%", false, "",
       "[viewer][quick][expanded]\n"},
      {"a .COM file that an entry runs", bin + "/tool.com", "z", false, "", "[com][z]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir data;
    fixtures::WriteLoopBatchFiles(data.path());
    harness::WriteFile(
        data / "startup.dat",
        fixtures::ScreenFile(editing_test::WithStandard({ProgramButton(c.program, c.params)})));
    const std::string script = scratch / "chain.script";
    // The intro; the run that starts the program and, still there, quits (or that hands it to
    // the chain); the run after the chain ran it, which quits.
    harness::WriteFile(script, "---\n" + ClickV(400, 550) + kQuit + "---\n" + kQuit);
    std::vector<std::string> env = desk.Env();
    env.push_back("ZORPLEX_SCRIPT=" + script);
    env.push_back("PATH=/usr/bin:/bin");
    env.push_back("ZTW=expanded");
    auto r = harness::Run(LAUNCHER_PATH, {data.path()}, data.path(), env, "", 120);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string log = fs::canonical(data.path()).string() + "/apps.log";
    if (!c.beside) {
      EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out << r.err;
      EXPECT_FALSE(harness::Exists(log)) << harness::ReadFile(log);
      continue;
    }
    desktop_fixture::Probe started;
    ASSERT_TRUE(desktop_fixture::WaitForProbe(bin, c.name, 15000, started)) << r.out << r.err;
    EXPECT_EQ(started.cwd, fs::canonical(bin).string()) << "in its own folder";
    EXPECT_EQ(started.env["PWD"], fs::canonical(bin).string());
    for (const char* chainOnly : {"ZORPLEX_CHAIN_FOLDER", "ZORPLEX_HOST_PATH", "ZORPLEX_CHAIN_LOCK",
                                  "ZCMD_PID", "CMDLINE", "COMSPEC"})
      EXPECT_EQ(started.env.count(chainOnly), 0u) << chainOnly;
    EXPECT_EQ(started.fds, (std::map<int, std::string>{{0, "/dev/null"}, {1, log}, {2, log}}));
    const std::string logged = harness::ReadFile(log);
    EXPECT_NE(logged.find("\n" + c.shown), std::string::npos) << logged;
    EXPECT_EQ(r.out.find(c.shown), std::string::npos) << "nothing in the terminal: " << r.out;
    EXPECT_EQ(harness::ReadFile(data / "tmp.bat"), "") << "nothing went to the chain";
  }
}
