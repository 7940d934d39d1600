#pragma once
// The journal of a rewrite in place (dos_saves.cpp): what it records of the file and of the
// rewrite, and how the file's state is judged against it. Internal to the platform.
//
// A journal keeps the file's identity, its old contents and a hash of each block of the new
// contents. The rewrite writes the new contents one whole block at a time, so that however
// it is stopped every block of the file holds the old bytes of that block or the new ones.
// Only a file in such a state is given its old contents back: one whose bytes are the new
// contents whole was rewritten to the end, and any other was changed since (or is another
// file) and is left as it is.

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The unit of the rewrite: a write of one block at a block boundary is whole or not at all.
constexpr uint64_t kJournalBlock = 4096;

using BlockHash = std::array<unsigned char, 16>;
BlockHash HashBytes(const char* bytes, size_t size);
// The hash of n bytes of the file from offset at; false, with errno, when they cannot be read.
bool HashOfRange(int fd, uint64_t at, uint64_t n, BlockHash& h);

// What tells a file from another that took its place: the inode, and where the file system
// keeps them, its birth time and its inode generation (a reused inode number gets new ones).
struct FileIdentity {
  uint64_t dev = 0, ino = 0;
  bool hasBirth = false;
  int64_t birthSec = 0;
  uint32_t birthNsec = 0;
  bool hasGeneration = false;
  uint32_t generation = 0;
};
bool IdentityOf(int fd, FileIdentity& id);
bool SameFile(const FileIdentity& a, const FileIdentity& b);

struct JournalHeader {
  FileIdentity file;
  std::string target;  // the file's whole path, any bytes
  uint64_t oldSize = 0, newSize = 0;
  std::vector<BlockHash> newBlocks;  // one for each block of the new contents
  BlockHash oldHash{};               // of the old contents that follow the header
  uint64_t oldAt = 0;                // where they start in the journal (set by the reader)
};

// Copies the old contents (the first h.oldSize bytes of the open file) into the journal at
// h.oldAt and sets h.oldHash to their hash; false, with errno, on a failure.
bool WriteOldContents(int fd, int jfd, JournalHeader& h);
// The journal's bytes before the old contents, ending with a hash of themselves.
std::string FormatJournalHeader(const JournalHeader& h);
// The bytes that follow the old contents: a journal without them was never finished, and its
// file was not touched.
extern const char kJournalEnd[];
constexpr size_t kJournalEndSize = 5;
// Reads the header of the journal open as fd. False, having read a bounded number of bytes,
// for anything but a whole journal of this format whose header is intact.
bool ReadJournalHeader(int fd, JournalHeader& h);

enum class RewriteState {
  kFinished,     // the file holds the new contents: the rewrite went to its end
  kInterrupted,  // every block old or new: the old contents can be put back
  kOther,        // changed since, or another file
};
// Judges the open file against the journal (jfd holds the old contents), reading both.
RewriteState JudgeRewrite(int fd, int jfd, const JournalHeader& h);
// Puts the old contents back into a file in the interrupted state, block by block, so that
// stopped at any point it is still in that state; flushed. False, with errno, on a failure.
bool PutOldContentsBack(int fd, int jfd, const JournalHeader& h);
