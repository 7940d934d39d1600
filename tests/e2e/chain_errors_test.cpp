// A run of the shell that fails ends the chain at the person's prompt with the error shown:
// the request of the run before is never repeated, and a folder where go.bat cannot be
// rewritten never makes the chain loop.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/harness.h"
#include "zcmd/zcmd_support.h"

using fixtures::Button;

namespace {

// The chain's first run is the intro, which takes a script section of its own.
const std::string kIntro = "---\n";

namespace fs = std::filesystem;

const char kSetpriv[] = "/usr/bin/setpriv";
constexpr uid_t kNobody = 65534;

std::vector<std::string> ChainEnv(const std::string& script, const std::string& log) {
  return {"ZORPLEX_SCRIPT=" + script, "DISPLAY=", "WAYLAND_DISPLAY=", "LOG=" + log,
          "PATH=/usr/bin:/bin"};
}

TEST(ChainErrors, AFailingRunEndsTheChainInsteadOfRepeatingTheLastRequest) {
  harness::TempDir root;
  std::string data = root / "data";
  fs::create_directories(data);
  fixtures::WriteLoopBatchFiles(data);
  harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(fixtures::StandardButtons()));
  // The typed command is run once; it leaves a damaged screen file, so the next run stops
  // with a run-time error before it can hand anything over.
  zcmdtest::MakeExecutable(data + "/damage",
                           "#!/bin/sh\necho RAN >> \"$LOG\"\nprintf x > startup.dat\n");
  std::string script = root / "chain.script";
  harness::WriteFile(script, kIntro + "key damage\ncode 13\n");
  auto r = harness::Run(LAUNCHER_PATH, {data}, root.path(), ChainEnv(script, root / "log"), "", 30);
  EXPECT_EQ(harness::ReadFile(root / "log"), "RAN\n");
  EXPECT_EQ(r.out.substr(r.out.find("Runtime error")), "Runtime error 100\n") << r.out;
  EXPECT_EQ(r.exitCode, 100) << "the launcher gives the chain's status";
  EXPECT_EQ(harness::ReadFile(data + "/go.bat"), "");
}

// go.bat is written last: a hand-off that fails on the way runs nothing.
TEST(ChainErrors, AHandOffThatFailsRunsNothing) {
  harness::TempDir root;
  std::string data = root / "data";
  fs::create_directories(data + "/lastscrn.tmp");
  fixtures::WriteLoopBatchFiles(data);
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.push_back(Button("batch", 300, 400, 500, 500, "B", 2, 15, "log.bat"));
  harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(slots));
  harness::WriteFile(data + "/log.bat", "@echo off\r\necho RAN>>log.txt\r\nzplx\r\n");
  harness::WriteFile(data + "/go.bat", "tmp.bat\r\n");
  harness::WriteFile(data + "/tmp.bat", "@echo off\r\necho STALE>>log.txt\r\nzplx\r\n");
  std::string script = root / "chain.script";
  harness::WriteFile(script,
                     kIntro + harness::ClickAt(400, 450) + "---\n" + harness::ClickAt(900, 175));
  auto r = harness::Run(LAUNCHER_PATH, {data}, root.path(), ChainEnv(script, root / "log"), "", 30);
  EXPECT_FALSE(harness::Exists(data + "/log.txt"));
  EXPECT_EQ(r.out, "Runtime error 5\n");
  EXPECT_EQ(r.exitCode, 5);
}

TEST(ChainErrors, TheLauncherGivesTheStatusOfAKilledInterpreter) {
  harness::TempDir root;
  std::string data = root / "data";
  fs::create_directories(data);
  fixtures::WriteLoopBatchFiles(data);
  std::string script = root / "chain.script";
  harness::WriteFile(script, kIntro + "key sh -c \"kill -9 $PPID\"\ncode 13\n");
  auto r = harness::Run(LAUNCHER_PATH, {data}, root.path(), ChainEnv(script, root / "log"), "", 30);
  EXPECT_EQ(r.exitCode, 128 + 9) << r.out << r.err;
}

void GiveToNobody(const std::string& path) {
  if (geteuid() != 0) return;
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  for (const auto& e : fs::recursive_directory_iterator(path))
    ASSERT_EQ(chown(e.path().c_str(), kNobody, kNobody), 0);
}

// The launcher as an ordinary user, whom permissions bind (root may write anything).
harness::RunResult RunAsOrdinaryUser(const std::vector<std::string>& args, const std::string& dir,
                                     const std::vector<std::string>& env) {
  if (geteuid() != 0) return harness::Run(LAUNCHER_PATH, args, dir, env, "", 30);
  std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                  LAUNCHER_PATH};
  all.insert(all.end(), args.begin(), args.end());
  return harness::Run(kSetpriv, all, dir, env, "", 30);
}

TEST(ChainErrors, AFolderWhereGoBatCannotBeRewrittenEndsTheChainAtOnce) {
  if (geteuid() == 0 && !fs::exists(kSetpriv)) GTEST_SKIP() << "needs setpriv to drop root";
  struct Case {
    const char* what;
    bool folderWritable, goBatWritable;
    std::string says;
  } cases[] = {
      {"a read-only folder: the hand-off fails", false, true, "Runtime error 5\n"},
      {"a read-only folder and go.bat", false, false,
       " cannot be rewritten (Runtime error 5); the chain ends here.\n"},
      {"a read-only go.bat", true, false,
       " cannot be rewritten (Runtime error 5); the chain ends here.\n"},
  };
  for (const Case& c : cases) {
    harness::TempDir root;
    chmod(root.path().c_str(), 0777);
    std::string data = root / "data";
    fs::create_directories(data);
    fixtures::WriteLoopBatchFiles(data);
    std::string log = root / "log";
    std::string dosLog = zcmdtest::Expand("{D}", root.path()) + "\\log";
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(Button("program", 300, 400, 500, 500, "P", 2, 15, "C:\\usr\\bin\\true"));
    harness::WriteFile(data + "/startup.dat", fixtures::ScreenFile(slots));
    // What the last run asked for, before the folder became read-only.
    harness::WriteFile(data + "/go.bat", "tmp.bat\r\n");
    harness::WriteFile(data + "/tmp.bat", "@echo off\r\necho RAN>>" + dosLog + "\r\nzplx\r\n");
    GiveToNobody(data);
    if (!c.goBatWritable) chmod((data + "/go.bat").c_str(), 0444);
    if (!c.folderWritable) chmod(data.c_str(), 0555);
    std::string script = root / "chain.script";
    harness::WriteFile(script,
                       kIntro + harness::ClickAt(400, 450) + "---\n" + harness::ClickAt(900, 175));
    chmod(script.c_str(), 0644);
    auto r = RunAsOrdinaryUser({data}, root.path(), ChainEnv(script, log));
    chmod(data.c_str(), 0755);
    EXPECT_EQ(harness::ReadFile(log), "") << c.what << ": the last request ran again";
    EXPECT_EQ(r.exitCode, 5) << c.what << "\n" << r.out << r.err;
    ASSERT_GE(r.out.size(), c.says.size()) << c.what;
    EXPECT_EQ(r.out.substr(r.out.size() - c.says.size()), c.says) << c.what << "\n" << r.out;
  }
}

}  // namespace
