// The header of a journal of a rewrite in place, read at every start from whatever the data
// folder holds: the reader takes only a whole journal whose header is intact, and what it
// takes formats back to exactly the bytes it read. The old contents of such a journal, judged
// against a file that holds them, can be put back onto it unchanged.

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "fuzz_support.h"
#include "platform/dos_journal.h"

namespace {

std::string FileBytes(const char* name) {
  int fd = open(name, O_RDONLY);
  FUZZ_CHECK(fd >= 0);
  std::string bytes;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  close(fd);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteScratchFile("journal", data, size);
  int jfd = open("journal", O_RDONLY);
  FUZZ_CHECK(jfd >= 0);
  JournalHeader h;
  const bool read = ReadJournalHeader(jfd, h);
  if (!read) {
    close(jfd);
    return 0;
  }
  const std::string input(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(h.oldAt <= size && h.oldSize <= size - h.oldAt);
  FUZZ_CHECK(size - h.oldAt - h.oldSize == kJournalEndSize);
  FUZZ_CHECK(input.compare(size - kJournalEndSize, kJournalEndSize, kJournalEnd) == 0);
  FUZZ_CHECK(FormatJournalHeader(h) == input.substr(0, static_cast<size_t>(h.oldAt)));
  FUZZ_CHECK(!h.target.empty() && h.target[0] == '/');
  FUZZ_CHECK(h.newBlocks.size() == (h.newSize + kJournalBlock - 1) / kJournalBlock);

  // A file holding the old contents is never taken for another, and putting them back onto
  // it leaves them as they are.
  const std::string old = input.substr(static_cast<size_t>(h.oldAt), h.oldSize);
  fuzz::WriteScratchFile("target", reinterpret_cast<const uint8_t*>(old.data()), old.size());
  int fd = open("target", O_RDWR);
  FUZZ_CHECK(fd >= 0);
  const RewriteState state = JudgeRewrite(fd, jfd, h);
  if (HashBytes(old.data(), old.size()) == h.oldHash) FUZZ_CHECK(state != RewriteState::kOther);
  if (state == RewriteState::kInterrupted) {
    FUZZ_CHECK(PutOldContentsBack(fd, jfd, h));
    FUZZ_CHECK(FileBytes("target") == old);
  }
  close(fd);
  close(jfd);
  return 0;
}
