// Taking command lines apart: the rules that decide what a program receives.

#include "zcmd/parse.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "zcmd/lookup.h"

namespace {

using Words = std::vector<std::string>;

// Both splitters get the same tail. SplitProgramArgs strips the quotes and decodes ^ with two hex
// digits inside them, so "a^22b^5e" arrives as a"b^. SplitBatchParams keeps quotes and escapes as
// written, which lets a parameter be put into another command line and still group the same way.
TEST(ZcmdParse, ProgramArgumentsSplitAtBlanksAndQuotesGroup) {
  struct Case {
    const char* tail;
    Words program;
    Words batch;
  } cases[] = {
      {"", {}, {}},
      {"  a   b\tc ", {"a", "b", "c"}, {"a", "b", "c"}},
      {"\"x y\" z", {"x y", "z"}, {"\"x y\"", "z"}},
      {"a\"b c\"d", {"ab cd"}, {"a\"b c\"d"}},
      {"\"\"", {""}, {"\"\""}},
      {"x;$(touch p) `id` 'q'",
       {"x;$(touch", "p)", "`id`", "'q'"},
       {"x", "$(touch", "p)", "`id`", "'q'"}},
      // Batch parameters also split at commas, semicolons and "=", a run of them as one.
      {"a,b;c=d e", {"a,b;c=d", "e"}, {"a", "b", "c", "d", "e"}},
      {",a,,;=b\t=c,", {",a,,;=b", "=c,"}, {"a", "b", "c"}},
      {"\"a,b c\",d", {"a,b c,d"}, {"\"a,b c\"", "d"}},
      {"\"unclosed arg", {"unclosed arg"}, {"\"unclosed arg"}},
      // Escapes count between quotes only, and only when complete.
      {"\"a^22b^5e\" c^22 \"^2\" \"^zz\"",
       {"a\"b^", "c^22", "^2", "^zz"},
       {"\"a^22b^5e\"", "c^22", "\"^2\"", "\"^zz\""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zcmd::SplitProgramArgs(c.tail), c.program) << c.tail;
    EXPECT_EQ(zcmd::SplitBatchParams(c.tail), c.batch) << c.tail;
  }
}

// A digit takes one character after the percent sign, so in %1%ZCMD_TEST_VAR% the second percent
// sign opens a variable name and the result is onevalue. A percent sign with no partner is
// dropped, and the blanks around it stay.
TEST(ZcmdParse, BatchLineExpansion) {
  setenv("ZCMD_TEST_VAR", "value", 1);
  // The name is set in lower case and asked for in upper case; ZCMD_TEST_VAR is tried the other
  // way round, so the lookup has to ignore case in both directions.
  setenv("zcmd_lower_var", "lower", 1);
  // A value inherited from the caller's environment would break the empty result expected below.
  unsetenv("ZCMD_TEST_UNSET");
  Words params = {"t.bat", "one", "two"};
  struct Case {
    const char* line;
    // Added to the digit: with shift 1, %0 gives params[1], "one". An index past the last
    // parameter gives nothing.
    size_t shift;
    const char* out;
  } cases[] = {
      {"echo %0 %1 %2 %3", 0, "echo t.bat one two "},
      {"echo %0 %1", 1, "echo one two"},
      {"%1%2", 0, "onetwo"},
      {"100%% sure", 0, "100% sure"},
      {"[%ZCMD_TEST_VAR%] [%zcmd_test_var%]", 0, "[value] [value]"},
      {"[%ZCMD_LOWER_VAR%]", 0, "[lower]"},
      {"[%ZCMD_TEST_UNSET%]", 0, "[]"},
      {"lone % sign", 0, "lone  sign"},
      {"ends in %", 0, "ends in "},
      {"%1%ZCMD_TEST_VAR%", 0, "onevalue"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zcmd::ExpandBatchLine(c.line, params, c.shift), c.out) << c.line;
}

// A redirection is cut out of the text wherever it stands, and the blanks on either side remain:
// "sort <in >out" leaves sort and two blanks. Blanks before a pipe go, while those ending the last
// segment stay, since ECHO would print them.
TEST(ZcmdParse, PipesAndRedirections) {
  struct Case {
    const char* line;
    bool ok;
    std::vector<zcmd::Segment> segments;
  } cases[] = {
      {"echo hi", true, {{"echo hi", "", "", false}}},
      {"echo hi ", true, {{"echo hi ", "", "", false}}},
      {"echo hi > out.txt", true, {{"echo hi ", "", "out.txt", false}}},
      {"echo hi >out.txt there", true, {{"echo hi  there", "", "out.txt", false}}},
      {"> out.txt echo hi", true, {{"echo hi", "", "out.txt", false}}},
      {"echo hi>>out.txt", true, {{"echo hi", "", "out.txt", true}}},
      {"sort <in >out", true, {{"sort  ", "in", "out", false}}},
      {"type a | sort | more",
       true,
       {{"type a", "", "", false}, {"sort", "", "", false}, {"more", "", "", false}}},
      {"echo \"a|b>c\"", true, {{"echo \"a|b>c\"", "", "", false}}},
      {"echo x > \"my file\"", true, {{"echo x ", "", "my file", false}}},
      {"echo x > y | sort", true, {{"echo x", "", "y", false}, {"sort", "", "", false}}},
      {"echo x >", false, {}},
      {"| sort", false, {}},
      {"echo x |", false, {}},
      {"echo x || sort", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<zcmd::Segment> got;
    EXPECT_EQ(zcmd::ParsePipeline(c.line, got), c.ok) << c.line;
    if (!c.ok) continue;
    // The loop indexes c.segments by got's size, so a differing count must end the test here.
    ASSERT_EQ(got.size(), c.segments.size()) << c.line;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.segments[i].text) << c.line;
      EXPECT_EQ(got[i].inFile, c.segments[i].inFile) << c.line;
      EXPECT_EQ(got[i].outFile, c.segments[i].outFile) << c.line;
      EXPECT_EQ(got[i].append, c.segments[i].append) << c.line;
    }
  }
}

// The colon after a drive letter does not separate folders. Empty entries and blanks around an
// entry are dropped, but a blank inside a name is kept.
TEST(ZcmdParse, PathInHostOrDosForm) {
  struct Case {
    const char* path;
    Words folders;
  } cases[] = {
      {"/usr/local/bin:/usr/bin::/bin", {"/usr/local/bin", "/usr/bin", "/bin"}},
      {"C:\\usr\\bin;C:\\bin", {"/usr/bin", "/bin"}},
      {"C:\\usr\\bin", {"/usr/bin"}},
      {"/opt/a b:/bin", {"/opt/a b", "/bin"}},
      {"C:\\usr\\bin; /bin ;", {"/usr/bin", "/bin"}},
  };
  for (const Case& c : cases) EXPECT_EQ(zcmd::PathFolders(c.path), c.folders) << c.path;
}

}  // namespace
