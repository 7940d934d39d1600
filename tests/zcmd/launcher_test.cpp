// The launcher, run from a copy in a scratch "install" folder beside stand-ins for the
// shell (and, where said, for the interpreter), so what it starts can be seen.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/harness.h"
#include "zcmd/zcmd_support.h"

namespace {

namespace fs = std::filesystem;
using zcmdtest::MakeExecutable;

const std::vector<std::string> kNoDisplay = {"DISPLAY=", "WAYLAND_DISPLAY=", "ZORPLEX_SCRIPT="};

// bin holds zorplex (the launcher), a recording zorplex1 and, unless realZcmd, a recording
// zcmd. The stand-in shell makes the loop batch files when they are missing, as the real one.
std::string Install(const harness::TempDir& root, const std::string& bin, bool realZcmd) {
  std::string dir = root / bin;
  fs::create_directories(dir);
  fs::copy_file(LAUNCHER_PATH, dir + "/zorplex");
  fs::permissions(dir + "/zorplex", fs::perms::owner_all);
  MakeExecutable(dir + "/zorplex1",
                 "#!/bin/sh\n"
                 "echo \"zorplex1 [$*] in $(pwd)\" >> \"$LOG\"\n"
                 "if [ ! -f zplx.bat ] || [ ! -f zorplex.bat ]; then\n"
                 "  printf '@echo off\\r\\nzorplex1\\r\\ngo\\r\\n' > zplx.bat\n"
                 "  printf '@echo off\\r\\nzorplex1 start\\r\\nzplx\\r\\n' > zorplex.bat\n"
                 "  echo first run; exit 0\nfi\n"
                 "[ \"$1\" = start ] && exit 0\n"
                 "if [ ! -f step1 ]; then\n"
                 "  : > step1\n"
                 "  printf '@echo off\\r\\ncls\\r\\n\"%s\" /c menu.BAT\\r\\necho back in tmp\\r\\n"
                 "zplx\\r\\n' \"$COMSPEC\" > tmp.bat\n"
                 "  printf 'tmp.bat\\r\\n' > go.bat\n"
                 "else\n"
                 "  : > go.bat; echo quitting\n"
                 "fi\n");
  if (realZcmd) {
    fs::copy_file(ZCMD_PATH, dir + "/zcmd");
    fs::permissions(dir + "/zcmd", fs::perms::owner_all);
  } else {
    MakeExecutable(dir + "/zcmd",
                   "#!/bin/sh\nprintf '%s\\n' \"zcmd [$*] in $(pwd) COMSPEC=$COMSPEC "
                   "PATH=$PATH\" >> \"$LOG\"\n");
  }
  return dir;
}

TEST(Launcher, WithoutADisplayItSaysSoAndStartsNothing) {
  harness::TempDir root;
  std::string bin = Install(root, "bin", false);
  std::string data = root / "data";
  auto r = harness::Run(bin + "/zorplex", {data}, root.path(),
                        {"DISPLAY=", "WAYLAND_DISPLAY=", "LOG=" + (root / "log")});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.err,
            "zorplex: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); the shell "
            "needs a graphical session.\n");
  EXPECT_FALSE(harness::Exists(data));
  EXPECT_FALSE(harness::Exists(root / "log"));
}

TEST(Launcher, MakesTheFolderSetsUpThePathAndRunsTheChain) {
  harness::TempDir root;
  std::string bin = Install(root, "bin", false);
  std::string data = root / "new/data folder";
  std::string log = root / "log";
  std::vector<std::string> env = {"ZORPLEX_SCRIPT=x", "DISPLAY=", "LOG=" + log,
                                  "PATH=/usr/bin:/bin"};
  auto r = harness::Run(bin + "/zorplex", {data}, root.path(), env);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_directory(data));
  std::string comspec = zcmdtest::Expand("{D}\\bin\\zcmd", root.path());
  EXPECT_EQ(harness::ReadFile(log), "zorplex1 [] in " + data + "\nzcmd [/c zorplex.bat] in " +
                                        data + " COMSPEC=" + comspec + " PATH=" + bin +
                                        ":/usr/bin:/bin\n");
  EXPECT_EQ(r.out, "first run\n");
  // The loop batch files are there now: the chain starts at once.
  fs::remove(log);
  r = harness::Run(bin + "/zorplex", {data}, root.path(), env);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(harness::ReadFile(log).rfind("zcmd [/c zorplex.bat]", 0), 0u) << harness::ReadFile(log);
}

TEST(Launcher, TheDefaultFolderFollowsXdgDataHomeOrHome) {
  harness::TempDir root;
  std::string bin = Install(root, "bin", false);
  std::vector<std::string> base = {"ZORPLEX_SCRIPT=x", "DISPLAY=", "LOG=" + (root / "log")};
  auto env = base;
  env.push_back("XDG_DATA_HOME=" + (root / "xdg"));
  EXPECT_EQ(harness::Run(bin + "/zorplex", {}, root.path(), env).exitCode, 0);
  EXPECT_TRUE(fs::is_directory(root / "xdg/zorplex"));
  env = base;
  env.push_back("XDG_DATA_HOME=");
  env.push_back("HOME=" + (root / "home"));
  EXPECT_EQ(harness::Run(bin + "/zorplex", {}, root.path(), env).exitCode, 0);
  EXPECT_TRUE(fs::is_directory(root / "home/.local/share/zorplex"));
}

// Help and the version need no display and start nothing; a word the launcher does not know
// is refused instead of becoming a folder named like an option.
TEST(Launcher, HelpVersionAndUnknownOptions) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string outStart, err;
  } cases[] = {
      {{"--help"}, 0, "Usage: zorplex [FOLDER]\n", ""},
      {{"-h"}, 0, "Usage: zorplex [FOLDER]\n", ""},
      {{"data", "--help"}, 0, "Usage: zorplex [FOLDER]\n", ""},
      {{"--version"}, 0, "zorplex (ZORPLEX for Linux) " ZORPLEX_VERSION "\n", ""},
      {{"--verbose"},
       2,
       "",
       "zorplex: unknown option --verbose (zorplex --help tells the usage)\n"},
      {{"-x"}, 2, "", "zorplex: unknown option -x (zorplex --help tells the usage)\n"},
      {{"data", "other"},
       2,
       "",
       "zorplex: more than one folder given (zorplex --help tells the usage)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    harness::TempDir root;
    std::string bin = Install(root, "bin", false);
    std::vector<std::string> env = kNoDisplay;
    env.push_back("LOG=" + (root / "log"));
    auto r = harness::Run(bin + "/zorplex", c.args, root.path(), env);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart) << r.out;
    if (c.outStart.empty()) {
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(harness::Exists(root / "log")) << "something was started";
    EXPECT_FALSE(harness::Exists(root / "data"));
    EXPECT_FALSE(harness::Exists(root / "--verbose"));
  }
  // The version line is the whole output.
  harness::TempDir root;
  std::string bin = Install(root, "bin", false);
  EXPECT_EQ(harness::Run(bin + "/zorplex", {"--version"}, root.path(), kNoDisplay).out,
            "zorplex (ZORPLEX for Linux) " ZORPLEX_VERSION "\n");
}

// After "--" every word is a folder, also one that looks like an option.
TEST(Launcher, AFolderNamedLikeAnOptionFollowsADoubleDash) {
  harness::TempDir root;
  std::string bin = Install(root, "bin", false);
  std::string log = root / "log";
  auto r = harness::Run(bin + "/zorplex", {"--", "--help"}, root.path(),
                        {"ZORPLEX_SCRIPT=x", "DISPLAY=", "LOG=" + log});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_directory(root / "--help"));
  EXPECT_EQ(harness::ReadFile(log).rfind("zorplex1 [] in " + (root / "--help"), 0), 0u)
      << harness::ReadFile(log);
}

// The real interpreter runs the loop: the intro run, the shell, a program button's tmp.bat
// that runs a batch program through COMSPEC and comes back, the shell again, then quit.
TEST(Launcher, TheChainRunsThroughTheInterpreterFromAFolderWithBlanks) {
  harness::TempDir root;
  std::string bin = Install(root, "install dir/bin", true);
  std::string data = root / "data";
  fs::create_directories(data);
  harness::WriteFile(data + "/menu.bat", "@echo off\r\necho in menu\r\n");
  std::string log = root / "log";
  auto r = harness::Run(bin + "/zorplex", {data}, root.path(),
                        {"ZORPLEX_SCRIPT=x", "DISPLAY=", "WAYLAND_DISPLAY=", "LOG=" + log});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "first run\nin menu\nback in tmp\nquitting\n") << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(harness::ReadFile(log), "zorplex1 [] in " + data + "\nzorplex1 [start] in " + data +
                                        "\nzorplex1 [] in " + data + "\nzorplex1 [] in " + data +
                                        "\n");
}

}  // namespace
