/*
 * Gives the zcmd tests their means of running the real binary and of predicting the folder names
 * it prints. Expected texts are built by turning a host folder into its DOS form and putting that,
 * or the prompt made from it, in place of markers. Ordinary runs go through the harness, whereas
 * the interrupt run forks its own child, because it needs a separate process group to signal.
 */
#include "zcmd/zcmd_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

namespace zcmdtest {

static std::string DosName(const std::string& dir) {
  char resolved[PATH_MAX];
  // Symbolic links are resolved first, and a path that cannot be resolved is used as given. So
  // /tmp/a becomes C:\tmp\a.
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
      // With the loop's own increment this passes the three characters of the marker; the inserted
      // text is not scanned again.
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

harness::RunResult RunAndInterrupt(const std::string& dir, const std::string& line,
                                   const std::string& inPath, const std::string& outPath,
                                   const std::string& errPath, int settleMs) {
  pid_t pid = fork();
  if (pid == 0) {
    // Parent and child both set the group, so it exists before the signal is sent, whichever runs
    // first.
    setpgid(0, 0);
    // Opened before the chdir, so relative paths still refer to the caller's folder.
    int in = open(inPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(dir.c_str()) != 0) _exit(127);
    // An ignored signal stays ignored across exec, which would make the interrupt go unnoticed.
    signal(SIGINT, SIG_DFL);
    execl(ZCMD_PATH, ZCMD_PATH, "/c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (harness::ReadFile(dir + "/started").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
  // A negative pid addresses the whole group, so programs started by zcmd get the signal too. It
  // is sent even if nothing was written to started within 10 s.
  kill(-pid, SIGINT);
  int status = 0;
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  harness::RunResult r;
  r.out = harness::ReadFile(outPath);
  r.err = harness::ReadFile(errPath);
  // Any death by signal gives -1, not just the kill after the deadline.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace zcmdtest
