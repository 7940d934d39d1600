// Saving from the editor where the folder cannot be written: the real program, run as a user
// without the right to write the folder (an unprivileged user when the tests run as root).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using harness::ClickAt;
using harness::ReadFile;
using harness::WriteFile;

constexpr uid_t kNobody = 65534;
const char kSetpriv[] = "/usr/bin/setpriv";

class EditSave : public ::testing::Test {
 protected:
  void SetUp() override {
    asRoot_ = geteuid() == 0;
    if (asRoot_ && access(kSetpriv, X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
    fs::create_directory(data_);
    fs::create_directory(work_);
    fixtures::WriteLoopBatchFiles(data_);
    std::vector<ButtonRecord> slots = fixtures::StandardButtons();
    slots.push_back(fixtures::Button("editfile", 810, 850, 950, 950, "Edit", 7, 0, "edit.txt"));
    WriteFile(data_ + "/startup.dat", fixtures::ScreenFile(slots));
    WriteFile(data_ + "/startup.da2", fixtures::Settings(1, 1, false));
    // Quitting rewrites go.bat; the file is there and writable, so it is written in place.
    WriteFile(data_ + "/go.bat", "");
    chmod((data_ + "/go.bat").c_str(), 0666);
  }
  void TearDown() override {
    chmod(data_.c_str(), 0755);
    chmod(work_.c_str(), 0755);
  }

  // Runs the program in the data folder, which it may not write, with the script and its
  // snapshots in a folder of its own.
  harness::RunResult Run(const std::string& script) {
    const std::string scriptPath = work_ + "/input.script";
    WriteFile(scriptPath, script);
    if (asRoot_) {
      for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
        if (lchown(e.path().c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << e.path();
      if (chown(dir_.path().c_str(), kNobody, kNobody) != 0) ADD_FAILURE();
    }
    chmod(data_.c_str(), 0555);
    const std::vector<std::string> env = {"ZORPLEX_SCRIPT=" + scriptPath};
    if (!asRoot_) return harness::Run(ZORPLEX1_PATH, {}, data_, env);
    return harness::Run(
        kSetpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", ZORPLEX1_PATH}, data_, env);
  }
  std::string Snap(const std::string& name) { return "snap " + work_ + "/" + name + "\n"; }
  harness::Image Image(const std::string& name) { return harness::LoadPng(work_ + "/" + name); }

  bool asRoot_ = false;
  harness::TempDir dir_;
  std::string data_ = dir_ / "data";
  std::string work_ = dir_ / "work";
  const std::string kEdit = ClickAt(880, 920);
  const std::string kText = ClickAt(205, 275);
  const std::string kYes = ClickAt(290, 375);
  const std::string kNo = ClickAt(290, 415);
  const std::string kClose = ClickAt(220, 220);
  const std::string kQuit = ClickAt(900, 175);
};

TEST_F(EditSave, AWritableFileInAFolderThatCannotBeWrittenIsRewrittenInPlace) {
  const std::string file = data_ + "/edit.txt";
  WriteFile(file, "hello\r\n");
  chmod(file.c_str(), 0666);
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  const harness::RunResult r = Run(kEdit + kText + "key saved \ncode 27\n" + kYes + kClose + kQuit);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(ReadFile(file), "saved hello\r\n");
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written over";
  EXPECT_EQ(after.st_mode & 0777, 0666u);
}

TEST_F(EditSave, WhenEvenThatFailsTheErrorIsShownAndTheTextKept) {
  const std::string file = data_ + "/edit.txt";
  WriteFile(file, "hello\r\n");
  chmod(file.c_str(), 0444);
  // Yes fails; after the box the editor is as it was, and No then leaves the file alone.
  const harness::RunResult r =
      Run(kEdit + kText + "key kept \n" + Snap("typed.png") + "code 27\n" + kYes + Snap("box.png") +
          "wait 50\n" + ClickAt(500, 950) + "wait 50\n" + Snap("kept.png") + "code 27\n" + kNo +
          kClose + kQuit);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Runtime error"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(file), "hello\r\n");
  const harness::Image typed = Image("typed.png"), box = Image("box.png"), kept = Image("kept.png");
  ASSERT_GT(typed.width, 0);
  EXPECT_NE(box.rgb, typed.rgb);
  EXPECT_EQ(kept.rgb, typed.rgb);
}

}  // namespace
