/*
 * Wraps the host's write, fsync, close and rename calls, reporting failure as false or -1 with
 * errno set. Before the real call they ask Injected, which counts calls per operation against a
 * plan read once from the environment, so a test can stage a failure at an exact call.
 */
#include "platform/dos_host.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos.h"

mode_t CurrentUmask() {
  // The mask can only be read by setting it, so it is set to 0 and put back at once.
  mode_t m = umask(0);
  umask(m);
  return m;
}

namespace {

constexpr int kFaultOps = 4;
// Indexed by FaultOp, so the order must match that enum.
const char* const kFaultNames[kFaultOps] = {"write", "fsync", "close", "rename"};

struct FaultPlan {
  int failAt[kFaultOps] = {};
  int seen[kFaultOps] = {};
};

FaultPlan ReadFaultPlan() {
  FaultPlan plan;
  const std::string wanted = GetEnv("ZORPLEX_FAIL");
  size_t pos = 0;
  while (pos < wanted.size()) {
    size_t end = wanted.find(',', pos);
    if (end == std::string::npos) end = wanted.size();
    const std::string item = wanted.substr(pos, end - pos);
    pos = end + 1;
    const size_t colon = item.find(':');
    if (colon == std::string::npos) continue;
    for (int i = 0; i < kFaultOps; ++i)
      if (item.compare(0, colon, kFaultNames[i]) == 0)
        plan.failAt[i] = std::atoi(item.c_str() + colon + 1);
  }
  return plan;
}

}  // namespace

bool Injected(FaultOp op) {
  static FaultPlan plan = ReadFaultPlan();
  const int i = static_cast<int>(op);
  // With write:3 the first two writes pass, the third fails and later ones pass again.
  if (plan.failAt[i] <= 0 || ++plan.seen[i] != plan.failAt[i]) return false;
  std::fprintf(stderr, "injected fault: %s %d\n", kFaultNames[i], plan.seen[i]);
  errno = EIO;
  return true;
}

bool WriteAll(int fd, const char* p, size_t n, off_t at) {
  while (n > 0) {
    // Asked on every round, so a short or interrupted write counts once more.
    if (Injected(FaultOp::Write)) return false;
    ssize_t w = at < 0 ? write(fd, p, n) : pwrite(fd, p, n, at);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      // A write of 0 bytes sets no errno, and repeating it could loop forever.
      errno = ENOSPC;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
    if (at >= 0) at += w;
  }
  return true;
}

bool Flush(int fd) {
  if (Injected(FaultOp::Fsync)) return false;
  int r;
  do r = fsync(fd);
  while (r < 0 && errno == EINTR);
  return r == 0 || errno == EINVAL || errno == ENOTSUP;
}

bool CloseWritten(int fd) {
  if (Injected(FaultOp::Close)) {
    // The descriptor is released even when the failure is staged; errno is set again because close
    // may change it.
    close(fd);
    errno = EIO;
    return false;
  }
  return close(fd) == 0;
}

int Rename(const char* from, const char* to, bool mayReplace) {
  return RenameAt(AT_FDCWD, from, AT_FDCWD, to, mayReplace);
}

int RenameAt(int fromFolder, const char* from, int toFolder, const char* to, bool mayReplace) {
  if (Injected(FaultOp::Rename)) return -1;
  if (mayReplace) return renameat(fromFolder, from, toFolder, to);
  if (renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
  // Other errors, such as EEXIST for a taken name, must not reach the replacing rename below.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // Filesystems without the no-replace flag; callers have seen that the name is free.
  return renameat(fromFolder, from, toFolder, to);
}
