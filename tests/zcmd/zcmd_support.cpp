#include "zcmd/zcmd_support.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "support/spawn.h"

namespace zcmdtest {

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
  spawn::Spec spec;
  spec.program = ZCMD_PATH;
  spec.args = {"/c", line};
  spec.dir = dir;
  spec.in = spawn::File(inPath);
  spec.out = spawn::File(outPath);
  spec.err = spawn::File(errPath);
  spec.ownGroup = true;
  spec.inChild = [] { return signal(SIGINT, SIG_DFL) != SIG_ERR; };
  spawn::Process p;
  harness::RunResult r;
  if (!spawn::Start(spec, p)) return r;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (harness::ReadFile(dir + "/started").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
  spawn::Signal(p, SIGINT);
  if (!spawn::Wait(p, 20000)) spawn::Kill(p);
  r.out = harness::ReadFile(outPath);
  r.err = harness::ReadFile(errPath);
  r.exitCode = spawn::ExitCode(p);
  return r;
}

}  // namespace zcmdtest
