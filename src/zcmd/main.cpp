#include <cstdlib>
#include <string>
#include <vector>

#include "zcmd/chain.h"
#include "zcmd/console.h"
#include "zcmd/interpreter.h"
#include "zcmd/lookup.h"
#include "zcmd/parse.h"

namespace {

constexpr const char* kUsage =
    "Runs command lines and batch files as DOS's command interpreter does.\n"
    "\n"
    "ZCMD [/C command line]\n"
    "\n"
    "  /C command line  runs the command line, then ends with its ERRORLEVEL\n"
    "\n"
    "Without /C, ZCMD shows its prompt and runs each line typed until EXIT or the end of input.\n";

}  // namespace

// zcmd /c LINE runs one command line; zcmd alone is the interactive prompt.
int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "/?") {
    zcmd::Out(kUsage);
    return 0;
  }
  zcmd::InstallInterruptHandler();
  zcmd::TakeChain();
  zcmd::KeepHostPath();
  // Started by a zcmd, the command line as written is in CMDLINE; the arguments alone have
  // lost its quotes. Nothing below us needs it.
  const char* written = getenv("CMDLINE");
  std::string commandLine = written != nullptr ? written : "";
  unsetenv("CMDLINE");
  if (argc < 2) return zcmd::RunInteractive();
  std::string first = argv[1];
  if (first.size() >= 2 && first[0] == '/' && (first[1] == 'c' || first[1] == 'C')) {
    std::string line = first.substr(2);
    for (int i = 2; i < argc; ++i) {
      if (!line.empty()) line += ' ';
      line += argv[i];
    }
    std::string tail;
    if (written != nullptr &&
        zcmd::TailAsWritten(commandLine, std::vector<std::string>(argv + 1, argv + argc), tail) &&
        tail.size() >= 2 && tail[0] == '/' && (tail[1] == 'c' || tail[1] == 'C'))
      line = tail.substr(2);
    return zcmd::RunCommandLine(line);
  }
  zcmd::Err("Usage: zcmd [/c command line]\n");
  return 2;
}
