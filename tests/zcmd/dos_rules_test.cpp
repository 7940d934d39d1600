// Batch files written for DOS, run by the real zcmd binary: which files a wildcard takes,
// when DEL asks, how parameters split, and where messages and redirected text go. Each case
// gives the exact output and every file left in the folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/fixtures.h"
#include "support/harness.h"
#include "zcmd/zcmd_support.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Each table row fills these fields by position, so their order matters. The run's exit code is
// not among them, and RunCases does not check it.
struct Case {
  const char* what;
  // RunCases puts "@echo off" in front and CrLf ends the last line, so the text here needs no
  // newline at its end.
  std::string batch;  // t.bat, lines joined by "\n", written with CR LF
  // Empty means plain "t.bat"; a row fills it in to pass parameters.
  std::string line;   // the /c line
  std::string stdinText;
  std::string out;  // {D} is the DOS name of the folder
  // Compared as it stands: {D} is expanded in out only.
  std::string err;
  // The text given for t.bat is ignored, because RunCases puts in the batch it wrote. Leaving
  // t.bat out says that the run must have deleted it.
  Files after;  // every file left, t.bat among them
};

// The names of the example in DOS's manner: without an extension, and with short ones.
const Files kNames = {{"A", "1"},   {"A.TXT", "2"}, {"AB.TXT", "3"}, {"ABCDEFGH.TXT", "4"},
                      {"B.T", "5"}, {"C.TXT", "6"}, {"D.TX", "7"}};

// "a\nb" becomes "a\r\nb\r\n". Lines must come in with a bare "\n", as a "\r\n" would turn into
// "\r\r\n".
std::string CrLf(const std::string& lines) {
  std::string out;
  // Both branches build a std::string so that the conditional has one type.
  for (char c : lines) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out + "\r\n";
}

// Looks at one level only. A subfolder appears as its name with empty text, just like an empty
// file, and what it holds is not seen.
Files Tree(const std::string& dir) {
  Files files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] =
        e.is_directory() ? "" : harness::ReadFile(e.path().string());
  return files;
}

// Works on its own copy, so the caller's map stays whole. A name that is not in the map is passed
// over silently.
Files Without(Files files, const std::vector<std::string>& names) {
  for (const auto& n : names) files.erase(n);
  return files;
}

// An entry in more replaces one of the same name in files.
Files With(Files files, const Files& more) {
  for (const auto& [name, text] : more) files[name] = text;
  return files;
}

// Every case gets a fresh folder, so what one deletes or creates cannot reach the next. The checks
// are EXPECT, not ASSERT: a failing row is reported by its what text and the remaining rows still
// run.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    harness::TempDir dir;
    for (const auto& [name, text] : kNames) harness::WriteFile(dir / name, text);
    const std::string batch = CrLf("@echo off\n" + c.batch);
    harness::WriteFile(dir / "t.bat", batch);
    auto r = zcmdtest::RunLine(dir.path(), c.line.empty() ? "t.bat" : c.line, c.stdinText);
    EXPECT_EQ(r.out, zcmdtest::Expand(c.out, dir.path())) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    Files after;
    // Rows share one map of expected files although their batch texts differ, so the t.bat entry
    // takes this row's batch. A run that changed its own batch file would fail here.
    for (const auto& [name, text] : c.after) after[name] = name == "t.bat" ? batch : text;
    EXPECT_EQ(Tree(dir.path()), after) << c.what;
  }
}

// The rows add the answer and a newline, since standard error is expected to show "N" or "Y" right
// after the question.
const char kAll[] = "All files in directory will be deleted!\nAre you sure (Y/N)?";

TEST(ZcmdDosRules, TableOfWildcards) {
  // The empty text only marks t.bat as still there.
  const Files all = With(kNames, {{"t.bat", ""}});
  // In "?.T?" each ? stands for at most one character: B.T and D.TX match, while C.TXT has an
  // extension one letter too long and A has none. DEL and FOR take "*" as names without an
  // extension, but DIR takes it as every name, so the same pattern is tried with several commands.
  RunCases({
      {"del A* takes only the name without an extension", "del A*", "", "", "", "",
       Without(all, {"A"})},
      {"del A?.TXT takes A.TXT and AB.TXT", "del A?.TXT", "", "", "", "",
       Without(all, {"A.TXT", "AB.TXT"})},
      {"del * takes the names without an extension and asks nothing", "del *", "", "", "", "",
       Without(all, {"A"})},
      {"del *. the same", "del *.", "", "", "", "", Without(all, {"A"})},
      {"del ?.T? takes a one-letter name with an extension of up to two, T first", "del ?.T?", "",
       "", "", "", Without(all, {"B.T", "D.TX"})},
      {"del *.* asks; No keeps every file", "del *.*", "", "n\n", "", std::string(kAll) + "N\n",
       all},
      {"del ????????.??? asks as *.* does", "del ????????.???", "", "n\n", "",
       std::string(kAll) + "N\n", all},
      {"del *.* answered Yes keeps the batch file it runs, and says so",
       "del *.*\necho still running",
       "",
       "y\n",
       "Batch file running, not deleted - {D}\\t.bat\nstill running\n",
       std::string(kAll) + "Y\n",
       {{"t.bat", ""}}},
      {"del *.bat keeps it too, without asking", "del *.bat\necho still running", "", "",
       "Batch file running, not deleted - {D}\\t.bat\nstill running\n", "", all},
      {"del written out deletes it, as DOS does, and the rest of it is missing",
       "del t.bat\necho never", "", "", "Batch file missing\n", "", kNames},
      {"dir ????????.??? lists every name", "dir /b ????????.???", "", "",
       "A\nA.TXT\nAB.TXT\nABCDEFGH.TXT\nB.T\nC.TXT\nD.TX\nt.bat\n", "", all},
      {"dir * lists every name: DIR adds .* to a name without a dot", "dir /b *", "", "",
       "A\nA.TXT\nAB.TXT\nABCDEFGH.TXT\nB.T\nC.TXT\nD.TX\nt.bat\n", "", all},
      {"dir A* lists A with any extension", "dir /b A*", "", "", "A\nA.TXT\nAB.TXT\nABCDEFGH.TXT\n",
       "", all},
      {"dir *. lists the names without an extension", "dir /b *.", "", "", "A\n", "", all},
      {"for takes what del takes", "for %%f in (* A?.TXT) do echo %%f", "", "",
       "A\nA.TXT\nAB.TXT\n", "", all},
      {"copy * takes the names without an extension", "copy * x\ndir /b x", "", "",
       "A\n        1 file(s) copied\nx\n", "", With(all, {{"x", "1"}})},
  });
}

TEST(ZcmdDosRules, TableOfParameters) {
  // Separators at either end make no empty parameter: ",a,,;=b\t c;" gives a, b, c and then
  // nothing. Quotes stay part of the parameter they protect. After SHIFT, %0 holds what was %1.
  RunCases({
      {"blank, comma, semicolon and = separate", "echo [%1] [%2] [%3] [%4] [%5] [%6]",
       "t.bat a,b;c=d e", "", "[a] [b] [c] [d] [e] []\n", "", With(kNames, {{"t.bat", ""}})},
      {"a run of them is one, and a tab separates too", "echo [%1] [%2] [%3] [%4]",
       "t.bat ,a,,;=b\t c;", "", "[a] [b] [c] []\n", "", With(kNames, {{"t.bat", ""}})},
      {"double quotes keep a name with blanks and commas whole", "echo [%1] [%2]",
       "t.bat \"x y,z\";w", "", "[\"x y,z\"] [w]\n", "", With(kNames, {{"t.bat", ""}})},
      {"shift walks the split parameters", "shift\necho [%0] [%1]", "t.bat a=b", "", "[a] [b]\n",
       "", With(kNames, {{"t.bat", ""}})},
  });
}

TEST(ZcmdDosRules, TableOfMessagesAndRedirections) {
  const Files all = With(kNames, {{"t.bat", ""}});
  // Text redirected into a file is expected with CR LF, while the captured output has a bare "\n".
  // Only the redirection itself is cut out of a line, so "echo hi >f.txt x" keeps the blanks on
  // both sides of it and writes "hi  x".
  RunCases({
      {"type of a missing file: the message goes where the output goes", "type nofile > t.txt", "",
       "", "", "", With(all, {{"t.txt", "File not found - nofile\r\n"}})},
      {"a command found nowhere", "nosuchcommand > log.txt", "", "", "", "",
       With(all, {{"log.txt", "Bad command or file name\r\n"}})},
      {"del of nothing, appended", "echo first> log.txt\ndel nothing.x >> log.txt", "", "", "", "",
       With(all, {{"log.txt", "first\r\nFile not found\r\n"}})},
      {"copy's message and its count", "copy nofile x.txt > log.txt", "", "", "", "",
       With(all, {{"log.txt", "File not found - nofile\r\n        0 file(s) copied\r\n"}})},
      {"a message to the terminal when nothing is redirected", "cd nosuch\necho after", "", "",
       "Invalid directory\nafter\n", "", all},
      {"echo keeps the blank before >", "echo hi > b.txt\necho hi>e.txt\necho hi >f.txt x", "", "",
       "", "", With(all, {{"b.txt", "hi \r\n"}, {"e.txt", "hi\r\n"}, {"f.txt", "hi  x\r\n"}})},
      {"set keeps it too, as DOS does", "set v=a > nul\necho [%v%]", "", "", "[a ]\n", "", all},
      {"cd does not take it for part of the name", "md sub\ncd sub > nul\ncd", "", "", "{D}\\sub\n",
       "", With(all, {{"sub", ""}})},
  });
}

// What zcmd says of its own chain is no DOS message: it stays on standard error, where the
// person at the terminal sees it, even from a line whose output goes into a file.
TEST(ZcmdDosRules, TheChainsOwnMessagesStayOnStandardError) {
  harness::TempDir dir;
  fs::create_directories(dir / "sub");
  harness::WriteFile(dir / "zorplex.bat",
                     "@echo off\r\ncd sub\r\nzorplex1 start > ..\\log.txt\r\n");
  const std::string folder = dir.path();
  // Calls harness::Run directly, to pass the chain's environment entry and the callback that hands
  // over the lock. The callback holds folder by reference, so folder must outlive the run.
  auto r = harness::Run(ZCMD_PATH, {"/c", "zorplex.bat"}, folder, {fixtures::ChainLockEntry()}, "",
                        30, [&] { return fixtures::HandChainLock(folder); });
  // The message names the folder with symbolic links resolved, hence canonical here instead of the
  // plain path.
  EXPECT_EQ(r.err, "The shell runs only in the chain's folder " + fs::canonical(folder).string() +
                       "; the chain ends here.\n");
  EXPECT_EQ(r.out, "");
  // The redirected file must not receive the message, in contrast to the DOS messages in the table
  // above.
  EXPECT_EQ(harness::ReadFile(dir / "log.txt"), "");
  EXPECT_NE(r.exitCode, 0);
}

}  // namespace
