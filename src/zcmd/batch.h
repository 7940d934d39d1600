#pragma once
// Batch files as DOS reads them: one line at a time from a remembered offset, the file opened
// afresh for every line, so a file that is rewritten between runs is read as it is now. The
// chain's go.bat and tmp.bat are the exception: each is taken whole into memory, and emptied on
// disk, before its first line runs (zcmd/chain.h).

#include <cstdint>
#include <string>
#include <vector>

namespace zcmd {

// Which of the batch chain's own files a batch file is (zcmd/chain.h).
enum class ChainFile { kNone, kZorplex, kZplx, kGo, kTmp };

struct BatchFile {
  std::string hostPath;
  std::vector<std::string> params;  // %0 is the name as it was typed
  size_t shift = 0;
  uint64_t offset = 0;  // where the next line starts
  ChainFile chain = ChainFile::kNone;
  // The file's whole text when it was taken into memory; read from disk when not.
  bool inMemory = false;
  std::string text;
};

enum class BatchRead { kLine, kEnd, kMissing, kNotOurs };

// Reads the line at the offset and moves past it. A line ends at CR (an LF after it is
// skipped) or LF; Ctrl+Z or the physical end ends the file. kMissing when the file cannot be
// opened any more; kNotOurs when one of the chain's files is not a plain file of the user's
// own (a link, a pipe, another user's file). Of a line longer than kMaxLineLength one
// character more is kept.
BatchRead ReadBatchLine(BatchFile& batch, std::string& line);

// Moves the offset to the line after ":label" (compared without regard to case); false when
// the file has no such label.
bool FindLabel(BatchFile& batch, const std::string& label);

}  // namespace zcmd
