#pragma once
// Finding the file a host path names as the kernel would, one name at a time, but following a
// symbolic link only where nobody else can have planted it: a link that belongs to the user,
// to root, or to the owner of the folder holding it (anyone else could put a link there only
// through a folder that lets others write it). A save asks more of a link in the place of
// its file: that the link and the file it leads to are the user's own. Internal to the
// platform (dos_files.cpp, dos_dirs.cpp, dos_saves.cpp, the window's place, the input script).

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

// A folder opened on the way (O_PATH), closed with the record; AT_FDCWD for the current one.
struct WalkedFolder {
  int fd = AT_FDCWD;
  WalkedFolder() = default;
  WalkedFolder(const WalkedFolder&) = delete;
  WalkedFolder& operator=(const WalkedFolder&) = delete;
  WalkedFolder(WalkedFolder&& other) noexcept;
  WalkedFolder& operator=(WalkedFolder&& other) noexcept;
  ~WalkedFolder();
};

// What is done with a link in the place of the last name.
enum class LastLink {
  AsIs,     // taken as the entry itself
  Trusted,  // followed when the rule above trusts it
  OwnOnly,  // followed when it and where it leads are the user's own
};

// Where a path leads: the open folder holding the entry, the entry's name there and the path
// walked to it ("" for the current folder's entries). With AsIs the entry may be a link; with
// the other rules it is none.
struct FilePlace {
  WalkedFolder folder;
  std::string dir;   // the folder, ending in "/" (empty for the current folder)
  std::string name;  // the entry's name in it
  bool exists = false;
  struct stat st = {};  // the entry itself (not followed), when it exists
  std::string path() const { return dir + name; }
};

// 0, or the errno value of the failure: EACCES for a link the rule does not follow, ELOOP for
// links without end, and what the walk found on the way (ENOENT, ENOTDIR, ...).
int FindPlace(const std::string& hostPath, LastLink rule, FilePlace& place);

// Opens the entry found (never through a link) without waiting: a pipe or a device returns at
// once. A file that O_CREAT makes gets 0666 less the umask. -1 with errno set.
int OpenPlace(const FilePlace& place, int flags);

// Opens a regular file of the user's own for reading, found by OwnOnly; -1 for any other
// (missing, another user's, a pipe, a device, a folder). Never waits.
int OpenOwnHostFile(const std::string& hostPath);
