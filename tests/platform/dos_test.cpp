/*
 * Runs the DOS-style file layer against real host files: name mapping, searches, run-time errors,
 * replacing writes and text reading. The fixture makes a fresh temporary folder the current
 * directory, so the tests prepare and inspect files through host calls and act on them through DOS
 * names. Calls that end the process run in death-test children, where the exit status carries the
 * error number and standard output is first joined to standard error, which the pattern is matched
 * against. Files a child changes stay changed on disk, so the parent can check them afterwards.
 * One table of text cases feeds the splitter, the line reader and the scanner, which must agree on
 * where lines start and end.
 */
#include "platform/dos.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using harness::ReadFile;
using harness::WriteFile;

// Needs an absolute host path to give a rooted DOS name: "/tmp/a" becomes "C:\tmp\a", while
// "tmp/a" would become the drive-relative "C:tmp\a". Letter case is left as it is.
std::string DosForm(const std::string& hostPath) {
  std::string s = "C:";
  for (char c : hostPath) s += c == '/' ? '\\' : c;
  return s;
}

// Copies by iterator, so a NUL inside the string is kept; the string itself must have been built
// with an explicit length for that.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Sends standard output to the stream the death test checks.
void StdoutToStderr() {
  // Text still buffered for the old standard output has to leave before descriptor 1 is changed;
  // otherwise it would come out on standard error later and break the patterns anchored with ^ and
  // $.
  std::fflush(stdout);
  dup2(2, 1);
}

// Every test runs inside a fresh folder, as the program runs in its data folder.
class DosTest : public ::testing::Test {
 protected:
  // The current directory belongs to the whole process, so the old one is remembered before the
  // switch and put back in TearDown; otherwise the next test would start in this one's folder.
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  // TearDown runs before the fixture's members are destroyed, so the process no longer stands
  // inside dir_ when that folder object goes.
  void TearDown() override { fs::current_path(old_); }
  std::string Here(const std::string& name) const { return dir_ / name; }
  // Makes the listed folders first, then the files with whatever parents they lack. A file made
  // here holds the single byte "x", which later tests count on: reading two bytes from one must
  // fail, and a moved one must still read "x".
  void MakeTree(const std::vector<std::string>& files, const std::vector<std::string>& dirs) {
    for (const auto& d : dirs) fs::create_directories(Here(d));
    for (const auto& f : files) {
      fs::create_directories(fs::path(Here(f)).parent_path());
      WriteFile(Here(f), "x");
    }
  }
  harness::TempDir dir_;
  fs::path old_;
};

// Gives the names in the order the search reports them. A failed search gives an empty list just
// as one without matches does, so tests that care about the difference call FindFirst themselves.
std::vector<std::string> Listing(const std::string& pattern, uint8_t attr) {
  std::vector<std::string> names;
  SearchRec rec;
  for (int r = FindFirst(pattern, attr, rec); r == 0; r = FindNext(rec)) names.push_back(rec.name);
  return names;
}

// ---- Path mapping ----

TEST_F(DosTest, HostPathMapsDrivesSeparatorsAndCase) {
  // The three names in dup differ only in case, so the host file system must tell case apart. They
  // make both rules visible: "dup\abc" takes its exact match, while "dup\Abc" has none and takes
  // the first in listing order, "ABC".
  MakeTree({"Menus/Sub/File.TXT", "dup/ABC", "dup/abc", "dup/aBc"}, {"menus2"});
  std::string here = dir_.path();
  struct Case {
    std::string dos, host;
  } cases[] = {
      {"menus\\sub\\file.txt", "Menus/Sub/File.TXT"},
      {"MENUS/SUB/FILE.TXT", "Menus/Sub/File.TXT"},
      {"menus\\sub/file.txt", "Menus/Sub/File.TXT"},
      {"menus\\\\sub\\", "Menus/Sub"},
      {"C:menus\\Sub", "Menus/Sub"},
      {"c:MENUS", "Menus"},
      {DosForm(here) + "\\MENUS\\sub", here + "/Menus/Sub"},
      {"C:" + here + "/menus", here + "/Menus"},
      {here + "\\Menus", here + "/Menus"},  // no drive, leading separator: root of C:
      {"menus\\new.txt", "Menus/new.txt"},  // missing names are kept, so files can be made
      {"nothere\\SUB\\x", "nothere/SUB/x"},
      {"dup\\Abc", "dup/ABC"},  // first match in listing order
      {"dup\\abc", "dup/abc"},  // an exact match wins
      {"menus2", "menus2"},
      {"C:\\", "/"},
      {"\\", "/"},
      {"c:/", "/"},
      {"", "."},
      {"C:", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.dos), c.host) << c.dos;
}

// DosPath only rewrites the text and does not look names up: "menus/sub" keeps its small letters
// although the folder on disk is "Menus". A relative path gets "C:" without a backslash, so
// HostPath can lead it back to the same place.
TEST_F(DosTest, DosPathNamesAHostPathFromTheRootOfC) {
  MakeTree({"Menus/Sub/File.TXT"}, {});
  const std::string here = dir_.path();
  EXPECT_EQ(DosPath("/"), "C:\\");
  EXPECT_EQ(DosPath("/home/ann/My Games"), "C:\\home\\ann\\My Games");
  EXPECT_EQ(DosPath("menus/sub"), "C:menus\\sub");
  EXPECT_EQ(DosPath(""), "C:");
  for (const std::string& host : {here, here + "/Menus/Sub/File.TXT", std::string("/")})
    EXPECT_EQ(HostPath(DosPath(host)), host) << host;
  // Links in the temporary folder's path are resolved before the comparison, since the system may
  // report the current directory by its real path.
  EXPECT_EQ(DosPath(fs::canonical(here).string()), GetCurDir());
}

TEST_F(DosTest, OtherDrivesDoNotExist) {
  // The names cover a rooted path, a drive-relative one, a bare drive and a drive root, so that
  // the refusal does not hang on what follows the colon.
  for (std::string name : {"D:\\x", "a:foo", "Z:", "b:\\"}) {
    std::string host = "unchanged";
    EXPECT_FALSE(ResolveDosName(name, host)) << name;
    EXPECT_EQ(HostPath(name), "") << name;
    SearchRec rec;
    // A search on an absent drive must report a missing path, not an empty result; the caller
    // could otherwise take the drive for an empty one.
    EXPECT_EQ(FindFirst(name + "\\*.*", faAnyFile, rec), kErrPathNotFound) << name;
    EXPECT_FALSE(FileExists(name));
    EXPECT_FALSE(ChangeDir(name));
  }
  // Reading and writing have no way to return a failure here: they end the program, so they need a
  // child process, with the number expected both in the message and as the exit status.
  EXPECT_EXIT(
      {
        StdoutToStderr();
        ReadWholeFile("D:\\autoexec.bat");
      },
      testing::ExitedWithCode(3), "^Runtime error 3\n$");
  EXPECT_EXIT(
      {
        StdoutToStderr();
        WriteFileReplacing("E:go.bat", "x");
      },
      testing::ExitedWithCode(3), "^Runtime error 3\n$");
}

// ---- Wildcards and listings ----

TEST(DosWildcard, MatchesAsDosSearchesDo) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "readme.txt", true},
      {"*.*", "Makefile", true},
      {"*.*", "a.b.c", true},
      {"*", "readme.txt", false},
      {"*", "Makefile", true},
      {"*", "x", true},
      {"*.bat", "GO.BAT", true},
      {"*.bat", "go.bat.old", false},
      {"*.BAT", "zplx.bat", true},
      {"*.bat", "bat", false},
      {"z*.bat", "zplx.bat", true},
      {"z*.bat", "go.bat", false},
      {"?.dat", "a.dat", true},
      {"?.dat", "ab.dat", false},
      {"??", "a", true},
      {"??", "abc", false},
      {"a?b", "ab", false},
      {"a??", "a", true},
      {"A*", "A", true},
      {"A*", "A.TXT", false},
      {"A?.TXT", "A.TXT", true},
      {"A?.TXT", "AB.TXT", true},
      {"A?.TXT", "ABC.TXT", false},
      {"????????.???", "ABCDEFGH.TXT", true},
      {"????????.???", "B.T", true},
      {"????????.???", "A", true},
      {"????????.???", "ABCDEFGHI.TXT", false},
      {"*.T?", "D.TX", true},
      {"*.T?", "B.T", true},
      {"*.T?", "C.TXT", false},
      {"*.", "A", true},
      {"*.", "A.TXT", false},
      {"abc.", "ABC", true},
      {"*.gz", "archive.tar.gz", true},
      {"*.tar", "archive.tar.gz", false},
      {"archive.*", "archive.tar.gz", false},
      {"archive.tar.*", "archive.tar.gz", true},
      {"*", ".profile", true},
      {"*.profile", ".profile", false},
      {".*", ".profile", true},
      {"*.old", ".profile.old", true},
      {"*", "..", true},
      {".", "..", false},
      {"a?c", "ABC", true},
      {"startup.dat", "STARTUP.DAT", true},
      {"startup.dat", "startup.da2", false},
      {"startup.*", "startup", true},
      {"startup.*", "startup.da2", true},
      {"start*.*", "startx", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*x*", "abc", true},
      {"*x*", "axb", true},
      {"a*b*c", "a-b-b-c", true},
      {"", "a", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesDosWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(DosTest, ListingOrderAndAttributeFilter) {
  MakeTree({"b.txt", "A.txt", "c.TXT", ".hidden", "Sub/inner", "a.dat"}, {"dirB", ".hdir"});
  using V = std::vector<std::string>;
  // With no attribute bits a search gives ordinary files only, leaving out folders and dot names.
  // The order ignores case: "a.dat" comes before "A.txt" because d sorts before t, where plain
  // byte order would put the capital first.
  EXPECT_EQ(Listing("*.*", 0), (V{"a.dat", "A.txt", "b.txt", "c.TXT"}));
  EXPECT_EQ(Listing("*.txt", 0), (V{"A.txt", "b.txt", "c.TXT"}));
  // The folder bit adds folders to the files; it does not restrict the search to them. The hidden
  // bit works the same way, and ".hdir" needs both bits because it is a folder and hidden.
  EXPECT_EQ(Listing("*.*", faDirectory),
            (V{".", "..", "a.dat", "A.txt", "b.txt", "c.TXT", "dirB", "Sub"}));
  EXPECT_EQ(Listing("*.*", faHidden), (V{".hidden", "a.dat", "A.txt", "b.txt", "c.TXT"}));
  EXPECT_EQ(Listing("*", faDirectory | faHidden),
            (V{".", "..", ".hdir", ".hidden", "dirB", "Sub"}));
  EXPECT_EQ(Listing("*.*", faDirectory | faHidden),
            (V{".", "..", ".hdir", ".hidden", "a.dat", "A.txt", "b.txt", "c.TXT", "dirB", "Sub"}));
  EXPECT_EQ(Listing("sub\\*.*", 0), (V{"inner"}));
  EXPECT_EQ(Listing("C:" + dir_.path() + "\\SUB\\*.*", faDirectory), (V{".", "..", "inner"}));
  // A pattern without wildcards still goes through the search and comes back in the spelling on
  // disk, not as it was asked for.
  EXPECT_EQ(Listing("B.TXT", 0), (V{"b.txt"}));
}

// The pickers and the screen generator list "*.*": every name, whatever its dots. "*" takes
// only the names without an extension, as DOS's DEL and COPY do.
TEST_F(DosTest, StarDotStarListsEveryNameAndStarThoseWithoutAnExtension) {
  MakeTree({"Makefile", "archive.tar.gz", "trail.", ".profile", "READ.ME", "x.y.z.w"}, {"bin.d"});
  using V = std::vector<std::string>;
  EXPECT_EQ(Listing("*.*", faDirectory | faHidden),
            (V{".", "..", ".profile", "archive.tar.gz", "bin.d", "Makefile", "READ.ME", "trail.",
               "x.y.z.w"}));
  // "trail." counts as having no extension, since nothing follows its last dot, while "bin.d" is
  // left out although it is a folder: the rule looks at the name alone.
  EXPECT_EQ(Listing("*", faDirectory | faHidden), (V{".", "..", ".profile", "Makefile", "trail."}));
  EXPECT_EQ(Listing("*.gz", 0), (V{"archive.tar.gz"}));
  EXPECT_EQ(Listing("*.z", 0), (V{}));
  // Only the last dot separates the extension, so the pattern's "x.y.z" has to match everything
  // before it.
  EXPECT_EQ(Listing("x.y.z.*", 0), (V{"x.y.z.w"}));
}

TEST_F(DosTest, ListingReportsAttributesAndSizes) {
  WriteFile(Here("data.bin"), std::string(1234, 'z'));
  WriteFile(Here(".secret"), "ab");
  fs::create_directory(Here("Folder"));
  fs::create_symlink("data.bin", Here("link.bin"));
  fs::create_symlink("Folder", Here("linkdir"));
  fs::create_symlink("nowhere", Here("dangling"));
  SearchRec rec;
  ASSERT_EQ(FindFirst("*.*", faAnyFile, rec), 0);
  struct Seen {
    std::string name;
    uint8_t attr;
    int64_t size;
  };
  std::vector<Seen> seen;
  // FindFirst has already filled rec with the first entry, so it is stored before FindNext
  // overwrites it.
  do seen.push_back({rec.name, rec.attr, rec.size});
  while (FindNext(rec) == 0);
  ASSERT_EQ(seen.size(), 7u);  // the dangling link is left out
  // A link is reported with the kind and size of what it points at: link.bin shows the 1234 bytes
  // of data.bin, and linkdir is a plain folder entry. Folders report size 0.
  std::vector<Seen> want = {{".", faDirectory, 0},
                            {"..", faDirectory, 0},
                            {".secret", faArchive | faHidden, 2},
                            {"data.bin", faArchive, 1234},
                            {"Folder", faDirectory, 0},
                            {"link.bin", faArchive, 1234},
                            {"linkdir", faDirectory, 0}};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(seen[i].name, want[i].name);
    EXPECT_EQ(seen[i].attr, want[i].attr) << seen[i].name;
    EXPECT_EQ(seen[i].size, want[i].size) << seen[i].name;
  }
  // Asking again after the end must keep giving the end code, so a caller that overruns the search
  // once more gets no stale entry.
  EXPECT_EQ(FindNext(rec), kDosNoMoreFiles);
  EXPECT_EQ(FindNext(rec), kDosNoMoreFiles);
}

// In a death-test child: continue as an ordinary user, whom permissions bind.
void BecomeOrdinaryUser() {
  // Giving up root cannot be undone, so this belongs in a child only. Status 99 marks a failed
  // switch and differs from the statuses the tests expect, so such a failure cannot pass for a
  // result.
  if (geteuid() == 0 && setuid(65534) != 0) _exit(99);
  StdoutToStderr();
}

TEST_F(DosTest, ReadOnlyAttributeForFilesWeCannotWrite) {
  WriteFile(Here("ro.txt"), "x");
  WriteFile(Here("rw.txt"), "x");
  chmod(Here("ro.txt").c_str(), 0444);
  chmod(Here("rw.txt").c_str(), 0666);
  // The other user must be able to enter and list the folder; one open to its owner alone would
  // make the search fail before any attribute is read.
  chmod(dir_.path().c_str(), 0755);
  // Root may write anything, so the check runs as an ordinary user in a child.
  auto attrOf = [](const char* name) {
    BecomeOrdinaryUser();
    SearchRec rec;
    if (FindFirst(name, 0, rec) != 0) _exit(98);
    // The attribute byte fits into the eight bits of an exit status, which is how the child hands
    // it to the parent; 98 stands for a failed search.
    _exit(rec.attr);
  };
  EXPECT_EXIT(attrOf("ro.txt"), testing::ExitedWithCode(faArchive | faReadOnly), "");
  EXPECT_EXIT(attrOf("rw.txt"), testing::ExitedWithCode(faArchive), "");
}

TEST_F(DosTest, ReadOnlyFilesAndFoldersAreNotChanged) {
  WriteFile(Here("ro.txt"), "keep");
  WriteFile(Here("rw.txt"), "old");
  chmod(Here("ro.txt").c_str(), 0444);
  chmod(Here("rw.txt").c_str(), 0666);
  // The folder is open to all for writing, so a refusal for ro.txt can only come from a check of
  // the file's own permission. The host itself would allow the change, since removing or replacing
  // a name asks for write permission on the folder, not on the file.
  chmod(dir_.path().c_str(), 0777);
  EXPECT_EXIT(
      {
        BecomeOrdinaryUser();
        WriteFileReplacing("RO.TXT", "new");
      },
      testing::ExitedWithCode(5), "^Runtime error 5\n$");
  // The host would let this user delete the name, the folder being writable, so EraseFile has to
  // look at the file's own permission to give error 5.
  EXPECT_EXIT(
      {
        BecomeOrdinaryUser();
        EraseFile("ro.txt");
      },
      testing::ExitedWithCode(5), "^Runtime error 5\n$");
  EXPECT_EXIT(
      {
        BecomeOrdinaryUser();
        WriteFileReplacing("rw.txt", "new");
        ExitProgram(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(Here("ro.txt")), "keep");
  EXPECT_EQ(ReadFile(Here("rw.txt")), "new");

  // In a folder that cannot be written a writable file is written over in place; a file
  // that is not there cannot be made.
  chmod(dir_.path().c_str(), 0555);
  // No new name can be made in this folder now, which rules out writing a second file and renaming
  // it over the old one. The file itself still allows writing, so its contents are replaced
  // directly.
  EXPECT_EXIT(
      {
        BecomeOrdinaryUser();
        WriteFileReplacing("rw.txt", "in place");
        ExitProgram(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        BecomeOrdinaryUser();
        WriteFileReplacing("new.txt", "x");
      },
      testing::ExitedWithCode(5), "^Runtime error 5\n$");
  // Write permission on the folder comes back before the test ends, so that its contents can be
  // removed again.
  chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(ReadFile(Here("rw.txt")), "in place");
  // The full list shows that the refused new.txt was not made and that no helper file stayed
  // behind.
  EXPECT_EQ(Listing("*.*", faHidden), (std::vector<std::string>{"ro.txt", "rw.txt"}));
}

TEST_F(DosTest, RootHasNoDotEntries) {
  std::vector<std::string> names = Listing("C:\\*.*", faDirectory);
  ASSERT_FALSE(names.empty());
  // A "." entry would sort to the front, so looking at the first name is enough to rule it out.
  EXPECT_NE(names[0], ".");
  EXPECT_EQ(std::count(names.begin(), names.end(), ".."), 0);
  // Shows that the listing really is the host's root; this relies on the host having a /tmp
  // folder.
  EXPECT_EQ(std::count(names.begin(), names.end(), "tmp"), 1);
}

TEST_F(DosTest, SearchResults) {
  MakeTree({"a.txt"}, {"d"});
  SearchRec rec;
  // The two failure codes differ in meaning: a folder that exists but holds no match gives "no
  // more files", while a missing folder, or a file used as a folder, gives "path not found".
  EXPECT_EQ(FindFirst("*.bat", faAnyFile, rec), kDosNoMoreFiles);
  EXPECT_EQ(FindFirst("nodir\\*.*", faAnyFile, rec), kErrPathNotFound);
  EXPECT_EQ(FindFirst("a.txt\\*.*", faAnyFile, rec), kErrPathNotFound);
  // The folder d is not quite empty to a search, as "." and ".." are in it, but without the folder
  // bit they are filtered out and nothing is left.
  EXPECT_EQ(FindFirst("d\\*.*", 0, rec), kDosNoMoreFiles);
  EXPECT_EQ(FindFirst("A.TXT", 0, rec), 0);
  EXPECT_EQ(rec.name, "a.txt");
}

TEST_F(DosTest, FileExistsFindsEveryOrdinaryFileByItsName) {
  // "sub/.dat" is a name made of an extension alone, and "a*b?.txt" is legal on the host though it
  // looks like a pattern; both are here to show that FileExists compares names and does not run a
  // wildcard search.
  MakeTree({"Startup.dat", ".hidden", "sub/x.icn", "sub/.dat", "a*b?.txt"}, {"folder"});
  EXPECT_TRUE(FileExists("startup.dat"));
  EXPECT_TRUE(FileExists("STARTUP.DAT"));
  EXPECT_TRUE(FileExists("SUB\\X.ICN"));
  EXPECT_TRUE(FileExists("C:" + dir_.path() + "/sub/x.icn"));
  EXPECT_FALSE(FileExists("startup.da2"));
  EXPECT_FALSE(FileExists("folder"));
  // A hidden name is only left out of listings.
  EXPECT_TRUE(FileExists(".hidden"));
  EXPECT_TRUE(FileExists("SUB\\.DAT"));
  EXPECT_FALSE(FileExists("missing\\x.icn"));
  EXPECT_FALSE(FileExists(""));
  // Wildcards stand for themselves: a name holding them names the one file of that name, and
  // never the files a search would find.
  EXPECT_TRUE(FileExists("a*b?.txt"));
  EXPECT_TRUE(FileExists("A*B?.TXT"));
  for (const char* name : {"*.dat", "startup.?at", "*", "sub\\*.icn", "s*\\x.icn", "a*.txt"})
    EXPECT_FALSE(FileExists(name)) << name;
  // Only ordinary files count: not pipes, devices, or links to either.
  ASSERT_EQ(mkfifo(Here("pipe.dat").c_str(), 0644), 0);
  // A link to a device must count as the device. Were it taken for an ordinary file, reading
  // /dev/zero to its end would never finish.
  fs::create_symlink("/dev/zero", Here("zero.dat"));
  fs::create_symlink("folder", Here("dirlink"));
  fs::create_symlink("Startup.dat", Here("link.dat"));
  EXPECT_FALSE(FileExists("pipe.dat"));
  EXPECT_FALSE(FileExists("zero.dat"));
  EXPECT_FALSE(FileExists("dirlink"));
  EXPECT_FALSE(FileExists("/dev/null"));
  EXPECT_TRUE(FileExists("link.dat"));
  // What is neither a file nor a folder is a device, whose contents cannot be shown.
  for (const char* name : {"pipe.dat", "zero.dat", "/dev/null"}) EXPECT_TRUE(IsDeviceFile(name));
  for (const char* name : {"startup.dat", "folder", "dirlink", "link.dat", "missing"})
    EXPECT_FALSE(IsDeviceFile(name)) << name;
}

// ---- Current directory, environment, drives, command line ----

TEST_F(DosTest, CurrentDirectoryAsDosShowsIt) {
  fs::create_directories(Here("Menus/Games"));
  EXPECT_EQ(GetCurDir(), DosForm(fs::current_path().string()));
  // The folder is asked for in the wrong case, and GetCurDir then shows the spelling on disk,
  // because the change goes through the same name lookup as file names.
  EXPECT_TRUE(ChangeDir("menus\\GAMES"));
  EXPECT_EQ(GetCurDir(), DosForm(dir_.path()) + "\\Menus\\Games");
  EXPECT_TRUE(ChangeDir("C:\\"));
  EXPECT_EQ(GetCurDir(), "C:\\");
  EXPECT_TRUE(ChangeDir(DosForm(dir_.path()) + "\\MENUS"));
  EXPECT_EQ(GetCurDir(), DosForm(dir_.path()) + "\\Menus");
  EXPECT_TRUE(ChangeDir(".."));
  EXPECT_EQ(GetCurDir(), DosForm(dir_.path()));
  // A failed change leaves the current directory alone, which the last check confirms. The empty
  // name is refused too, although HostPath maps it to ".".
  EXPECT_FALSE(ChangeDir("nothing"));
  EXPECT_FALSE(ChangeDir(""));
  EXPECT_EQ(GetCurDir(), DosForm(dir_.path()));
}

TEST(DosServices, EnvironmentDrivesAndCommandLine) {
  setenv("ZORPLEX_TEST_VAR", "C:\\COMMAND.COM", 1);
  EXPECT_EQ(GetEnv("ZORPLEX_TEST_VAR"), "C:\\COMMAND.COM");
  unsetenv("ZORPLEX_TEST_VAR");
  EXPECT_EQ(GetEnv("ZORPLEX_TEST_VAR"), "");

  // Drives are counted from A as 1, so 3 is C, and 0 means the current drive. Other numbers,
  // including ones past Z or below zero, give -1, which cannot be mistaken for a full disk's 0.
  EXPECT_GT(DiskFree(3), 0);
  EXPECT_GT(DiskFree(0), 0);
  for (int drive : {1, 2, 4, 5, 26, 27, -1}) EXPECT_EQ(DiskFree(drive), -1) << drive;

  // Arguments are passed as char*, not const, so they need arrays of their own rather than string
  // literals.
  char prog[] = "zorplex1", arg[] = "start", extra[] = "more";
  char* argv1[] = {prog, arg, extra};
  SetCommandLine(3, argv1);
  EXPECT_EQ(ParamStr1(), "start");
  char* argv2[] = {prog};
  // Setting a command line without arguments must clear the earlier "start", not keep it.
  SetCommandLine(1, argv2);
  EXPECT_EQ(ParamStr1(), "");
}

// ---- Run-time errors ----

bool hookRan = false;
// Writes to standard error, the stream the death tests match, so the pattern also proves when the
// hook ran relative to the error report.
void Hook() {
  std::fprintf(stderr, "hook ran\n");
  hookRan = true;
}

TEST(DosErrors, RunErrorReportsAndExitsWithTheNumber) {
  EXPECT_EXIT(
      {
        StdoutToStderr();
        SetExitHook(Hook);
        RunError(106);
      },
      testing::ExitedWithCode(106), "^Runtime error 106\nhook ran\n$");
  // "pending " sits in the output buffer while the hook writes at once, so seeing it first proves
  // that ExitProgram flushes standard output before it calls the hook.
  EXPECT_EXIT(
      {
        StdoutToStderr();
        SetExitHook(Hook);
        std::printf("pending ");
        ExitProgram(0);
      },
      testing::ExitedWithCode(0), "^pending hook ran\n$");
  // The hook itself fails, and the second error decides the exit status: 5, not 2. The hook must
  // not be entered again, or the two would call each other without end.
  EXPECT_EXIT(
      {
        StdoutToStderr();
        SetExitHook(+[] { RunError(5); });  // a failure while closing ends at once
        RunError(2);
      },
      testing::ExitedWithCode(5), "^Runtime error 2\nRuntime error 5\n$");
}

TEST_F(DosTest, FileErrorsGiveDosNumbers) {
  MakeTree({"file.txt", "ro/inside.txt"}, {"folder"});
  WriteFile(Here("exists.dat"), "old");
  // Each operation is stored as a function and called only inside its child, since it is expected
  // to end the process. The numbers follow the DOS meanings: 2 file not found, 3 path not found, 5
  // access denied, 100 read past the end.
  struct Case {
    const char* what;
    std::function<void()> op;
    int code;
  } cases[] = {
      {"read missing", [] { ReadWholeFile("missing.txt"); }, 2},
      {"read in missing folder", [] { ReadWholeFile("nofolder\\x.txt"); }, 3},
      {"read below a file", [] { ReadWholeFile("file.txt\\x"); }, 3},
      {"read a folder", [] { ReadWholeFile("folder"); }, 5},
      {"open missing",
       [] {
         DosFile f;
         OpenRead(f, "missing.txt");
       },
       2},
      {"write in missing folder", [] { WriteFileReplacing("nofolder\\x.txt", "x"); }, 3},
      {"write over a folder", [] { WriteFileReplacing("FOLDER", "x"); }, 5},
      {"erase missing", [] { EraseFile("missing.txt"); }, 2},
      {"erase in missing folder", [] { EraseFile("nofolder\\x"); }, 3},
      {"erase a folder", [] { EraseFile("folder"); }, 5},
      {"rename missing", [] { RenameFile("missing.txt", "other.txt"); }, 2},
      {"rename over existing", [] { RenameFile("file.txt", "EXISTS.DAT"); }, 5},
      {"rename into missing folder", [] { RenameFile("file.txt", "nofolder\\x"); }, 3},
      {"read past end",
       [] {
         DosFile f;
         OpenRead(f, "file.txt");
         char b[2];
         // file.txt holds one byte, so asking for two comes up short, and ReadExact treats a
         // partial read as an error instead of returning what there was.
         ReadExact(f, b, 2);
       },
       100},
  };
  for (const Case& c : cases) {
    std::string msg = "^Runtime error " + std::to_string(c.code) + "\n$";
    EXPECT_EXIT(
        {
          StdoutToStderr();
          c.op();
        },
        testing::ExitedWithCode(c.code), msg)
        << c.what;
  }
  // The rename onto EXISTS.DAT found the file despite the different case and was refused, so both
  // the old contents and the source file must still be there.
  EXPECT_EQ(ReadFile(Here("exists.dat")), "old");
  EXPECT_TRUE(fs::exists(Here("file.txt")));
}

TEST(DosErrors, ErrnoMapping) {
  // The same errno can give different numbers depending on the operation: EIO is 100 when reading
  // and 101 when writing. That is why the operation is passed along.
  struct Case {
    int err;
    DosOp op;
    int code;
  } cases[] = {
      {ENOTDIR, DosOp::Open, 3},  {EMFILE, DosOp::Open, 4},    {ENFILE, DosOp::Open, 4},
      {EACCES, DosOp::Open, 5},   {EPERM, DosOp::Other, 5},    {EROFS, DosOp::Open, 5},
      {EISDIR, DosOp::Open, 5},   {ENOSPC, DosOp::Write, 101}, {EIO, DosOp::Write, 101},
      {EFBIG, DosOp::Write, 101}, {EDQUOT, DosOp::Write, 101}, {ENOMEM, DosOp::Read, 203},
      {EIO, DosOp::Read, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFor(c.err, c.op, "/"), c.code) << c.err;
  // ENOENT alone does not say what is missing, so the path decides: /tmp exists, which leaves the
  // file as the missing part (2), while /surely-not-here does not, so the path is at fault (3).
  EXPECT_EQ(DosErrorFor(ENOENT, DosOp::Open, "/tmp/surely-not-here"), 2);
  EXPECT_EQ(DosErrorFor(ENOENT, DosOp::Open, "/surely-not-here/x"), 3);
}

// ---- Whole-file operations ----

TEST_F(DosTest, ReadWholeFileFindsNamesIgnoringCase) {
  WriteFile(Here("Zorplex1.CNF"), std::string("0\r\n14\r\n\0\x1a", 8));
  EXPECT_EQ(ReadWholeFile("zorplex1.cnf"), Bytes(std::string("0\r\n14\r\n\0\x1a", 8)));
  WriteFile(Here("empty"), "");
  EXPECT_TRUE(ReadWholeFile("EMPTY").empty());
}

TEST_F(DosTest, WriteFileReplacingCreatesWithUmaskAndKeepsPermissions) {
  // A new file asks for 0666, and the mask 027 takes away group write and all rights of others,
  // leaving 0640. The mask belongs to the process and is put back right after the call.
  mode_t oldMask = umask(027);
  WriteFileReplacing("new.bat", "@echo off\r\n");
  umask(oldMask);
  struct stat st;
  ASSERT_EQ(stat(Here("new.bat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(Here("new.bat")), "@echo off\r\n");

  WriteFile(Here("Script.BAT"), "old contents that are longer");
  // An unusual mode shows that the rewrite carries the old permissions over; a freshly made file
  // would have no execute bits. The new text is shorter than the old one, so leftovers of the old
  // would show as well.
  chmod(Here("Script.BAT").c_str(), 0751);
  WriteFileReplacing("script.bat", "new");
  ASSERT_EQ(stat(Here("Script.BAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_EQ(ReadFile(Here("Script.BAT")), "new");
  EXPECT_FALSE(fs::exists(Here("script.bat")));  // the existing name was reused

  WriteFileReplacing("empty.txt", "");
  EXPECT_EQ(ReadFile(Here("empty.txt")), "");
  // No temporary files are left behind.
  EXPECT_EQ(Listing("*.*", faHidden),
            (std::vector<std::string>{"empty.txt", "new.bat", "Script.BAT"}));
}

TEST_F(DosTest, WriteFileReplacingThroughSymlinkReplacesTarget) {
  fs::create_directory(Here("real"));
  WriteFile(Here("real/menu.dat"), "old");
  chmod(Here("real/menu.dat").c_str(), 0600);
  // The link's target is relative and counts from the link's own folder. The write must follow it,
  // or the link would be replaced by a plain file and real/menu.dat would keep its old text.
  fs::create_symlink("real/menu.dat", Here("menu.dat"));
  WriteFileReplacing("MENU.DAT", "new");
  EXPECT_TRUE(fs::is_symlink(Here("menu.dat")));
  EXPECT_EQ(ReadFile(Here("real/menu.dat")), "new");
  EXPECT_EQ(fs::status(Here("real/menu.dat")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // Looks in the target's folder as well, since a temporary file for the replacement could have
  // been left there rather than beside the link.
  EXPECT_EQ(Listing("real\\*.*", faHidden), (std::vector<std::string>{"menu.dat"}));

  fs::create_symlink("real/fresh.txt", Here("fresh.txt"));  // points at nothing yet
  WriteFileReplacing("fresh.txt", "made");
  EXPECT_TRUE(fs::is_symlink(Here("fresh.txt")));
  EXPECT_EQ(ReadFile(Here("real/fresh.txt")), "made");
}

// Files cannot grow beyond bytes: writes past it fail with EFBIG instead of a signal.
void LimitFileSize(rlim_t bytes) {
  // The signal's default action kills the process; ignored, it lets the write return an error that
  // can be reported as 101.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim;
  // The hard limit is lowered too, and an ordinary process cannot raise it again, so this may run
  // only in a child.
  lim.rlim_cur = lim.rlim_max = bytes;
  setrlimit(RLIMIT_FSIZE, &lim);
}

TEST_F(DosTest, FailedWriteLeavesOldFileWhole) {
  std::string old(4000, 'o');
  WriteFile(Here("startup.dat"), old);
  // The new text of 11200 bytes passes the limit of 1024, so the write fails partway. The old 4000
  // bytes must survive that, which means they may not be touched until the new text is complete.
  EXPECT_EXIT(
      {
        StdoutToStderr();
        LimitFileSize(1024);
        WriteFileReplacing("startup.dat", std::string(11200, 'n'));
      },
      testing::ExitedWithCode(101), "^Runtime error 101\n$");
  EXPECT_EQ(ReadFile(Here("startup.dat")), old);
  EXPECT_EQ(Listing("*.*", faHidden), (std::vector<std::string>{"startup.dat"}));
}

TEST_F(DosTest, AFileWithSeveralNamesIsRewrittenInPlace) {
  WriteFile(Here("startup.dat"), std::string(4000, 'o'));
  // Both names share one inode. Renaming a new file over startup.dat would split them and leave
  // other.dat with the old text, so here the contents are written into the existing file, and the
  // unchanged inode number proves it.
  ASSERT_EQ(link(Here("startup.dat").c_str(), Here("other.dat").c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat(Here("startup.dat").c_str(), &before), 0);
  // 100 bytes go over 4000, so the file must also be cut to the new length.
  WriteFileReplacing("startup.dat", std::string(100, 'n'));
  EXPECT_EQ(ReadFile(Here("startup.dat")), std::string(100, 'n'));
  EXPECT_EQ(ReadFile(Here("other.dat")), std::string(100, 'n')) << "every name sees the new text";
  struct stat after;
  ASSERT_EQ(stat(Here("startup.dat").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Listing("*.*", faHidden), (std::vector<std::string>{"other.dat", "startup.dat"}));
}

TEST_F(DosTest, AFailedRewriteInPlacePutsTheOldTextBack) {
  const std::string old(4000, 'o');
  WriteFile(Here("startup.dat"), old);
  ASSERT_EQ(link(Here("startup.dat").c_str(), Here("other.dat").c_str()), 0);
  // The limit of 5000 lies between the two sizes on purpose: the new 11200 bytes cannot fit, while
  // the old 4000 can still be written back after the failure.
  EXPECT_EXIT(
      {
        StdoutToStderr();
        LimitFileSize(5000);
        WriteFileReplacing("startup.dat", std::string(11200, 'n'));
      },
      testing::ExitedWithCode(101), "^Runtime error 101\n$");
  EXPECT_EQ(ReadFile(Here("startup.dat")), old);
}

TEST_F(DosTest, EraseAndRename) {
  MakeTree({"Lastscrn.tmp", "startup.dat", "sub/x"}, {});
  fs::create_symlink("startup.dat", Here("link.dat"));
  EraseFile("LASTSCRN.TMP");
  EXPECT_FALSE(fs::exists(Here("Lastscrn.tmp")));
  EraseFile("link.dat");  // the link goes, not what it points at
  EXPECT_TRUE(fs::exists(Here("startup.dat")));
  RenameFile("STARTUP.DAT", "startup.old");
  EXPECT_TRUE(fs::exists(Here("startup.old")));
  EXPECT_FALSE(fs::exists(Here("startup.dat")));
  // A rename may also move a file into another folder; its contents go along unchanged.
  RenameFile("startup.old", "SUB\\moved");
  EXPECT_EQ(ReadFile(Here("sub/moved")), "x");
}

// ---- Text ----

TEST(DosText, JoinEndsEveryLine) {
  EXPECT_EQ(JoinDosLines({}), "");
  // One empty line is not the same as no lines: it still gets its line end.
  EXPECT_EQ(JoinDosLines({""}), "\r\n");
  EXPECT_EQ(JoinDosLines({"@echo off", "zplx"}), "@echo off\r\nzplx\r\n");
}

// One text with the lines expected from it. maxLen limits only what is kept of a line; the rest of
// that line is skipped and does not become a line of its own.
struct TextCase {
  const char* what;
  std::string bytes;
  size_t maxLen;
  std::vector<std::string> lines;
};

// CR followed by LF is one line end, and either alone is one too. So "one\n\rtwo" ends "one" at
// the LF and an empty line at the CR, and in "one\r\r\ntwo" the first CR ends "one" and the CR LF
// pair ends an empty line. A final line end adds no empty line after it, and Ctrl+Z stops the text
// wherever it stands.
std::vector<TextCase> TextCases() {
  return {
      {"empty file", "", 255, {}},
      {"CR LF", "one\r\ntwo\r\n", 255, {"one", "two"}},
      {"no final newline", "one\r\ntwo", 255, {"one", "two"}},
      {"lone CR", "one\rtwo\r", 255, {"one", "two"}},
      {"lone LF", "one\ntwo\n", 255, {"one", "two"}},
      {"LF CR is two ends", "one\n\rtwo", 255, {"one", "", "two"}},
      {"CR CR LF", "one\r\r\ntwo", 255, {"one", "", "two"}},
      {"empty lines", "\r\n\r\n", 255, {"", ""}},
      {"only LF", "\n", 255, {""}},
      {"Ctrl+Z ends text", "one\r\ntwo\x1athree\r\n", 255, {"one", "two"}},
      {"Ctrl+Z at line start", "one\r\n\x1a\r\nthree", 255, {"one"}},
      {"Ctrl+Z first", "\x1a", 255, {}},
      {"long line cut", "abcdefgh\r\nxy", 3, {"abc", "xy"}},
      {"cut to nothing", "abc\r\n", 0, {""}},
      {"8-bit bytes kept", "\x82t\xe9\t\r\n", 255, {"\x82t\xe9\t"}},
      {"NUL kept", std::string("a\0b", 3), 255, {std::string("a\0b", 3)}},
  };
}

TEST(DosText, SplitDosLines) {
  for (const TextCase& c : TextCases())
    EXPECT_EQ(SplitDosLines(Bytes(c.bytes), c.maxLen), c.lines) << c.what;
}

// Reads the same table through an open file, one line at a time, so that ReadLn and SplitDosLines
// cannot drift apart.
TEST_F(DosTest, DosFileReadsTextLikeSplit) {
  for (const TextCase& c : TextCases()) {
    WriteFile(Here("t.txt"), c.bytes);
    DosFile f;
    OpenRead(f, "T.TXT");
    std::vector<std::string> lines;
    while (!TextEof(f)) lines.push_back(ReadLn(f, c.maxLen));
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_TRUE(TextEof(f));
    EXPECT_EQ(ReadLn(f, 255), "") << c.what;  // reading at the end gives empty lines
    CloseFile(f);
  }
}

TEST_F(DosTest, ReadLnReportsFullLengthAndSkipsRest) {
  // 300 characters are cut to 255, but the full length still reports 300. The 45 left over must be
  // skipped, or the next call would return them instead of "b".
  WriteFile(Here("t.txt"), std::string(300, 'a') + "\r\nb\r\n");
  DosFile f;
  OpenRead(f, "t.txt");
  size_t full = 0;
  EXPECT_EQ(ReadLn(f, 255, &full), std::string(255, 'a'));
  EXPECT_EQ(full, 300u);
  EXPECT_EQ(ReadLn(f, 255, &full), "b");
  EXPECT_EQ(full, 1u);
  EXPECT_TRUE(TextEof(f));
  CloseFile(f);
}

// Line ends and long lines across the 64 KiB buffer edge; offsets remembered by FilePos
// lead SeekFile back to the same lines.
TEST_F(DosTest, LinesAcrossBufferEdgesAndSeeking) {
  const size_t kBuf = 64 * 1024;
  // With its line end the first line takes 65535 bytes, one short of the buffer. The second line's
  // 65536 characters then end at offset 131070, which puts its CR at 131071, the last byte of the
  // second buffer, and its LF at the start of the third.
  std::string text = std::string(kBuf - 3, 'x') + "\r\n";
  text += std::string(kBuf, 'y') + "\r";  // this CR is the last byte of the second buffer
  text += "\n";
  text += std::string(3 * kBuf, 'z') + "\n";  // longer than the buffer
  for (int i = 0; i < 1000; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "tail";
  WriteFile(Here("big.txt"), text);

  // The limit is far above the longest line, 196608 characters, so these lines are uncut and serve
  // as the reference for both the text and the full lengths.
  std::vector<std::string> want = SplitDosLines(Bytes(text), 1000000);
  DosFile f;
  OpenRead(f, "big.txt");
  std::vector<uint64_t> starts;
  std::vector<std::string> got;
  std::vector<size_t> lengths;
  while (!TextEof(f)) {
    starts.push_back(FilePos(f));
    size_t full = 0;
    got.push_back(ReadLn(f, 255, &full));
    lengths.push_back(full);
  }
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i], want[i].substr(0, 255)) << i;
    EXPECT_EQ(lengths[i], want[i].size()) << i;
  }
  EXPECT_EQ(FilePos(f), text.size());
  EXPECT_EQ(got[1], std::string(255, 'y'));
  EXPECT_EQ(got[2], std::string(255, 'z'));
  EXPECT_EQ(starts[2], 2 * kBuf + 1);  // the LF after the edge belonged to line 1

  // Jumps forward and back, to the first and the last line and to lines longer than the buffer, so
  // a seek cannot succeed just because the wanted bytes happen to be loaded.
  for (size_t i : {size_t{500}, size_t{1}, want.size() - 1, size_t{0}, size_t{2}, size_t{3}}) {
    SeekFile(f, starts[i]);
    EXPECT_EQ(FilePos(f), starts[i]);
    EXPECT_EQ(ReadLn(f, 255), want[i].substr(0, 255)) << i;
  }
  // Seeking works to any byte, not only to line starts, and binary reads may follow text reads on
  // the same file.
  SeekFile(f, 1);
  char b[4];
  ReadExact(f, b, 4);
  EXPECT_EQ(std::string(b, 4), "xxxx");
  SeekFile(f, text.size());
  EXPECT_TRUE(TextEof(f));
  CloseFile(f);
}

// Going through a text without keeping its lines finds each line where ReadLn starts it, with
// the length ReadLn reports, and leaves the file where ReadLn would, however many lines one
// call is asked for: line ends and Ctrl+Z on both sides of the 64 KiB buffer edge and of the
// 64-byte blocks the search looks at, lines longer than the buffer, texts with no end at all.
TEST_F(DosTest, ScanningFindsTheLinesReadLnReads) {
  const size_t kBuf = 64 * 1024;
  std::vector<std::pair<std::string, std::string>> texts;
  for (const TextCase& c : TextCases()) texts.push_back({c.what, c.bytes});
  for (const char* end : {"\r\n", "\r", "\n", "\x1a", "\r\x1a", "\r\r\n", "\n\r"})
    for (size_t before : {kBuf - 2, kBuf - 1, kBuf, size_t{63}, size_t{64}})
      texts.push_back({"end " + std::to_string(before) + " " + std::to_string(end[0] + 0),
                       std::string(before, 'a') + end + "b\r\nc"});
  texts.push_back({"line longer than three buffers", std::string(3 * kBuf + 5, 'z') + "\r\nq"});
  texts.push_back({"long line at the end", "x\r\n" + std::string(2 * kBuf, 'w')});
  std::string mixed;
  // The empty end joins a piece to the next one, which varies the line lengths further, and pieces
  // of length 0 place line ends directly side by side.
  const char* ends[] = {"\r\n", "\r", "\n", "\n\r", ""};
  for (int i = 0; mixed.size() < 3 * kBuf; ++i)
    mixed += std::string(static_cast<size_t>(i * 37 % 150), 'm') + ends[i % 5];
  texts.push_back({"mixed", mixed + "\x1a" + "after"});

  for (const auto& [what, text] : texts) {
    WriteFile(Here("t.txt"), text);
    DosFile f;
    OpenRead(f, "t.txt");
    std::vector<TextLine> want;
    // ReadLn serves as the reference: with a limit of 0 it keeps no text but still reports the
    // full length, and FilePos before the call gives the line's start.
    while (!TextEof(f)) {
      TextLine line;
      line.start = FilePos(f);
      size_t full = 0;
      ReadLn(f, 0, &full);
      line.length = full;
      want.push_back(line);
    }
    // Taken from the file rather than from the size of the text, since Ctrl+Z can end the text
    // earlier.
    const uint64_t end = FilePos(f);
    // A batch of 1 stops after every line and shows state lost between calls; 1000 takes the
    // shorter texts in one call.
    for (size_t batch : {size_t{1}, size_t{2}, size_t{3}, size_t{1000}}) {
      SeekFile(f, 0);
      std::vector<TextLine> got;
      std::vector<TextLine> lines(batch);
      while (size_t n = ScanLines(f, lines.data(), batch)) {
        // Checked before the copy, because a larger count would read past the end of lines.
        ASSERT_LE(n, batch) << what;
        got.insert(got.end(), lines.begin(), lines.begin() + static_cast<ptrdiff_t>(n));
        // Between calls the file stands where the next line starts.
        const uint64_t next = got.size() < want.size() ? want[got.size()].start : end;
        ASSERT_EQ(FilePos(f), next) << what << ", " << batch << " at a time";
      }
      ASSERT_EQ(got.size(), want.size()) << what << ", " << batch << " at a time";
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].start, want[i].start) << what << ", line " << i;
        EXPECT_EQ(got[i].length, want[i].length) << what << ", line " << i;
      }
      EXPECT_EQ(FilePos(f), end) << what;
      EXPECT_TRUE(TextEof(f)) << what;
    }
    CloseFile(f);
  }
}

TEST_F(DosTest, ReadExactReadsBinaryRecords) {
  std::string bytes;
  // The byte pattern includes NUL, CR, LF and Ctrl+Z, which a binary read must pass through
  // untouched. 200000 bytes are more than three buffers of 64 KiB.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
  WriteFile(Here("screen.dat"), bytes);
  DosFile f;
  OpenRead(f, "SCREEN.DAT");
  std::string got(bytes.size(), '\0');
  ReadExact(f, got.data(), 224);
  // After the first 224 bytes this read starts inside a buffer and crosses several buffer edges in
  // one call.
  ReadExact(f, got.data() + 224, bytes.size() - 224);
  EXPECT_EQ(got, bytes);
  EXPECT_TRUE(TextEof(f));
  CloseFile(f);
}

TEST(DosText, ParseDosInt) {
  // Blanks and tabs may stand on either side of the number, and the range is that of a 16-bit
  // integer, tested at both ends.
  struct Case {
    const char* line;
    int value;
  } good[] = {{"13", 13}, {"  10", 10},     {"\t7", 7},        {"0", 0},
              {"-5", -5}, {"+8", 8},        {"14 ", 14},       {"14\t ", 14},
              {"007", 7}, {"32767", 32767}, {"-32768", -32768}};
  for (const Case& c : good) EXPECT_EQ(ParseDosInt(c.line), c.value) << c.line;
  // Just outside the range on each side, and a number too long even for 64 bits, must fail rather
  // than wrap around. A line that is empty or blank is an error too, not zero.
  for (const char* bad : {"", "   ", "x", "12x", "1 2", "+", "-", "- 5", "3.5", "32768", "-32769",
                          "99999999999999999999", "0x10", "t"}) {
    EXPECT_EXIT(
        {
          StdoutToStderr();
          ParseDosInt(bad);
        },
        testing::ExitedWithCode(106), "^Runtime error 106\n$")
        << '"' << bad << '"';
  }
}

}  // namespace
