// Every save of the real program driven through every fault the file layer can be told to
// inject (ZORPLEX_FAIL=OP:N fails the Nth write, flush, close or rename with an I/O error):
// after each fault every file holds its old or its new contents whole, the failure is
// reported with its DOS error, no temporary file is left, and the next start loads.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using harness::ClickAt;
using harness::Sx;
using harness::Sy;
using harness::WriteFile;

using Files = std::map<std::string, std::string>;

// The files a run may change: everything but the script, its bookkeeping and snapshots.
Files FilesIn(const std::string& dir) {
  Files files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // The first test matches a prefix, so input.script.run is skipped along with input.script.
    if (name.rfind("input.script", 0) == 0 || e.path().extension() == ".png") continue;
    // A directory or other odd entry still gets a value, so one that appears or takes a file's
    // place shows up as a difference.
    files[name] = e.is_regular_file() ? harness::ReadFile(e.path().string()) : "<not a file>";
  }
  return files;
}

std::string Move(int px, int py) {
  return "move " + std::to_string(px) + " " + std::to_string(py) + "\n";
}
// While the button is held the pointer goes 4 pixels to the right first and only then to the
// target, with a wait after each step.
std::string Drag(int fromX, int fromY, int toX, int toY) {
  return Move(fromX, fromY) + "press\nwait 50\n" + Move(fromX + 4, fromY) + "wait 50\n" +
         Move(toX, toY) + "wait 50\nrelease\nwait 50\n";
}

// Ten records of 90 bytes, 900 in all. Bytes not set here stay zero. The text is stored with its
// length in front and no terminator: 8 at offset 54, then "noaction" at 55 to 62.
std::string OldScreenFile() {
  std::string old;
  for (int i = 0; i < 10; ++i) {
    std::string r(90, '\0');
    r[0] = static_cast<char>(20 + 50 * i);
    r[2] = 20, r[4] = static_cast<char>(60 + 50 * i), r[6] = 80, r[12] = 3, r[13] = 1, r[14] = 9;
    const std::string key = "noaction";
    r[54] = static_cast<char>(key.size());
    std::memcpy(&r[55], key.data(), key.size());
    old += r;
  }
  return old;
}

void ScreenWith(const std::string& dir, std::vector<ButtonRecord> more) {
  fixtures::WriteLoopBatchFiles(dir);
  std::vector<ButtonRecord> slots = fixtures::StandardButtons();
  slots.insert(slots.end(), more.begin(), more.end());
  WriteFile(dir + "/startup.dat", fixtures::ScreenFile(slots));
  WriteFile(dir + "/startup.da2", fixtures::Settings(1, 1, false));
}

// The file called name must exist already, so set-ups call this last. ASSERT_EQ needs a void
// function, and its failure leaves only this helper, not the caller.
void LinkAs(const std::string& dir, const std::string& name, const std::string& other) {
  ASSERT_EQ(link((dir + "/" + name).c_str(), (dir + "/" + other).c_str()), 0);
}

const std::string kQuit = ClickAt(900, 175);

// setUp runs anew in an empty directory for the fault-free run and for each fault. It must write
// the same bytes each time, since results from one directory are compared with those from another.
struct Scenario {
  const char* name;
  std::function<void(const std::string&)> setUp;
  std::string script;
  int freeExit;  // how the run ends without a fault
  // The editor reports a failed save in a box and keeps the text; the script then saves
  // again. Everything else stops with the run-time error.
  bool editor = false;
  // Names that two hard links share: they always show the same contents.
  std::vector<std::string> sameFile = {};
  // Names a fault may leave holding the contents the fault-free run gave another name.
  std::map<std::string, std::string> interim = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

std::vector<Scenario> Scenarios() {
  const ButtonRecord plain = fixtures::Button("noaction", 400, 400, 500, 450, "Move", 2);
  ButtonRecord withIcon = plain;
  withIcon.IconName = "b.icn";
  const std::string kYes = ClickAt(290, 375);
  // Edit, try to save, dismiss the box a failure shows, save again, close the window.
  const std::string editScript = ClickAt(880, 920) + ClickAt(205, 275) + "key more \ncode 27\n" +
                                 kYes + "wait 50\n" + ClickAt(500, 950) + "wait 50\ncode 27\n" +
                                 kYes + ClickAt(220, 220);
  auto editorScreen = [](const std::string& dir) {
    ScreenWith(dir, {fixtures::Button("editfile", 810, 850, 950, 950, "Edit", 7, 0, "edit.txt")});
    WriteFile(dir + "/edit.txt", "hello\r\nworld\r\n");
  };
  // The set-ups run after this function has returned, so the lambdas copy the buttons and
  // editorScreen; references to these locals would dangle.
  return {
      {"MovingAButton", [=](const std::string& d) { ScreenWith(d, {plain}); },
       Drag(Sx(450), Sy(425), Sx(600), Sy(700)) + kQuit, 0},
      {"MovingAButtonOfAScreenFileWithTwoNames",
       [=](const std::string& d) {
         ScreenWith(d, {plain});
         // A save that renamed a new file over startup.dat would leave other.dat with the old
         // contents, which the sameFile check catches.
         LinkAs(d, "startup.dat", "other.dat");
       },
       Drag(Sx(450), Sy(425), Sx(600), Sy(700)) + kQuit,
       0,
       false,
       {"startup.dat", "other.dat"}},
      {"ResizingAButtonWithAnIcon",
       [=](const std::string& d) {
         // The drag starts at 510,460, which is 10 beyond the button's corner at 500,450; the
         // moving scenarios start at its middle, 450,425.
         ScreenWith(d, {withIcon});
         WriteFile(d + "/b.icn", std::string(100000, '\x0f'));
       },
       Drag(Sx(510), Sy(460), Sx(700), Sy(600)) + kQuit, 0},
      {"HandingOverToABatchFile",
       [=](const std::string& d) {
         // The script has no quit click: handing over must end the run by itself with 0.
         ScreenWith(d, {fixtures::Button("batch", 400, 400, 500, 450, "Run", 2, 0, "run.bat")});
       },
       ClickAt(450, 425), 0},
      {"ConvertingAnOlderScreenFile",
       [](const std::string& d) {
         fixtures::WriteLoopBatchFiles(d);
         // ScreenWith would write the current format here. The interim entry below lets
         // startup.tmp stay behind after a fault, but only with the complete converted contents.
         WriteFile(d + "/startup.dat", OldScreenFile());
       },
       "snap s.png\n",
       98,
       false,
       {},
       {{"startup.tmp", "startup.dat"}}},
      {"MakingTheLoopBatchFiles", [](const std::string&) {}, "key x\n", 0},
      {"SavingInTheEditor", editorScreen, editScript, 98, true},
      {"SavingInTheEditorAFileWithTwoNames",
       [=](const std::string& d) {
         editorScreen(d);
         LinkAs(d, "edit.txt", "copy.txt");
       },
       editScript,
       98,
       true,
       {"edit.txt", "copy.txt"}},
  };
}

harness::RunResult RunIn(const std::string& dir, const std::string& script,
                         const std::string& fault) {
  // The next start reuses the directory of the faulted run, so that run's file must go first. In a
  // new directory there is nothing to remove, and the result is ignored.
  unlink((dir + "/input.script.run").c_str());
  std::vector<std::string> env;
  if (!fault.empty()) env.push_back("ZORPLEX_FAIL=" + fault);
  return harness::RunZorplex(dir, script, {}, env);
}

class SaveFaults : public ::testing::TestWithParam<Scenario> {};

// A fault-free run fixes the old and new contents of each file; every faulted run is then measured
// against these two snapshots.
TEST_P(SaveFaults, EveryFaultLeavesWholeFilesAndIsReported) {
  const Scenario& s = GetParam();
  Files before, after;
  {
    harness::TempDir dir;
    s.setUp(dir.path());
    before = FilesIn(dir.path());
    const harness::RunResult r = RunIn(dir.path(), s.script, "");
    ASSERT_EQ(r.exitCode, s.freeExit) << r.out << r.err;
    after = FilesIn(dir.path());
    // With equal snapshots the comparisons below would prove nothing about a save.
    ASSERT_NE(before, after) << "the scenario saves something";
  }

  int injected = 0;
  for (const char* op : {"write", "fsync", "close", "rename"}) {
    // The number of calls is not known beforehand. If a run makes three writes, write:1 to write:3
    // fire, write:4 does not, and the loop goes on to the next operation.
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 50) << "a fault that never stops firing";
      const std::string fault = std::string(op) + ":" + std::to_string(n);
      SCOPED_TRACE(fault);
      harness::TempDir dir;
      s.setUp(dir.path());
      const harness::RunResult r = RunIn(dir.path(), s.script, fault);
      if (r.err.find("injected fault: " + std::string(op) + " " + std::to_string(n)) ==
          std::string::npos)
        break;
      ++injected;

      // The fault hits one call only, so the script's second save can succeed and the run ends as
      // it does without a fault.
      if (s.editor) {
        EXPECT_EQ(r.exitCode, s.freeExit) << r.out << r.err;
        EXPECT_EQ(r.out.find("Runtime error"), std::string::npos) << r.out;
      } else {
        // A failed rename must give 5, a failed write, flush or close 101, both as exit code and
        // in the printed message.
        const int dosError = std::string(op) == "rename" ? 5 : 101;
        EXPECT_EQ(r.exitCode, dosError) << r.out << r.err;
        EXPECT_NE(r.out.find("Runtime error " + std::to_string(dosError)), std::string::npos)
            << r.out;
      }

      const Files now = FilesIn(dir.path());
      // The names of all three snapshots together, so a file that vanished or was newly made is
      // checked too. The numbers are not used.
      std::map<std::string, int> names;
      for (const Files* f : std::initializer_list<const Files*>{&before, &after, &now})
        for (const auto& [name, bytes] : *f) names[name] = 0;
      // A plain entry is used because a C++17 lambda may not capture a structured binding, and
      // state below captures name.
      for (const auto& entry : names) {
        const std::string& name = entry.first;
        // A missing file gives nullopt, which differs from an empty one. A file the save creates
        // may therefore be absent or complete, but not left empty by a cut-off write.
        auto state = [&](const Files& f) -> std::optional<std::string> {
          auto it = f.find(name);
          if (it == f.end()) return std::nullopt;
          return it->second;
        };
        const std::optional<std::string> old = state(before), fresh = state(after),
                                         got = state(now);
        bool whole = got == old || got == fresh;
        if (auto it = s.interim.find(name); it != s.interim.end())
          whole = whole || got == after.at(it->second);
        EXPECT_TRUE(whole) << name << " holds " << (got ? got->size() : 0) << " bytes";
        EXPECT_NE(name.rfind(".zorplex-", 0), 0u) << "a temporary file is left: " << name;
      }
      if (s.editor) {
        EXPECT_EQ(now.at("edit.txt"), after.at("edit.txt")) << "the text was saved at last";
      }
      // The check above would accept one name with the old contents and the other with the new; a
      // shared file cannot differ.
      if (!s.sameFile.empty()) {
        EXPECT_EQ(now.at(s.sameFile[0]), now.at(s.sameFile[1]));
      }

      // This comes after the snapshot in now, because the start may itself change files.
      const harness::RunResult next = RunIn(dir.path(), "snap next.png\n", "");
      EXPECT_EQ(next.exitCode, 98) << "the next start loads\n" << next.out << next.err;
      EXPECT_EQ(next.out.find("Runtime error"), std::string::npos) << next.out;
      // Wherever the fault stopped the conversion, the next start must have finished it, with the
      // old bytes kept in startup.old.
      if (std::string(s.name) == "ConvertingAnOlderScreenFile") {
        EXPECT_EQ(harness::ReadFile(dir / "startup.dat"), after.at("startup.dat"));
        EXPECT_EQ(harness::ReadFile(dir / "startup.old"), before.at("startup.dat"));
      }
    }
  }
  // This guards against a pass in which the first run of every operation found nothing to fail.
  EXPECT_GT(injected, 0);
  RecordProperty("faults_injected", injected);
  std::printf("%s: %d faults injected\n", s.name, injected);
}

INSTANTIATE_TEST_SUITE_P(EverySave, SaveFaults, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique.
                           return std::string(info.param.name);
                         });

}  // namespace
