// The file, folder and information commands of the prompt, run from batch files by the
// real zcmd binary: their exact output and the files they leave. A line "typed "..."" runs
// as the shell hands over a command typed at its prompt: as typed at zcmd's own prompt.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>

#include "support/harness.h"
#include "zcmd/zcmd_support.h"

namespace {

using Files = std::map<std::string, std::string>;  // "name/" is a folder

// Runs tables of batch lines through the real zcmd program and compares everything a user could
// notice: output, errors, exit status and the files left behind. RunCases takes each Case through
// the same path: MakeFiles builds the starting tree, CrLf turns the lines into t.bat, RunLine runs
// it, and Tree reads the folder back for comparison with the expected tree, which With and Without
// derive from a base. Text that varies by host is masked in the output, while {D} and {P} are
// filled in on the expected side. DIR, DATE and TIME depend on the clock or on file times and have
// their own loops.
struct Case {
  const char* what;
  Files before;
  std::string lines;  // the batch file after "@echo off", "\n" written as CR LF
  std::string stdinText;
  std::string out;  // {D} and {P} as zcmdtest::Expand has them
  std::string err;
  int status;
  Files after;  // every file and folder left, the batch file aside
  // Has a default so that a row needing no variables can end at after.
  std::vector<std::string> env = {};
};

void MakeFiles(const std::string& dir, const Files& files) {
  for (const auto& [name, text] : files) {
    // The parent of "dir/sub/" is "dir/sub", so a name with a trailing slash creates the folder
    // itself, while "sub/x.txt" creates the folder it lies in. Rows may therefore list a file
    // without listing its folder.
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
    if (name.back() != '/') harness::WriteFile(dir + "/" + name, text);
    // Scripts among the files need the execute permission, or zcmd could not run them as programs.
    // A folder's text is empty and never matches.
    if (text.compare(0, 2, "#!") == 0) chmod((dir + "/" + name).c_str(), 0755);  // a program
  }
}

// Folders appear as entries of their own with a trailing slash, so a file in a folder adds two
// keys, "sub/" and "sub/x.txt". Expected trees must name both, or the comparison fails.
Files Tree(const std::string& dir) {
  Files files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    std::string rel = std::filesystem::relative(e.path(), dir).generic_string();
    // Compares the whole relative path, so only the batch file at the top is left out; other batch
    // files, such as sub.bat, must be in the expected tree.
    if (rel == "t.bat") continue;
    if (e.is_directory())
      files[rel + "/"] = "";
    else
      files[rel] = harness::ReadFile(e.path().string());
  }
  return files;
}

// Adds the line end after the last line too: "a\nb" becomes "@echo off\r\na\r\nb\r\n". A row's
// lines therefore need no newline at their end.
std::string CrLf(const std::string& lines) {
  std::string out = "@echo off\r\n";
  for (char c : lines) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out + "\r\n";
}

// The serial number depends on the host's file system.
std::string MaskSerial(const std::string& text) {
  // Only the form of four upper-case hex digits, a dash and four more is replaced. A serial number
  // printed any other way stays as it is and fails the comparison.
  return std::regex_replace(text, std::regex("Serial Number is [0-9A-F]{4}-[0-9A-F]{4}"),
                            "Serial Number is XXXX-XXXX");
}

// A fresh folder for each case keeps one row's files from reaching the next. The checks are
// EXPECT, so a failing row is reported under its description and the rest still run.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    harness::TempDir dir;
    MakeFiles(dir.path(), c.before);
    harness::WriteFile(dir / "t.bat", CrLf(c.lines));
    auto r = zcmdtest::RunLine(dir.path(), "t.bat", c.stdinText, c.env);
    EXPECT_EQ(MaskSerial(r.out), zcmdtest::Expand(c.out, dir.path())) << c.what;
    EXPECT_EQ(r.err, zcmdtest::Expand(c.err, dir.path())) << c.what;
    EXPECT_EQ(r.exitCode, c.status) << c.what;
    // The whole tree is compared, so a file that should have gone or a work file left behind fails
    // the case as surely as wrong contents.
    EXPECT_EQ(Tree(dir.path()), c.after) << c.what;
  }
}

// The base is taken by value, so kBase and the like stay unchanged. A name already there gets the
// new text, which is how rows describe an overwritten file.
Files With(Files base, const Files& more) {
  for (const auto& [name, text] : more) base[name] = text;
  return base;
}

// Removes exact keys only: taking out "sub/" leaves "sub/x.txt", which must be named itself. A
// name that is not there is passed over.
Files Without(Files base, const std::vector<std::string>& names) {
  for (const auto& n : names) base.erase(n);
  return base;
}

// Two .txt files for wildcards to match, one file of another extension, a hidden .txt file that
// wildcards must pass over, and an empty folder.
const Files kBase = {{"a.txt", "A"}, {"b.txt", "B"}, {"c.dat", "C"}, {".h.txt", "H"}, {"sub/", ""}};
// The whole output when one file is named in full. Wildcards, a folder as source and joins with +
// print the source names above the count.
const char kOneCopied[] = "        1 file(s) copied\n";
const char kNoneCopied[] = "        0 file(s) copied\n";

// Questions and their answers go to standard error, the names and counts to standard output. In
// the All row a.txt gets n and keeps "old", b.txt gets a, which also settles d.txt unasked, so two
// files are copied. A key that is no answer prints nothing after the question, which is then put
// again; the end of input counts as N. A join prints one name for each source but counts one file,
// the one written. In the copy con row the byte \x1a ends the text, so "after" does not reach the
// file.
TEST(ZcmdCopy, TableOfCopies) {
  RunCases({
      {"one file", kBase, "copy a.txt new.txt", "", kOneCopied, "", 0,
       With(kBase, {{"new.txt", "A"}})},
      {"wildcards into a folder: names shown, hidden files left out", kBase, "copy *.txt sub", "",
       "a.txt\nb.txt\n        2 file(s) copied\n", "", 0,
       With(kBase, {{"sub/a.txt", "A"}, {"sub/b.txt", "B"}})},
      {"the question: No keeps, All stops asking",
       With(kBase,
            {{"d.txt", "D"}, {"sub/a.txt", "old"}, {"sub/b.txt", "old"}, {"sub/d.txt", "old"}}),
       "typed \"copy *.txt sub\"", "n\na\n", "b.txt\nd.txt\n        2 file(s) copied\n",
       "Overwrite sub\\a.txt (Yes/No/All)?N\nOverwrite sub\\b.txt (Yes/No/All)?A\n", 0,
       With(kBase, {{"d.txt", "D"}, {"sub/a.txt", "old"}, {"sub/b.txt", "B"}, {"sub/d.txt", "D"}})},
      {"another key asks again", kBase, "typed \"copy a.txt b.txt\"", "x\ny\n", kOneCopied,
       "Overwrite b.txt (Yes/No/All)?\nOverwrite b.txt (Yes/No/All)?Y\n", 0,
       With(kBase, {{"b.txt", "A"}})},
      {"the end of input answers No", kBase, "typed \"copy a.txt b.txt\"", "", kNoneCopied,
       "Overwrite b.txt (Yes/No/All)?N\n", 0, kBase},
      // As in DOS, a batch file replaces without asking; the question is for a person.
      {"in a batch file it replaces without asking", kBase, "copy a.txt b.txt", "", kOneCopied, "",
       0, With(kBase, {{"b.txt", "A"}})},
      {"COPYCMD=/-Y makes a batch file ask",
       kBase,
       "copy a.txt b.txt",
       "n\n",
       kNoneCopied,
       "Overwrite b.txt (Yes/No/All)?N\n",
       0,
       kBase,
       {"COPYCMD=/-Y"}},
      {"/Y overwrites without asking", kBase, "copy /y a.txt b.txt", "", kOneCopied, "", 0,
       With(kBase, {{"b.txt", "A"}})},
      {"COPYCMD=/Y too",
       kBase,
       "copy a.txt b.txt",
       "",
       kOneCopied,
       "",
       0,
       With(kBase, {{"b.txt", "A"}}),
       {"COPYCMD=/Y"}},
      {"/-Y asks even so",
       kBase,
       "typed \"copy /-Y a.txt b.txt\"",
       "",
       kNoneCopied,
       "Overwrite b.txt (Yes/No/All)?N\n",
       0,
       kBase,
       {"COPYCMD=/Y"}},
      {"+ joins files into a new one", kBase, "copy a.txt+b.txt ab.txt", "",
       "a.txt\nb.txt\n        1 file(s) copied\n", "", 0, With(kBase, {{"ab.txt", "AB"}})},
      {"+ without a destination appends to the first file", kBase, "copy a.txt + b.txt", "",
       "a.txt\nb.txt\n        1 file(s) copied\n", "", 0, With(kBase, {{"a.txt", "AB"}})},
      {"the destination may be a later source: its content is not lost", kBase,
       "copy a.txt+b.txt b.txt", "", "a.txt\nb.txt\n        1 file(s) copied\n", "", 0,
       With(kBase, {{"b.txt", "AB"}})},
      {"wildcards into one file join them, the destination itself left out",
       With(kBase, {{"all.txt", "X"}}), "copy /y *.txt all.txt", "",
       "a.txt\nb.txt\n        1 file(s) copied\n", "", 0, With(kBase, {{"all.txt", "AB"}})},
      {"wildcards in the destination name the copies", kBase, "copy *.txt *.bak", "",
       "a.txt\nb.txt\n        2 file(s) copied\n", "", 0,
       With(kBase, {{"a.bak", "A"}, {"b.bak", "B"}})},
      {"a folder as source stands for its files", With(kBase, {{"sub/x.txt", "X"}}), "copy sub .",
       "", "sub\\x.txt\n        1 file(s) copied\n", "", 0,
       With(kBase, {{"sub/x.txt", "X"}, {"x.txt", "X"}})},
      {"a file onto itself", kBase, "copy a.txt .", "",
       "File cannot be copied onto itself\n        0 file(s) copied\n", "", 1, kBase},
      {"a missing source", kBase, "copy nosuch.txt x.txt", "",
       "File not found - nosuch.txt\n        0 file(s) copied\n", "", 1, kBase},
      {"a hidden file named in full is copied", kBase, "copy .h.txt shown.txt", "", kOneCopied, "",
       0, With(kBase, {{"shown.txt", "H"}})},
      {"a destination folder that does not exist", kBase, "copy a.txt nodir\\b.txt", "",
       "Path not found - nodir\\b.txt\n        0 file(s) copied\n", "", 1, kBase},
      {"copy con: the input up to Ctrl+Z", kBase, "copy con typed.txt",
       "line one\r\nline two\r\n\x1a"
       "after",
       kOneCopied, "", 0, With(kBase, {{"typed.txt", "line one\r\nline two\r\n"}})},
      {"copy to con shows the file", kBase, "copy a.txt con", "", "A        1 file(s) copied\n", "",
       0, kBase},
      {"names with blanks in quotes", With(kBase, {{"my file.txt", "M"}}),
       "copy \"my file.txt\" \"your file.txt\"", "", kOneCopied, "", 0,
       With(kBase, {{"my file.txt", "M"}, {"your file.txt", "M"}})},
      {"nothing to copy", kBase, "copy", "", "Required parameter missing\n", "", 1, kBase},
      {"one name too many", kBase, "copy a.txt b.txt c.txt", "", "Too many parameters - c.txt\n",
       "", 1, kBase},
      {"an unknown switch", kBase, "copy /x a.txt b.txt", "", "Invalid switch - /x\n", "", 1,
       kBase},
  });
}

TEST(ZcmdCopy, ACopyKeepsTheSourcesPermissionsAndDate) {
  harness::TempDir dir;
  zcmdtest::MakeExecutable(dir / "prog", "#!/bin/sh\necho copied program ran\n");
  // The two entries are access and modification time. The fixed moment lies in the past, so a copy
  // that did not carry the date over would show the time of the test run instead.
  struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
  utimensat(AT_FDCWD, (dir / "prog").c_str(), times, 0);
  auto r = zcmdtest::RunLine(dir.path(), "copy prog prog2");
  ASSERT_EQ(r.out, kOneCopied) << r.err;
  struct stat st;
  ASSERT_EQ(stat((dir / "prog2").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1700000000);
  // Running the copy shows that both its text and its execute permission came across.
  EXPECT_EQ(zcmdtest::RunLine(dir.path(), "prog2").out, "copied program ran\n");
}

TEST(ZcmdDel, TableOfDeletions) {
  // One visible and one hidden file in the folder: deleting *.* must take x.txt and leave .keep.
  Files subFiles = With(kBase, {{"sub/x.txt", "X"}, {"sub/.keep", ""}});
  // Unlike COPY and MOVE, DEL asks even in a batch file once everything in a folder is meant,
  // written as sub\*.* or as the folder's name alone. Yes removes the visible files but neither
  // .keep nor the folder. With /P the full path is shown for each file, and answering y then n
  // removes a.txt only. Complaints such as "File not found" go to standard output with status 1,
  // while the questions go to standard error.
  RunCases({
      {"one file", kBase, "del a.txt", "", "", "", 0, Without(kBase, {"a.txt"})},
      {"wildcards: hidden files and folders stay", kBase, "del *.txt", "", "", "", 0,
       Without(kBase, {"a.txt", "b.txt"})},
      {"*.* asks first: No deletes nothing", subFiles, "del sub\\*.*", "n\n", "",
       "All files in directory will be deleted!\nAre you sure (Y/N)?N\n", 0, subFiles},
      {"*.* asks first: Yes deletes the files", subFiles, "del sub\\*.*", "y\n", "",
       "All files in directory will be deleted!\nAre you sure (Y/N)?Y\n", 0,
       Without(subFiles, {"sub/x.txt"})},
      {"a folder stands for its files", subFiles, "erase sub", "y\n", "",
       "All files in directory will be deleted!\nAre you sure (Y/N)?Y\n", 0,
       Without(subFiles, {"sub/x.txt"})},
      {"/P asks for each file", kBase, "del /p *.txt", "y\nn\n", "",
       "{D}\\a.txt,    Delete (Y/N)?Y\n{D}\\b.txt,    Delete (Y/N)?N\n", 0,
       Without(kBase, {"a.txt"})},
      {"nothing matches", kBase, "del *.none", "", "File not found\n", "", 1, kBase},
      {"no name", kBase, "del", "", "Required parameter missing\n", "", 1, kBase},
  });
}

TEST(ZcmdRen, TableOfRenames) {
  // The new name is built from the old one by the pattern: with a?.txt to b?.txt, a1.txt becomes
  // b1.txt, and ab.dat is left alone because its extension does not match. Names are compared
  // without regard to case, so B.TXT is refused while b.txt exists; yet a.txt may become A.TXT, as
  // the only file in the way is itself. A missing source and a taken name give the same message,
  // so a row tells them apart only by its files.
  RunCases({
      {"one file", kBase, "ren a.txt new.txt", "", "", "", 0,
       With(Without(kBase, {"a.txt"}), {{"new.txt", "A"}})},
      {"wildcards change the extension; hidden files stay", kBase, "rename *.txt *.bak", "", "", "",
       0, With(Without(kBase, {"a.txt", "b.txt"}), {{"a.bak", "A"}, {"b.bak", "B"}})},
      {"? takes the character of the old name",
       {{"a1.txt", "1"}, {"a2.txt", "2"}, {"ab.dat", "x"}},
       "ren a?.txt b?.txt",
       "",
       "",
       "",
       0,
       {{"b1.txt", "1"}, {"b2.txt", "2"}, {"ab.dat", "x"}}},
      {"*. takes the extension off", kBase, "ren *.txt *.", "", "", "", 0,
       With(Without(kBase, {"a.txt", "b.txt"}), {{"a", "A"}, {"b", "B"}})},
      {"in another folder", With(kBase, {{"sub/x.txt", "X"}}), "ren sub\\*.txt *.old", "", "", "",
       0, With(kBase, {{"sub/x.old", "X"}})},
      {"a folder named in full", kBase, "ren sub folder", "", "", "", 0,
       With(Without(kBase, {"sub/"}), {{"folder/", ""}})},
      {"a new spelling of the same name", kBase, "ren a.txt A.TXT", "", "", "", 0,
       With(Without(kBase, {"a.txt"}), {{"A.TXT", "A"}})},
      {"a name that is taken", kBase, "ren a.txt b.txt", "",
       "Duplicate file name or file not found\n", "", 1, kBase},
      {"a name taken in another case", kBase, "ren a.txt B.TXT", "",
       "Duplicate file name or file not found\n", "", 1, kBase},
      {"a missing file", kBase, "ren nosuch.txt x.txt", "",
       "Duplicate file name or file not found\n", "", 1, kBase},
      {"the new name may not name a folder", kBase, "ren a.txt sub\\x.txt", "",
       "Invalid parameter\n", "", 1, kBase},
      {"one name only", kBase, "ren a.txt", "", "Invalid number of parameters\n", "", 1, kBase},
  });
}

TEST(ZcmdMove, TableOfMoves) {
  // A file of the same name already waits in the folder, with other text, so a replacement shows
  // in the contents.
  Files taken = With(kBase, {{"sub/a.txt", "old"}});
  RunCases({
      {"a file into a folder", kBase, "move a.txt sub", "", "{D}\\a.txt => {D}\\sub\\a.txt [ok]\n",
       "", 0, With(Without(kBase, {"a.txt"}), {{"sub/a.txt", "A"}})},
      {"several, separated by commas", kBase, "move a.txt,b.txt sub\\", "",
       "{D}\\a.txt => {D}\\sub\\a.txt [ok]\n{D}\\b.txt => {D}\\sub\\b.txt [ok]\n", "", 0,
       With(Without(kBase, {"a.txt", "b.txt"}), {{"sub/a.txt", "A"}, {"sub/b.txt", "B"}})},
      {"a new name", kBase, "move a.txt renamed.txt", "", "{D}\\a.txt => {D}\\renamed.txt [ok]\n",
       "", 0, With(Without(kBase, {"a.txt"}), {{"renamed.txt", "A"}})},
      {"a folder to a new name", With(kBase, {{"sub/x", "X"}}), "move sub moved", "",
       "{D}\\sub => {D}\\moved [ok]\n", "", 0,
       With(Without(kBase, {"sub/"}), {{"moved/", ""}, {"moved/x", "X"}})},
      {"the question before replacing: No", taken, "typed \"move a.txt sub\"", "n\n", "",
       "Overwrite {D}\\sub\\a.txt (Yes/No/All)?N\n", 0, taken},
      {"in a batch file it replaces without asking", taken, "move a.txt sub", "",
       "{D}\\a.txt => {D}\\sub\\a.txt [ok]\n", "", 0,
       With(Without(kBase, {"a.txt"}), {{"sub/a.txt", "A"}})},
      {"/Y replaces", taken, "move /y a.txt sub", "", "{D}\\a.txt => {D}\\sub\\a.txt [ok]\n", "", 0,
       With(Without(kBase, {"a.txt"}), {{"sub/a.txt", "A"}})},
      {"many files to one name", kBase, "move *.txt one.txt", "",
       "Cannot move multiple files to a single file\n", "", 1, kBase},
      {"a folder that does not exist", kBase, "move a.txt nodir\\", "",
       "{D}\\a.txt => {D}\\nodir\\a.txt [Path not found]\n", "", 1, kBase},
      {"a missing file", kBase, "move nosuch.txt sub", "", "File not found - nosuch.txt\n", "", 1,
       kBase},
      {"no destination", kBase, "move a.txt", "", "Required parameter missing\n", "", 1, kBase},
  });
}

TEST(ZcmdFolders, TableOfMdAndRd) {
  // Three folders for RD: one with a file, one with only a hidden file, and one truly empty. Only
  // the last may be removed.
  Files full = With(kBase, {{"sub/x", "X"}, {"hid/", ""}, {"hid/.h", ""}, {"empty/", ""}});
  // RD gives the same two-line refusal for a folder in use, one holding only a hidden file, a
  // plain file and a missing name: four refusals in that row. Its status is still 0, as the last
  // command, rd empty, succeeds. MD refuses SUB because sub exists, so case does not make a name
  // new. In the last row both . and ..\sub lead to the current folder after cd sub, and the
  // message repeats the name as it was typed.
  RunCases({
      {"md and mkdir", kBase, "md new\nmkdir \"my dir\"\nmd sub\\inner", "", "", "", 0,
       With(kBase, {{"new/", ""}, {"my dir/", ""}, {"sub/inner/", ""}})},
      {"a name that is taken, whatever its case", kBase, "md SUB\nmd a.txt", "",
       "Unable to create directory\nUnable to create directory\n", "", 1, kBase},
      {"a parent that does not exist", kBase, "md nodir\\x", "", "Unable to create directory\n", "",
       1, kBase},
      {"md without a name and with two", kBase, "md\nmd x y", "",
       "Required parameter missing\nToo many parameters - y\n", "", 1, kBase},
      {"rd and rmdir remove empty folders", With(kBase, {{"e2/", ""}}), "rd sub\nrmdir e2", "", "",
       "", 0, Without(kBase, {"sub/"})},
      {"rd refuses what is not an empty folder", full,
       "rd sub\nrd hid\nrd a.txt\nrd nosuch\nrd empty", "",
       "Invalid path, not directory,\nor directory not empty\n"
       "Invalid path, not directory,\nor directory not empty\n"
       "Invalid path, not directory,\nor directory not empty\n"
       "Invalid path, not directory,\nor directory not empty\n",
       "", 0, Without(full, {"empty/"})},
      {"rd of the current folder", kBase, "cd sub\nrd .\nrd ..\\sub", "",
       "Attempt to remove current directory - .\nAttempt to remove current directory - ..\\sub\n",
       "", 1, kBase},
  });
}

TEST(ZcmdFor, TableOfLoops) {
  // In a batch file %%f stands for %f, which is how the echoed loop shows it. The redirection row
  // would leave only "b" if out.txt were opened anew for each turn; it holds both lines because it
  // is opened once for the loop. Starting other.bat without CALL hands control over for good, so
  // neither the turn for 2 nor "echo never" runs, while with CALL both turns and the line after
  // them do. GOTO likewise drops the remaining members. A malformed loop prints its message and
  // the batch file goes on with the next line, ending with status 0.
  RunCases({
      {"each member of the set; blanks, commas and semicolons separate",
       {},
       "for %%f in (a b,c;d) do echo [%%f]",
       "",
       "[a]\n[b]\n[c]\n[d]\n",
       "",
       0,
       {}},
      {"wildcards stand for the files, hidden files left out", kBase,
       "for %%f in (*.txt *.dat) do echo %%f", "", "a.txt\nb.txt\nc.dat\n", "", 0, kBase},
      {"a name with blanks reaches the command as one", With(kBase, {{"my notes.txt", "M\n"}}),
       "for %%f in (my*.txt) do type %%f", "", "M\n", "", 0,
       With(kBase, {{"my notes.txt", "M\n"}})},
      {"a file name is never taken for an operator",
       {{"x>y.txt", ""}},
       "for %%f in (*.txt) do echo %%f",
       "",
       "x>y.txt\n",
       "",
       0,
       {{"x>y.txt", ""}}},
      {"a redirection belongs to the whole loop",
       {},
       "for %%f in (a b) do echo %%f> out.txt\ntype out.txt",
       "",
       "a\r\nb\r\n",
       "",
       0,
       {{"out.txt", "a\r\nb\r\n"}}},
      {"call runs each batch file to its end, in order",
       {{"sub.bat", "echo in %1\r\n"}},
       "for %%f in (1 2) do call sub %%f\necho back",
       "",
       "in 1\nin 2\nback\n",
       "",
       0,
       {{"sub.bat", "echo in %1\r\n"}}},
      {"a batch file without call ends the loop",
       {{"other.bat", "echo other %1\r\n"}},
       "for %%f in (1 2) do other %%f\necho never",
       "",
       "other 1\n",
       "",
       0,
       {{"other.bat", "echo other %1\r\n"}}},
      {"goto ends the loop",
       {},
       "for %%f in (one two) do goto %%f\n:one\necho at one\ngoto end\n:two\necho at two\n:end",
       "",
       "at one\n",
       "",
       0,
       {}},
      {"echo on shows each command",
       {},
       "echo on\nfor %%f in (x) do echo %%f",
       "",
       "\n{P}for %f in (x) do echo %f\n\n{P}echo x\nx\n",
       "",
       0,
       {}},
      {"malformed and nested loops",
       {},
       "for %%f in a do echo\nfor %%f in (a) echo\nfor %%f in (a) do\n"
       "for %%f in (a) do for %%g in (b) do echo\necho after",
       "",
       "Syntax error\nSyntax error\nSyntax error\nFOR cannot be nested\nafter\n",
       "",
       0,
       {}},
  });
}

// Batch files that rely on what DOS does: ERRORLEVEL, SET, "@", text written into files,
// and what a line typed at the shell's prompt ("typed", as tmp.bat holds it) means.
TEST(ZcmdDos, TableOfBatchBehaviours) {
  // A program with a known exit code. MakeFiles makes it executable because its text starts with
  // "#!".
  const Files kProgram = {{"exit3", "#!/bin/sh\nexit 3\n"}};
  // In the first row exit3 sets ERRORLEVEL to 3 and three failing commands leave it there, so "if
  // errorlevel 3", true for 3 and above, still holds. SET with blanks around = defines a name
  // ending in a blank with the value " z", so %y % gives " z" while %y% is another name, not set.
  // In typed lines ^22 comes back as a quote and ^5E as a caret. In the last row the two newlines
  // of input answer two pauses, one after exit3 and one after nosuch; true causes none.
  RunCases({
      {"failing internal commands leave ERRORLEVEL as it was", kProgram,
       "exit3\ndel NONE.TXT\ncd NOSUCH\nnosuchcommand\nif errorlevel 3 echo still 3", "",
       "File not found\nInvalid directory\nBad command or file name\nstill 3\n", "", 3, kProgram},
      {"only a program sets it", kProgram, "exit3\ntrue\nif not errorlevel 1 echo 0 again", "",
       "0 again\n", "", 0, kProgram},
      {"set y = z: the name keeps its blank, the value its own",
       {},
       "set y = z\necho [%y %]\necho [%y%]",
       "",
       "[ z]\n[]\n",
       "",
       0,
       {}},
      {"@ after do hides the echo of each command",
       {},
       "echo on\nfor %%f in (a b) do @echo %%f\n@echo off",
       "",
       "\n{P}for %f in (a b) do @echo %f\na\nb\n",
       "",
       0,
       {}},
      {"without it each command is echoed",
       {},
       "echo on\nfor %%f in (a) do echo %%f\n@echo off",
       "",
       "\n{P}for %f in (a) do echo %f\n\n{P}echo a\na\n",
       "",
       0,
       {}},
      {"internal commands write CR LF into files, programs and TYPE their own bytes",
       {},
       "echo one> f.txt\necho two>>f.txt\nprintf \"x\\n\" > g.txt\ntype g.txt > h.txt\n"
       "echo a| sort > s.txt\nver > v.txt",
       "",
       "",
       "",
       0,
       {{"f.txt", "one\r\ntwo\r\n"},
        {"g.txt", "x\n"},
        {"h.txt", "x\n"},
        {"s.txt", "a\n"},
        {"v.txt", "\r\nZCMD Version 1.0\r\n"}}},
      {"a typed FOR takes a single %",
       {},
       "typed \"for %%i in (a b) do echo %%i\"",
       "",
       "a\nb\n",
       "",
       0,
       {}},
      {"a typed line expands no variable",
       {{"x", ""}},
       "typed \"echo %%PATH%% 100%%\"",
       "",
       "%PATH% 100%\n",
       "",
       0,
       {{"x", ""}}},
      {"bytes written as escapes come back",
       {},
       "typed \"echo ^22quoted^22 ^5E> ^22a b.txt^22\"",
       "",
       "",
       "",
       0,
       {{"a b.txt", "\"quoted\" ^\r\n"}}},
      {"a typed GOTO or SHIFT does nothing, as at the prompt",
       {},
       "typed \"goto end\"\ntyped \"shift\"\necho after %0\n:end",
       "",
       "after t.bat\n",
       "",
       0,
       {}},
      {"failpause waits only after a failure", kProgram,
       "true\nfailpause\nexit3\nfailpause\nnosuch\nfailpause", "\n\n",
       "Press any key to return to ZORPLEX . . .\n"
       "Bad command or file name\n"
       "Press any key to return to ZORPLEX . . .\n",
       "", 3, kProgram},
  });
}

TEST(ZcmdInfo, TableOfPathVerVolAndPrompt) {
  // The first prompt, [$p]$_$l$b$q$$$g, gives the folder in brackets, a new line and then <|=$>.
  // In the second, $n$G gives C>, $e the escape character and $v the version; $h takes back the b
  // of "ab", so "ab$hc" shows as "ac", and the unknown $z gives nothing. PROMPT without text
  // brings the default back, as the last {P} shows. After "path ;" even true is not found, which
  // gives that row its status 1.
  RunCases({
      {"path shows the search path",
       {},
       "path",
       "",
       "PATH=/usr/bin:/bin\n",
       "",
       0,
       {},
       {"PATH=/usr/bin:/bin"}},
      {"path ; clears it, and programs are found no more",
       {},
       "path ;\npath\ntrue",
       "",
       "No Path\nBad command or file name\n",
       "",
       1,
       {}},
      {"path sets it, with or without =",
       {},
       "path C:\\tools;C:\\bin\npath\npath=/opt/bin\npath",
       "",
       "PATH=C:\\tools;C:\\bin\nPATH=/opt/bin\n",
       "",
       0,
       {}},
      {"ver", {}, "ver", "", "\nZCMD Version 1.0\n", "", 0, {}},
      {"vol",
       {},
       "vol\nvol c:\nvol q:",
       "",
       "\n Volume in drive C has no label\n Volume Serial Number is XXXX-XXXX\n"
       "\n Volume in drive C has no label\n Volume Serial Number is XXXX-XXXX\n"
       "Invalid drive specification\n",
       "",
       1,
       {}},
      {"prompt codes",
       {},
       "prompt [$p]$_$l$b$q$$$g\necho on\nrem one\n@prompt $n$G$e$v ab$hc$z \nrem two\n"
       "@prompt\nrem three",
       "",
       "\n[{D}]\n<|=$>rem one\n\nC>\x1bZCMD Version 1.0 ac rem two\n\n{P}rem three\n",
       "",
       0,
       {}},
  });
}

TEST(ZcmdInfo, PromptAtTheInteractivePrompt) {
  harness::TempDir dir;
  // Without arguments zcmd reads its commands from standard input. They come from a pipe and are
  // not echoed, so the output holds only the prompts and results: the default prompt, then C> once
  // the first command has changed it, and a closing newline at the end of input.
  auto r = harness::Run(ZCMD_PATH, {}, dir.path(), {}, "prompt $n$g\necho hi\n");
  EXPECT_EQ(r.out, zcmdtest::Expand("{P}\nC>hi\n\nC>\n", dir.path()));
}

TEST(ZcmdInfo, PromptTimeAndDate) {
  harness::TempDir dir;
  // There is no "@echo off" here, as the prompt is printed only when the command is echoed.
  harness::WriteFile(dir / "t.bat", "rem x\r\n");
  // The prompt is taken from the environment this time. Each $H removes one character, so $T$H$H$H
  // drops the point and the two digits of hundredths, and the third pattern below ends at the
  // seconds.
  auto r = zcmdtest::RunLine(dir.path(), "t", "", {"PROMPT=$t|$d|$T$H$H$H|"});
  EXPECT_TRUE(std::regex_match(
      r.out, std::regex("\n[ 12][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9]{2}\\|"
                        "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) [01][0-9]-[0-3][0-9]-20[0-9]{2}\\|"
                        "[ 12][0-9]:[0-5][0-9]:[0-5][0-9]\\|rem x\n")))
      << r.out;
}

// Today as DATE shows it, and the same a moment later (the run may cross midnight).
std::string Today(int offsetSec = 0) {
  time_t now = time(nullptr) + offsetSec;
  struct tm t;
  localtime_r(&now, &t);
  char buf[32];
  strftime(buf, sizeof buf, "%a %m-%d-%Y", &t);
  return buf;
}

// An empty line and the end of input both keep the date with status 0, but only the latter prints
// a newline, as no typed one ended the line. 13-01-24 and 02-30-2024 are no dates and are asked
// for again. 02-29-2024 is a real day of a leap year, so it passes the check, but the change is
// refused with status 1.
TEST(ZcmdDateTime, DateShowsTodayAndKeepsItOrRefusesANewOne) {
  harness::TempDir dir;
  struct Step {
    std::string line, input, afterDate, err;
    int status;
  } steps[] = {
      {"date", "\n", "\nEnter new date (mm-dd-yy): ", "", 0},
      {"date", "", "\nEnter new date (mm-dd-yy): \n", "", 0},
      {"date", "13-01-24\n02-30-2024\n\n",
       "\nEnter new date (mm-dd-yy): Invalid date\nEnter new date (mm-dd-yy): Invalid date\n"
       "Enter new date (mm-dd-yy): ",
       "", 0},
      {"date", "02-29-2024\n", "\nEnter new date (mm-dd-yy): System date not changed\n", "", 1},
      {"date 12/24/99", "", "System date not changed\n", "", 1},
  };
  for (const Step& s : steps) {
    // Taken on both sides of the run: whichever day zcmd saw, one of the two strings matches it.
    std::string before = Today();
    auto r = zcmdtest::RunLine(dir.path(), s.line, s.input);
    std::string after = Today();
    // Only the bare command shows the current date. With a date as argument the refusal is the
    // whole output.
    if (s.line == "date") {
      EXPECT_TRUE(r.out == "Current date is " + before + s.afterDate ||
                  r.out == "Current date is " + after + s.afterDate)
          << s.line << " [" << s.input << "] " << r.out;
    } else {
      EXPECT_EQ(r.out, s.afterDate) << s.line;
    }
    EXPECT_EQ(r.err, s.err) << s.line << " [" << s.input << "]";
    EXPECT_EQ(r.exitCode, s.status) << s.line;
  }
}

TEST(ZcmdDateTime, TimeShowsTheTimeAndRefusesANewOne) {
  harness::TempDir dir;
  // 25:00 is no time, so the question is put again; 9:30p is well formed, so it ends the asking,
  // and the change is refused with status 1. The time shown uses twelve hours with a or p, the
  // hour padded with a blank.
  auto r = zcmdtest::RunLine(dir.path(), "time", "25:00\n9:30p\n");
  EXPECT_TRUE(std::regex_match(r.out, std::regex("Current time is [ 1][0-9]:[0-5][0-9]:[0-5][0-9]"
                                                 "\\.[0-9]{2}[ap]\nEnter new time: "
                                                 "Invalid time\nEnter new time: "
                                                 "System time not changed\n")))
      << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitCode, 1);
  // An empty line keeps the time, and so counts as success.
  r = zcmdtest::RunLine(dir.path(), "time", "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitCode, 0);
  // A time given as argument is refused without showing the current one or asking.
  EXPECT_EQ(zcmdtest::RunLine(dir.path(), "time 13:05:09.27").out, "System time not changed\n");
}

// Sets access and modification time alike. For a symbolic link the link's own times change and not
// those of its target.
void SetTime(const std::string& path, time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A folder w whose entries, and w and its parent, were last written at fixed times.
void MakeListedFolder(const std::string& dir) {
  // The visible files hold 6 + 9 + 1234 + 2 + 100 + 1000000 bytes, which makes the 1,001,351 of
  // the listings; .hidden is empty and adds none. Changing a name or a size here changes the
  // expected lines, totals and sort orders below.
  MakeFiles(dir, {{"w/a.txt", std::string(6, 'a')},
                  {"w/abcdefghi.txt", std::string(9, 'x')},
                  {"w/b.dat", std::string(1234, 'b')},
                  {"w/long file name.text", "lf"},
                  {"w/README", std::string(100, 'r')},
                  {"w/Sub/", ""},
                  {"w/x.y.z", std::string(1000000, 'z')},
                  {"w/.hidden", ""},
                  {"w/Sub/c.txt", "ccc"}});
  const time_t kMarch = 1709644020;  // 2024-03-05 13:07 UTC
  for (const char* name :
       {"a.txt", "abcdefghi.txt", "long file name.text", "README", "Sub", "x.y.z", ".hidden"})
    SetTime(dir + "/w/" + name, kMarch);
  // The only entry with a later date, so sorting by date must put it last. Five minutes past
  // midnight also checks that hour 0 is shown as 12:05a.
  SetTime(dir + "/w/b.dat", 1735603500);  // 2024-12-31 00:05 UTC
  SetTime(dir + "/w/Sub/c.txt", kMarch);
  SetTime(dir + "/w/Sub", kMarch);
  // Creating an entry updates its folder's time, so the folders are set once everything in them
  // exists. Setting a time does not touch the folder above.
  SetTime(dir + "/w", kMarch);
  // This is the parent of w, so its time is the one on the ".." line.
  SetTime(dir, kMarch);
}

// The free bytes change while the tests run: the line is checked for its layout, the
// number ending under the number of bytes above it, and then stands as {FREE}.
std::string MaskFree(const std::string& out) {
  std::smatch m;
  std::regex line("\n( *[0-9][0-9,]*) bytes free\n");
  // The count and byte total above it fill 32 columns: 9 for the count, 8 for " file(s)" and 15
  // for the bytes. A shorter match ends too far left and is returned unmasked, so the comparison
  // with {FREE} fails.
  if (!std::regex_search(out, m, line) || m[1].length() < 32) return out;
  // More than 32 columns is right only when the number itself needs them. With a blank in front it
  // was padded too far, and the text stays unmasked.
  if (m[1].length() > 32 && m[1].str()[0] == ' ') return out;
  return m.prefix().str() + "\n{FREE}\n" + m.suffix().str();
}

// Ends just before the folder's name, which each row adds. The serial number stands here in its
// masked form.
const char kHeader[] =
    "\n Volume in drive C has no label\n Volume Serial Number is XXXX-XXXX\n Directory of ";

TEST(ZcmdDir, TableOfListings) {
  // These two lines appear for a whole folder and for the pattern *. but not for *.TXT, and they
  // count as entries in the total.
  const std::string dots =
      ".            <DIR>         03-05-24   1:07p\n"
      "..           <DIR>         03-05-24   1:07p\n";
  // Up to eight characters of name and three of extension are set in separate columns without the
  // dot. The nine letters of abcdefghi do not fit, so that name is printed whole.
  const std::string a = "a        txt             6 03-05-24   1:07p\n";
  const std::string abc = "abcdefghi.txt             9 03-05-24   1:07p\n";
  const std::string b = "b        dat         1,234 12-31-24  12:05a\n";
  const std::string lfn = "long file name.text             2 03-05-24   1:07p\n";
  const std::string readme = "README                 100 03-05-24   1:07p\n";
  const std::string sub = "Sub          <DIR>         03-05-24   1:07p\n";
  const std::string xyz = "x.y.z            1,000,000 03-05-24   1:07p\n";
  // Holds no files, unlike Case: DIR changes nothing, so all rows can share one folder.
  struct DirCase {
    const char* what;
    std::string line, out, err;
    int status;
  } cases[] = {
      {"a folder: 8.3 names in columns, longer ones whole", "dir w",
       kHeader + std::string("{D}\\w\n\n") + dots + a + abc + b + lfn + readme + sub + xyz +
           "        9 file(s)      1,001,351 bytes\n{FREE}\n",
       "", 0},
      {"/A shows hidden entries too", "dir /a w\\*.",
       kHeader + std::string("{D}\\w\n\n") + dots +
           ".hidden                  0 03-05-24   1:07p\n" + readme + sub +
           "        5 file(s)            100 bytes\n{FREE}\n",
       "", 0},
      {"a pattern", "dir W\\*.TXT",
       kHeader + std::string("{D}\\w\n\n") + a + abc +
           "        2 file(s)             15 bytes\n{FREE}\n",
       "", 0},
      {"a name without an extension takes any", "dir w\\readme",
       kHeader + std::string("{D}\\w\n\n") + readme +
           "        1 file(s)            100 bytes\n{FREE}\n",
       "", 0},
      {"/W: five names a line, folders in brackets", "dir w /w",
       kHeader + std::string("{D}\\w\n\n") +
           "[.]             [..]            a.txt           abcdefghi.txt   b.dat\n"
           "long file name.text             README          [Sub]           x.y.z\n"
           "        9 file(s)      1,001,351 bytes\n{FREE}\n",
       "", 0},
      {"nothing found", "dir w\\*.none", kHeader + std::string("{D}\\w\n\nFile not found\n"), "",
       1},
      {"another drive", "dir q:", "Invalid drive specification\n", "", 1},
      {"/B: the names alone, without . and ..", "dir /b w",
       "a.txt\nabcdefghi.txt\nb.dat\nlong file name.text\nREADME\nSub\nx.y.z\n", "", 0},
      {"/O-S: the largest first", "dir /b /o-s w",
       "x.y.z\nb.dat\nREADME\nabcdefghi.txt\na.txt\nlong file name.text\nSub\n", "", 0},
      {"/OGE: folders first, then by extension", "dir /b /o:ge w",
       "Sub\nREADME\nb.dat\nlong file name.text\na.txt\nabcdefghi.txt\nx.y.z\n", "", 0},
      {"/OD: the oldest first", "dir /b /od w",
       "a.txt\nabcdefghi.txt\nlong file name.text\nREADME\nSub\nx.y.z\nb.dat\n", "", 0},
      {"/O alone: folders first, by name", "dir /o w\\*.",
       kHeader + std::string("{D}\\w\n\n") + dots + sub + readme +
           "        4 file(s)            100 bytes\n{FREE}\n",
       "", 0},
      {"/A:H: hidden entries only", "dir /b /a:h w", ".hidden\n", "", 0},
      {"/AD: folders only", "dir /b /ad w", "Sub\n", "", 0},
      {"/A-D: files only, hidden ones too", "dir /b /a-d w",
       ".hidden\na.txt\nabcdefghi.txt\nb.dat\nlong file name.text\nREADME\nx.y.z\n", "", 0},
      {"/S /B: full names, the folders below too", "dir /s /b w\\*.txt",
       "{D}\\w\\a.txt\n{D}\\w\\abcdefghi.txt\n{D}\\w\\Sub\\c.txt\n", "", 0},
      {"/S: each folder with its count, then the total", "dir /s w\\*.txt",
       kHeader + std::string("{D}\\w\n\n") + a + abc +
           "        2 file(s)             15 bytes\n\n Directory of {D}\\w\\Sub\n\n"
           "c        txt             3 03-05-24   1:07p\n"
           "        1 file(s)              3 bytes\n\nTotal files listed:\n"
           "        3 file(s)             18 bytes\n{FREE}\n",
       "", 0},
      {"an unknown sort letter", "dir /ox", "Invalid switch - /ox\n", "", 1},
      {"an unknown attribute", "dir /a:q", "Invalid switch - /a:q\n", "", 1},
      {"an unknown switch", "dir /x", "Invalid switch - /x\n", "", 1},
  };
  harness::TempDir dir;
  MakeListedFolder(dir.path());
  for (const DirCase& c : cases) {
    // The file times were set as seconds since 1970, so the zone must be fixed for them to show as
    // 1:07p and 12:05a on every machine.
    auto r = zcmdtest::RunLine(dir.path(), c.line, "", {"TZ=UTC"});
    // The output is masked and the expected text is expanded, never the other way round, so a
    // free-space line of the wrong layout is left standing and shows in the failure.
    EXPECT_EQ(MaskFree(MaskSerial(r.out)), zcmdtest::Expand(c.out, dir.path())) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.exitCode, c.status) << c.what;
  }
}

TEST(ZcmdDir, PWaitsAfterEachScreenful) {
  harness::TempDir dir;
  // The numbers 100 to 129 all have three digits, so the order by name is also the order by
  // number.
  for (int k = 0; k < 30; ++k) harness::WriteFile(dir / ("f" + std::to_string(100 + k)), "");
  // One newline is one key press, enough for the single pause expected.
  auto r = zcmdtest::RunLine(dir.path(), "dir /p", "\n");
  std::vector<std::string> lines;
  size_t start = 0;
  // Cuts the output at its newlines. Text after the last newline would be dropped.
  for (size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(r.out.substr(start, nl - start));
  // 24 lines fill a screen of 25 with the question; the listing goes on after the key.
  ASSERT_GT(lines.size(), 27u) << r.out;
  // Index 23 is the 24th line: five lines of heading, the two dot entries and then f100 at index 7
  // put f116 here.
  EXPECT_EQ(lines[23].substr(0, 4), "f116") << r.out;
  EXPECT_EQ(lines[24], "Press any key to continue . . .");
  EXPECT_EQ(lines[25], "");
  EXPECT_EQ(lines[26], zcmdtest::Expand("(continuing {D})", dir.path()));
  EXPECT_EQ(lines[27].substr(0, 4), "f117");
  // After f117 only 13 files, the count and the free space remain, 15 lines in all, which fit on
  // the second screen, so no further question may come.
  EXPECT_EQ(r.out.find("Press any key", r.out.find("f117")), std::string::npos);
}

}  // namespace
