// The listing a generated screen pages through: the same entries, order and kinds as a search,
// whether or not the folder tells the types of its entries, and read again whenever the folder
// may have changed.

#include "platform/dos_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/test_seams.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

struct Seen {
  std::string name;
  bool isDirectory;
  bool operator==(const Seen& o) const { return name == o.name && isDirectory == o.isDirectory; }
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << s.name << (s.isDirectory ? "/" : "");
}

// What a search reports of the folder, but for hidden names.
std::vector<Seen> Searched(const std::string& dir) {
  std::vector<Seen> seen;
  SearchRec rec;
  for (int rc = FindFirst(dir + "/*.*", faDirectory, rec); rc == 0; rc = FindNext(rec))
    if (rec.name[0] != '.') seen.push_back({rec.name, (rec.attr & faDirectory) != 0});
  return seen;
}

std::vector<Seen> Listed(const std::string& dir) {
  std::vector<Seen> seen;
  FolderListing* l = ListFolder(dir);
  if (l == nullptr) return seen;
  for (size_t i = 0; i < ListedCount(*l); ++i) {
    const EntryKind kind = ListedKind(*l, i);
    if (kind != EntryKind::Missing)
      seen.push_back({ListedName(*l, i), kind == EntryKind::Directory});
  }
  return seen;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const Seen& s : Listed(dir)) names.push_back(s.name);
  return names;
}

void MakeFile(const std::string& path) { harness::WriteFile(path, "x"); }

// The folder's modification time an hour back, so that a listing of it is kept.
struct timespec AgeFolder(const std::string& dir) {
  struct timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 123456789}};
  EXPECT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
  return times[1];
}

void SetModified(const std::string& dir, const struct timespec& when) {
  struct timespec times[2] = {{0, UTIME_OMIT}, when};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
}

class DosListing : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { IgnoreEntryTypesForTests(GetParam()); }
  void TearDown() override { IgnoreEntryTypesForTests(false); }
  harness::TempDir dir_;
};

// Files, folders, links to each and to nothing, a link loop, a pipe, hidden names, names that
// differ in case or share long beginnings, and bytes above ASCII: listed as a search lists them.
TEST_P(DosListing, EntriesKindsAndOrderAreThoseOfASearch) {
  const std::string d = dir_.path();
  for (const char* sub : {"Folder", "folder", "zeta.dir", ".hidden.dir", "common-prefix-dir"})
    fs::create_directory(d + "/" + sub);
  for (const char* f : {"b.txt", "B.txt", "a", "A", "common-prefix-1", "common-prefix-10",
                        "Common-Prefix-2", "common", "\xc3\xa9t\xc3\xa9", "\xff raw", "~tilde",
                        "_under", "run.EXE", ".hidden", "[bracket", "back\\slash"})
    MakeFile(d + "/" + f);
  ASSERT_EQ(mkfifo((d + "/pipe").c_str(), 0644), 0);
  fs::create_symlink(d + "/Folder", d + "/link-to-folder");
  fs::create_symlink("b.txt", d + "/link-to-file");
  fs::create_symlink(d + "/nothing-here", d + "/dangling");
  fs::create_symlink("loop-b", d + "/loop-a");
  fs::create_symlink("loop-a", d + "/loop-b");

  const std::vector<Seen> searched = Searched(d);
  ASSERT_GT(searched.size(), 20u);
  EXPECT_EQ(Listed(d), searched);
  // Asked again, from the listing kept or read anew, the same.
  EXPECT_EQ(Listed(d), searched);
}

// Thousands of names that agree in their first eight characters, ordered to the last one.
TEST_P(DosListing, LongSharedBeginningsAreOrderedToTheirEnds) {
  const std::string d = dir_.path();
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i * 7 % 3000);
    MakeFile(d + "/" + (i % 2 ? "SAME-BEGINNING-" : "same-beginning-") + n + (i % 3 ? "" : ".x"));
  }
  EXPECT_EQ(Listed(d), Searched(d));
}

// A change in the folder gives it another modification time, and the listing follows.
TEST_P(DosListing, AFolderChangedSinceItsListingIsReadAgain) {
  const std::string d = dir_.path();
  for (const char* f : {"one", "two"}) MakeFile(d + "/" + f);
  AgeFolder(d);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"one", "two"}));
  MakeFile(d + "/three");
  EXPECT_EQ(Names(d), (std::vector<std::string>{"one", "three", "two"}));
  fs::remove(d + "/one");
  EXPECT_EQ(Names(d), (std::vector<std::string>{"three", "two"}));
}

// While the folder stands as it was read, its listing is kept for the next page: a rename whose
// change of the folder's time is undone is not seen.
TEST_P(DosListing, AnUnchangedFolderKeepsItsListing) {
  const std::string d = dir_.path();
  MakeFile(d + "/old-name");
  const struct timespec aged = AgeFolder(d);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"old-name"}));
  fs::rename(d + "/old-name", d + "/new-name");
  SetModified(d, aged);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"old-name"}));
  // Another folder, or the same folder at another time, is read.
  harness::TempDir other;
  MakeFile(other / "elsewhere");
  EXPECT_EQ(Names(other.path()), (std::vector<std::string>{"elsewhere"}));
  EXPECT_EQ(Names(d), (std::vector<std::string>{"new-name"}));
}

// A listing read just after a change could miss a second change within the same tick of the
// file system's clock, which leaves the time as it was: such a listing is not kept.
TEST_P(DosListing, AListingReadRightAfterAChangeIsNotKept) {
  const std::string d = dir_.path();
  MakeFile(d + "/old-name");
  struct stat st;
  ASSERT_EQ(stat(d.c_str(), &st), 0);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"old-name"}));
  fs::rename(d + "/old-name", d + "/new-name");
  SetModified(d, st.st_mtim);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"new-name"}));
}

// A folder put in the place of the one listed, with the same modification time, is another.
TEST_P(DosListing, AnotherFolderInTheSamePlaceIsReadAgain) {
  const std::string d = dir_ / "place";
  fs::create_directory(d);
  MakeFile(d + "/first");
  const struct timespec aged = AgeFolder(d);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"first"}));
  fs::create_directory(dir_ / "other");
  MakeFile(dir_ / "other/second");
  fs::rename(d, dir_ / "away");
  fs::rename(dir_ / "other", d);
  SetModified(d, aged);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"second"}));
}

INSTANTIATE_TEST_SUITE_P(EntryTypes, DosListing, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("FromStat") : std::string("FromFolder");
                         });

}  // namespace
