/*
 * Helpers for tests that run zcmd: one side builds the text a test expects, the other starts the
 * binary and collects its output. RunLine hands a single line to the harness and returns its
 * result. RunAndInterrupt starts zcmd itself and polls /proc until a member of its process group
 * satisfies a Ready predicate, then sends SIGINT. Runs and Holds make those predicates, resolving
 * their path once up front because the /proc links they compare with name real paths.
 */
#include "zcmd/zcmd_support.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/spawn.h"

namespace zcmdtest {

// Links are resolved first, then each slash is turned round, so /tmp/a becomes C:\tmp\a. If
// realpath fails, dir is used as given.
static std::string DosName(const std::string& dir) {
  char resolved[PATH_MAX];
  std::string host = realpath(dir.c_str(), resolved) ? resolved : dir;
  std::string dos = "C:";
  for (char c : host) dos += c == '/' ? '\\' : c;
  return dos;
}

std::string PromptOf(const std::string& dir) { return DosName(dir) + ">"; }

std::string Expand(const std::string& text, const std::string& dir) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "{P}") == 0) {
      out += PromptOf(dir);
      // Two here and one from the loop step over the three characters of the mark. Inserted text
      // is never scanned again, so a folder name containing {D} stays as it is.
      i += 2;
    } else if (text.compare(i, 3, "{D}") == 0) {
      out += DosName(dir);
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

harness::RunResult RunLine(const std::string& dir, const std::string& line,
                           const std::string& stdinText, const std::vector<std::string>& env) {
  return harness::Run(ZCMD_PATH, {"/c", line}, dir, env, stdinText, 30);
}

void MakeExecutable(const std::string& path, const std::string& script) {
  harness::WriteFile(path, script);
  chmod(path.c_str(), 0755);
}

namespace {

std::string Resolved(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  return ec ? path : real.string();
}

// The processes of the process group.
std::vector<pid_t> GroupOf(pid_t group) {
  std::vector<pid_t> members;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string stat = harness::ReadFile(e.path().string() + "/stat");
    // The name in parentheses may itself contain spaces or brackets, so fields are counted from
    // the last closing one. An entry without a readable stat gives no bracket and is skipped.
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) continue;
    // After the name: the state, the parent's number, then the group's.
    pid_t ppid = 0, pgrp = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + end + 1, " %c %d %d", &state, &ppid, &pgrp) == 3 &&
        pgrp == group)
      members.push_back(static_cast<pid_t>(std::atoi(e.path().filename().c_str())));
  }
  return members;
}

}  // namespace

Ready Runs(const std::string& program) {
  const std::string real = Resolved(program);
  return [real](pid_t pid) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string() ==
           real;
  };
}

Ready Holds(const std::string& pathStart) {
  // Only the folder is resolved, since the last part may be just the beginning of a file name.
  // pathStart must contain a slash, or substr throws.
  const std::string real = Resolved(pathStart.substr(0, pathStart.find_last_of('/'))) +
                           pathStart.substr(pathStart.find_last_of('/'));
  return [real](pid_t pid) {
    std::error_code ec;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
      if (std::filesystem::read_symlink(fd, ec).string().rfind(real, 0) == 0) return true;
    return false;
  };
}

harness::RunResult RunAndInterrupt(const std::string& dir, const std::string& line,
                                   const std::string& inPath, const std::string& outPath,
                                   const std::string& errPath, const Ready& ready) {
  spawn::Command command;
  command.program = ZCMD_PATH;
  command.args = {"/c", line};
  command.dir = dir;
  command.in = spawn::File(inPath);
  command.out = spawn::File(outPath);
  command.err = spawn::File(errPath);
  command.ownGroup = true;
  // An ignored SIGINT would be inherited across exec, so the default action is restored in the
  // child.
  command.inChild = [] { return signal(SIGINT, SIG_DFL) != SIG_ERR; };
  spawn::Process p;
  harness::RunResult r;
  if (!spawn::Start(command, p)) return r;
  auto isReady = [&] {
    if (harness::ReadFile(dir + "/started").empty()) return false;
    for (pid_t member : GroupOf(p.pid))
      if (ready(member)) return true;
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // When the deadline passes, the loop ends and SIGINT is sent all the same.
  while (!isReady() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  spawn::Signal(p, SIGINT);
  if (!spawn::Wait(p, 20000)) spawn::Kill(p);
  r.out = harness::ReadFile(outPath);
  r.err = harness::ReadFile(errPath);
  r.exitCode = spawn::ExitCode(p);
  return r;
}

}  // namespace zcmdtest
