#include <string>

#include "zcmd/console.h"
#include "zcmd/interpreter.h"

// zcmd /c LINE runs one command line; zcmd alone is the interactive prompt.
int main(int argc, char** argv) {
  zcmd::InstallInterruptHandler();
  if (argc < 2) return zcmd::RunInteractive();
  std::string first = argv[1];
  if (first.size() >= 2 && first[0] == '/' && (first[1] == 'c' || first[1] == 'C')) {
    std::string line = first.substr(2);
    for (int i = 2; i < argc; ++i) {
      if (!line.empty()) line += ' ';
      line += argv[i];
    }
    return zcmd::RunCommandLine(line);
  }
  zcmd::Err("Usage: zcmd [/c command line]\n");
  return 2;
}
