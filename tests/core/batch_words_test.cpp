// The writer of names into batch files against zcmd's own reader: ordinary names are written
// as they are, and every byte a name can hold is read back as itself.

#include "core/batch_words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "platform/dos.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "zcmd/batch.h"
#include "zcmd/parse.h"

namespace {

// The lines a batch file holds, read as zcmd reads them.
std::vector<std::string> ReadBack(const std::string& path) {
  zcmd::BatchFile batch;
  batch.hostPath = path;
  batch.params = {"t.bat"};
  std::vector<std::string> lines;
  std::string line;
  while (zcmd::ReadBatchLine(batch, line) == zcmd::BatchRead::kLine)
    lines.push_back(zcmd::ExpandBatchLine(line, batch.params, 0));
  return lines;
}

TEST(BatchWords, OrdinaryNamesStayAsTheyAreAndOthersAreQuoted) {
  struct Case {
    std::string name, word;
  } cases[] = {
      {"CHESS.EXE", "CHESS.EXE"},
      {"games.bat", "games.bat"},
      {"C:\\COMMAND.COM", "C:\\COMMAND.COM"},
      {"md5sum", "md5sum"},
      {"dir2.exe", "dir2.exe"},
      {"directory", "directory"},
      {"a^b.exe", "a^b.exe"},
      {"100%.exe", "100%%.exe"},
      {"my games.bat", "\"my games.bat\""},
      {"a>victim.txt", "\"a>victim.txt\""},
      {"a|b", "\"a|b\""},
      {"echo.sh", "\"echo.sh\""},
      {"CD.SH", "\"CD.SH\""},
      {"rem", "\"rem\""},
      {"dir-list", "\"dir-list\""},
      {"x:", "\"x:\""},
      {"@home", "\"@home\""},
      {":label", "\":label\""},
      {"say \"hi\"", "\"say ^22hi^22\""},
      {"up^down now", "\"up^5Edown now\""},
      {"two\r\nlines\x1a", "\"two^0D^0Alines^1A\""},
      {"", "\"\""},
      // zcmd's own commands of tmp.bat.
      {"typed", "\"typed\""},
      {"FailPause.sh", "\"FailPause.sh\""},
      {"Choice", "\"Choice\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandNameWord(c.name), c.word) << c.name;

  EXPECT_EQ(CdLine("C:\\GAMES"), "cd C:\\GAMES");
  EXPECT_EQ(CdLine("C:\\"), "cd C:\\");
  EXPECT_EQ(CdLine("C:\\My Games"), "cd \"C:\\My Games\"");
  EXPECT_EQ(CdLine("C:\\data%PATH%"), "cd C:\\data%%PATH%%");
  EXPECT_EQ(CdLine("C:\\x>startup.dat"), "cd \"C:\\x>startup.dat\"");
  EXPECT_EQ(DriveLine("c:\\util"), "c:");
}

// What zcmd's reader makes of a written line: the command word, or the folder of a cd line.
TEST(BatchWords, EveryByteReadsBackAsItself) {
  harness::TempDir dir;
  std::vector<std::string> names = fixtures::HostileNames();
  names.push_back(std::string("nul\0byte", 8));
  std::vector<std::string> lines;
  for (const auto& name : names) {
    lines.push_back(CommandNameWord(name) + " arg");
    lines.push_back(CdLine("C:\\" + name));
  }
  harness::WriteFile(dir / "t.bat", JoinDosLines(lines));
  std::vector<std::string> read = ReadBack(dir / "t.bat");
  ASSERT_EQ(read.size(), lines.size());
  for (size_t i = 0; i < names.size(); ++i) {
    for (int k = 0; k < 2; ++k) {
      const std::string& line = read[2 * i + k];
      std::vector<zcmd::Segment> segments;
      ASSERT_TRUE(zcmd::ParsePipeline(line, segments)) << line;
      ASSERT_EQ(segments.size(), 1u) << line;
      EXPECT_EQ(segments[0].outFile + segments[0].inFile, "") << line;
      zcmd::CommandWord cw = zcmd::FirstWord(segments[0].text);
      std::string rest = segments[0].text.substr(cw.end);
      if (k == 0) {
        EXPECT_EQ(cw.word, names[i]) << line;
        EXPECT_EQ(zcmd::SplitProgramArgs(rest), std::vector<std::string>{"arg"}) << line;
      } else {
        EXPECT_EQ(cw.word, "cd");
        EXPECT_EQ(zcmd::UnquotedName(zcmd::Trim(rest)), "C:\\" + names[i]) << line;
      }
    }
  }
}

// A graphical program started beside the shell gets the arguments the interpreter would have
// given it for the same parameters on its line of tmp.bat; parameters that only the
// interpreter carries out (variables, redirections, pipes) are left to it.
TEST(BatchWords, ProgramArgumentsAreTheOnesTheInterpreterGives) {
  harness::TempDir dir;
  std::filesystem::copy_file(ARGV_PROBE_PATH, dir / "argprobe");
  const std::string tails[] = {
      "one two",
      "  lead  and\ttrail \t ",
      "\"two  words\" x",
      "\"\" empty",
      "a\"b c\"d",
      "\"open to the end",
      "\"q^22uote^5E\"",
      "out^22side",
      "\"^4\" \"^zz\" \"^\"",
      "",
  };
  std::vector<std::string> lines = {"@echo off"};
  for (const std::string& tail : tails) lines.push_back("argprobe " + tail);
  harness::WriteFile(dir / "t.bat", JoinDosLines(lines));
  auto r = harness::Run(ZCMD_PATH, {"/c", "t.bat"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> shown;
  for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
    shown.push_back(r.out.substr(at, end - at));
  ASSERT_EQ(shown.size(), std::size(tails)) << r.out;
  for (size_t i = 0; i < std::size(tails); ++i) {
    SCOPED_TRACE(tails[i]);
    std::vector<std::string> args;
    ASSERT_TRUE(ProgramArguments(tails[i], args));
    std::string mine = "[argprobe]";
    for (const std::string& a : args) mine += "[" + a + "]";
    EXPECT_EQ(mine, shown[i]);
  }
  for (const char* interpreted : {"%PATH%", "a > b", "<in", "x | y", "100%", "\"a|b\""}) {
    std::vector<std::string> args;
    EXPECT_FALSE(ProgramArguments(interpreted, args)) << interpreted;
  }
}

}  // namespace
