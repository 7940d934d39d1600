#pragma once
// A folder's entries for the screens made from it, which show a page of them at a time: read
// once, in the order a search lists them (sorted without regard to case), and kept while the
// folder stays what it was, so that the next page costs nothing but its own entries. What each
// entry is, which takes a look at the entry itself where the folder does not tell, is found
// only for the entries asked about.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class EntryKind : uint8_t { Unknown, File, Directory, Missing };

struct FolderListing {
  std::string hostDir;
  // The folder as it was when read; a listing read within a tick of the clock of its last
  // change could miss a change in that tick that leaves the time as it was, and is not kept.
  uint64_t device = 0, inode = 0;
  int64_t mtimeSec = 0, mtimeNsec = 0;
  bool kept = false;
  // Each entry: its kind, its name and a NUL.
  std::vector<char> names;
  // Where each entry's kind lies in names, in listing order.
  std::vector<uint32_t> entries;
  // Where a walk through the entries may go on from, left by the caller for the next walk of
  // the same listing: the entry, and what the caller counted before it.
  size_t resumeAt = 0, resumeCount = 0;
  // The only subfolder a test lets the listing show (ZORPLEX_LISTED_PATH), when there is one.
  bool onlyOnTheWay = false;
  std::string onlyName;
};

// The entries of the folder (a DOS name) whose names do not start with "."; the listing of the
// last call again while the folder has the device, inode and modification time it was read
// with. nullptr when the folder cannot be listed.
FolderListing* ListFolder(const std::string& dosDir);
inline size_t ListedCount(const FolderListing& l) { return l.entries.size(); }
inline const char* ListedName(const FolderListing& l, size_t i) {
  return l.names.data() + l.entries[i] + 1;
}
// What entry i is, as a search reports it: a link is what it leads to, and one that leads
// nowhere is Missing, as is a subfolder that ZORPLEX_LISTED_PATH leaves out. Taken from the
// folder where it gives the type, else from the entry, once for the listing's life.
EntryKind ListedKind(FolderListing& l, size_t i);
