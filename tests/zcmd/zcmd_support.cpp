#include "zcmd/zcmd_support.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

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

}  // namespace zcmdtest
