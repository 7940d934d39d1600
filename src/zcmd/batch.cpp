#include "zcmd/batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "zcmd/console.h"
#include "zcmd/parse.h"

namespace zcmd {

namespace {

// One line taken out of the bytes of a batch file, fed in pieces from the line's start.
struct LineScan {
  std::string& line;
  uint64_t pos;          // the offset after what the line has taken so far
  bool any = false;      // the line has a character (an empty line has its CR or LF)
  bool done = false;     // the line has ended
  bool afterCr = false;  // the line ended at CR; an LF right after it belongs to it

  void Feed(const char* bytes, size_t n) {
    for (size_t k = 0; k < n && !done; ++k) {
      char c = bytes[k];
      if (afterCr) {
        if (c == '\n') ++pos;
        done = true;
        break;
      }
      if (c == 26) {  // Ctrl+Z: the text ends here, and stays ended for the next read
        done = true;
        break;
      }
      any = true;
      ++pos;
      if (c == '\r') {
        afterCr = true;
        continue;
      }
      if (c == '\n') {
        done = true;
        break;
      }
      // One character more than a line may hold is kept, so a longer line is seen as such.
      if (line.size() <= kMaxLineLength) line.push_back(c);
    }
  }
};

}  // namespace

BatchRead ReadBatchLine(BatchFile& batch, std::string& line) {
  line.clear();
  LineScan scan{line, batch.offset};
  if (batch.inMemory) {
    if (batch.offset < batch.text.size())
      scan.Feed(batch.text.data() + batch.offset, batch.text.size() - batch.offset);
    batch.offset = scan.pos;
    return scan.any ? BatchRead::kLine : BatchRead::kEnd;
  }
  // The chain's own files are run only as the shell wrote them: a link, a pipe or another
  // user's file in their place is never read, let alone waited on.
  const bool chain = batch.chain != ChainFile::kNone;
  int fd =
      open(batch.hostPath.c_str(), O_RDONLY | O_CLOEXEC | (chain ? O_NOFOLLOW | O_NONBLOCK : 0));
  if (fd < 0 && chain && errno == ELOOP) return BatchRead::kNotOurs;
  if (fd < 0) return BatchRead::kMissing;
  struct stat st;
  if (chain && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())) {
    close(fd);
    return BatchRead::kNotOurs;
  }
  if (lseek(fd, static_cast<off_t>(batch.offset), SEEK_SET) < 0) {
    close(fd);
    return BatchRead::kMissing;
  }
  char buf[512];
  while (!scan.done) {
    ssize_t n = read(fd, buf, sizeof buf);
    // A line that never ends (a device, say) or a read that waits is given up at Ctrl+C.
    if (n < 0 && errno == EINTR) {
      if (gInterrupted) break;
      continue;
    }
    if (gInterrupted && line.size() > kMaxLineLength) break;
    if (n <= 0) break;
    scan.Feed(buf, static_cast<size_t>(n));
  }
  close(fd);
  batch.offset = scan.pos;
  return scan.any ? BatchRead::kLine : BatchRead::kEnd;
}

bool FindLabel(BatchFile& batch, const std::string& label) {
  std::string wanted = label;
  if (!wanted.empty() && wanted[0] == ':') wanted.erase(0, 1);
  wanted = FirstWord(wanted).word;
  BatchFile scan = batch;
  scan.offset = 0;
  std::string line;
  for (;;) {
    if (gInterrupted) return false;
    BatchRead r = ReadBatchLine(scan, line);
    if (r != BatchRead::kLine) return false;
    std::string s = TrimLeft(line);
    if (s.empty() || s[0] != ':') continue;
    if (EqualsIgnoreCase(FirstWord(s.substr(1)).word, wanted)) {
      batch.offset = scan.offset;
      return true;
    }
  }
}

}  // namespace zcmd
