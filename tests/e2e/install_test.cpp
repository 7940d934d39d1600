// What a person types first: ./scripts/zorplex.sh builds, installs the programs with their
// desktop entry and icons, puts the bin folder on the PATH of new terminals and opens the
// shell. Every run here has a home folder and a prefix of its own, never the real ones, and
// no display, so the installed launcher ends at once by saying so.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string kScript = std::string(ZORPLEX_SOURCE_DIR) + "/scripts/zorplex.sh";
const std::string kMarker = "# >>> zorplex: its bin folder on PATH >>>";
const std::string kNoDisplay =
    "zorplex: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); the shell needs a "
    "graphical session.\n";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The README's command as this user, with a build folder and a prefix of its own: the first
// run configures the folder afresh from the source tree and builds the programs there, so the
// build that runs these tests is neither read nor changed.
harness::RunResult RunReadmeCommand(const std::string& build, const std::string& home,
                                    const std::string& shell, const std::string& path) {
  return harness::Run(kScript, {}, home,
                      {"HOME=" + home, "SHELL=" + shell, "PATH=" + path,
                       "ZORPLEX_PREFIX=" + home + "/.local", "ZORPLEX_BUILD_DIR=" + build,
                       "XDG_DATA_HOME=", "DISPLAY=", "WAYLAND_DISPLAY=", "ZORPLEX_SCRIPT="},
                      "", 600);
}

// A new terminal: a fresh interactive (or login) shell with only the session's basics.
harness::RunResult NewTerminal(const std::string& home, const std::string& shell,
                               const std::string& shellOption, const std::string& command) {
  return harness::Run("/usr/bin/env",
                      {"-i", "HOME=" + home, "TERM=dumb", "PATH=/usr/bin:/bin", "SHELL=" + shell,
                       "DISPLAY=", shell, shellOption, "-c", command},
                      home);
}

TEST(Install, TheReadmeCommandPutsZorplexOnThePathOfNewTerminals) {
  struct Case {
    const char* what;
    std::string shell, startupFile, shellOption;
    std::string existing;  // the start-up file before, or empty for none
  } cases[] = {
      {"bash, with a .bashrc of its own", "/bin/bash", ".bashrc", "-i", "alias ll='ls -l'"},
      {"bash, without a .bashrc", "/bin/bash", ".bashrc", "-i", ""},
      {"a plain sh reads .profile at login", "/bin/sh", ".profile", "-l", "umask 022\n"},
  };
  harness::TempDir work;
  const std::string build = work / "build";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir home;
    std::string file = home / c.startupFile;
    if (!c.existing.empty()) harness::WriteFile(file, c.existing);
    std::string bin = home / ".local/bin";

    harness::RunResult r =
        RunReadmeCommand(build, home.path(), c.shell, "/usr/local/bin:/usr/bin:/bin");
    // The build-and-open part still ends with the launcher, the installed one.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, kNoDisplay);
    EXPECT_EQ(r.out, "zorplex: installed in " + bin + ", with a desktop entry in " +
                         (home / ".local/share/applications") + ".\nzorplex: added " + bin +
                         " to PATH in " + file + "; a new terminal has the zorplex command.\n");
    for (const char* program : {"zorplex", "zorplex1", "zcmd"})
      EXPECT_EQ(access((bin + "/" + program).c_str(), X_OK), 0) << program;

    std::string text = harness::ReadFile(file);
    EXPECT_EQ(text.rfind(c.existing, 0), 0u) << "what the file held stays first:\n" << text;
    EXPECT_EQ(Count(text, kMarker), 1) << text;

    harness::RunResult t =
        NewTerminal(home.path(), c.shell, c.shellOption, "command -v zorplex; zorplex --version");
    EXPECT_EQ(t.out, bin + "/zorplex\nzorplex (ZORPLEX for Linux) " ZORPLEX_VERSION "\n") << t.err;
    // The first-run message says to enter "ZORPLEX": typed so, it is the same command.
    t = NewTerminal(home.path(), c.shell, c.shellOption, "command -v ZORPLEX; ZORPLEX --version");
    EXPECT_EQ(t.out, bin + "/ZORPLEX\nzorplex (ZORPLEX for Linux) " ZORPLEX_VERSION "\n") << t.err;
    // A shell started from that one does not get the folder twice.
    t = NewTerminal(home.path(), c.shell, c.shellOption,
                    c.shell + " " + c.shellOption + " -c 'echo \"$PATH\"'");
    EXPECT_EQ(t.out.rfind(bin + ":", 0), 0u) << t.out << t.err;
    EXPECT_EQ(Count(t.out, bin), 1) << t.out;

    // Run again, as from the same old terminal: nothing is added twice, nothing installed
    // again, and the person is told where the command comes from.
    r = RunReadmeCommand(build, home.path(), c.shell, "/usr/local/bin:/usr/bin:/bin");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "zorplex: " + file + " puts " + bin +
                         " on PATH; a new terminal has the zorplex command.\n");
    EXPECT_EQ(harness::ReadFile(file), text);
  }
}

TEST(Install, NothingIsAddedWhenTheBinFolderIsOnThePathAlready) {
  harness::TempDir home, work;
  harness::RunResult r = RunReadmeCommand(work / "build", home.path(), "/bin/bash",
                                          (home / ".local/bin") + ":/usr/bin:/bin");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err, kNoDisplay);
  EXPECT_EQ(Count(r.out, "PATH"), 0) << r.out;
  EXPECT_FALSE(harness::Exists(home / ".bashrc"));
  EXPECT_FALSE(harness::Exists(home / ".profile"));
}

// The open command's build: the programs alone, configured without GoogleTest or Google
// Benchmark (as on a machine that has only the shell's packages), yet with all that
// installing needs.
TEST(Install, TheProgramsAloneAreBuiltWithoutTheTestTools) {
  harness::TempDir dir;
  std::string build = dir / "build";
  harness::RunResult r = harness::Run(
      "/usr/bin/cmake",
      {"-S", ZORPLEX_SOURCE_DIR, "-B", build, "-DZORPLEX_TESTS=OFF",
       "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"},
      dir.path(), {}, "", 120);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.err.find("ZORPLEX_TESTS"), std::string::npos) << r.err;
  r = harness::Run("/usr/bin/cmake", {"--build", build, "--target", "help"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  for (const char* target : {"zorplex1", "zcmd", "zorplex", "zorplex_icons", "install"})
    EXPECT_NE(r.out.find("... " + std::string(target) + "\n"), std::string::npos)
        << target << " missing from:\n"
        << r.out;
  for (const char* target : {"zorplex_tests", "zorplex_bench", "minimal_sdl"})
    EXPECT_EQ(r.out.find("... " + std::string(target) + "\n"), std::string::npos)
        << target << " is built:\n"
        << r.out;
}

// The words of the Exec key, undone as a desktop reads it: the string value's own escapes,
// then words apart at blanks, a quoted word's escapes, and %% for %.
std::vector<std::string> ExecWords(const std::string& entry) {
  size_t at = entry.find("\nExec=");
  if (at == std::string::npos) return {};
  std::string value = entry.substr(at + 6, entry.find('\n', at + 6) - at - 6);
  std::string unescaped;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    unescaped += value[i];
  }
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      if (quoted && c == '\\' && i + 1 < unescaped.size()) ++i;
      if (c == '%' && i + 1 < unescaped.size()) ++i;
      word += unescaped[i];
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> px;
  const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
};

Rgba LoadRgba(const std::string& path) {
  Rgba img;
  png_image pi;
  std::memset(&pi, 0, sizeof pi);
  pi.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&pi, path.c_str())) return img;
  pi.format = PNG_FORMAT_RGBA;
  img.px.resize(PNG_IMAGE_SIZE(pi));
  if (!png_image_finish_read(&pi, nullptr, img.px.data(), 0, nullptr)) return img;
  img.width = static_cast<int>(pi.width);
  img.height = static_cast<int>(pi.height);
  return img;
}

// The entry names the installed launcher however odd the prefix, also when the files are
// staged under DESTDIR for a package; desktop-file-validate finds nothing wrong with it.
TEST(Install, TheDesktopEntryStartsTheInstalledLauncherInATerminal) {
  ASSERT_EQ(access("/usr/bin/desktop-file-validate", X_OK), 0)
      << "desktop-file-utils is not installed (scripts/install-deps.sh installs it)";
  harness::TempDir root;
  // The programs alone, built afresh: installing writes its manifest into the build folder.
  const std::string build = root / "build";
  harness::RunResult made =
      harness::Run("/usr/bin/cmake", {"-S", ZORPLEX_SOURCE_DIR, "-B", build, "-DZORPLEX_TESTS=OFF"},
                   root.path(), {}, "", 120);
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  made = harness::Run(
      "/usr/bin/cmake",
      {"--build", build, "-j", std::to_string(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN))),
       "--target", "zorplex1", "zcmd", "zorplex", "zorplex_icons"},
      root.path(), {}, "", 600);
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  struct Case {
    std::string prefix, destdir;
  } cases[] = {
      {root / "my apps 100% \"new\"", ""},
      {"/opt/zorplex-test", root / "stage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    harness::RunResult r = harness::Run(
        "/usr/bin/env", {"DESTDIR=" + c.destdir, "cmake", "--install", build, "--prefix", c.prefix},
        root.path());
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string installed = c.destdir + c.prefix;
    std::string entryPath = installed + "/share/applications/zorplex.desktop";
    std::string entry = harness::ReadFile(entryPath);
    // The launcher knows it was started from the menu, in a terminal that closes at its end.
    EXPECT_EQ(ExecWords(entry),
              (std::vector<std::string>{c.prefix + "/bin/zorplex", "--from-menu"}))
        << entry;
    EXPECT_EQ(access((installed + "/bin/zorplex").c_str(), X_OK), 0);
    // The shell's desktop library where the installed shell looks for it.
    EXPECT_EQ(access((installed + "/bin/" ZORPLEX_MODULE_DIR "/zorplex-desktop.so").c_str(), R_OK),
              0);
    // ZORPLEX beside it runs the same program, also once staged files have moved.
    std::error_code ec;
    EXPECT_EQ(fs::read_symlink(installed + "/bin/ZORPLEX", ec), "zorplex") << ec.message();
    EXPECT_EQ(access((installed + "/bin/ZORPLEX").c_str(), X_OK), 0);
    EXPECT_NE(entry.find("\nTerminal=true\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=zorplex\n"), std::string::npos) << entry;
    // The class of the shell's window, by which a task bar matches the window to the entry.
    EXPECT_NE(entry.find("\nStartupWMClass=zorplex1\n"), std::string::npos) << entry;
    harness::RunResult v = harness::Run("/usr/bin/desktop-file-validate", {entryPath}, root.path());
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
    EXPECT_EQ(v.out + v.err, "");
  }

  // The icon at every size: square, transparent beyond the button, the blue face and its
  // yellow letter in the middle, the dark shadow at the lower right.
  std::string icons = root / "my apps 100% \"new\"/share/icons/hicolor";
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    std::string s = std::to_string(size);
    Rgba icon = LoadRgba(icons + "/" + s + "x" + s + "/apps/zorplex.png");
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    EXPECT_EQ(icon.at(0, size - 1)[3], 0) << "the lower left corner is not transparent";
    EXPECT_EQ(icon.at(size - 1, 0)[3], 0) << "the upper right corner is not transparent";
    int blue = 0, yellow = 0;
    for (int y = size / 4; y < size * 3 / 4; ++y)
      for (int x = size / 4; x < size * 3 / 4; ++x) {
        const uint8_t* p = icon.at(x, y);
        if (p[3] != 255) continue;
        if (p[0] < 40 && p[1] < 40 && p[2] > 120) ++blue;
        if (p[0] > 160 && p[1] > 160 && p[2] < 140) ++yellow;
      }
    int middle = (size / 2) * (size / 2);
    EXPECT_GT(blue, middle / 5) << "the face";
    EXPECT_GT(yellow, middle / 20) << "the letter";
    const uint8_t* shadow = icon.at(size - 1 - size / 32, size - 1 - size / 32);
    EXPECT_GT(shadow[3], 0);
    EXPECT_LT(shadow[0] + shadow[1] + shadow[2], 3 * 100);
  }
}

}  // namespace
