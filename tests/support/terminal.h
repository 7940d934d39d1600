#pragma once
// A program run on a pseudo-terminal of its own, as a terminal emulator runs it: standard
// input, output and error are the terminal, which is the program's controlling terminal.

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/spawn.h"

namespace terminal {

class PtyRun {
 public:
  PtyRun() = default;
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;
  // The program, if it still runs, is ended with the process.

  // Starts program with args in dir, the entries of env ("NAME=value") added to this
  // process's environment; false when it cannot.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir, const std::vector<std::string>& env);
  // Reads what the program shows until text is among it; false after timeoutMs.
  bool WaitForOutput(const std::string& text, int timeoutMs);
  // Waits until the program is blocked reading its standard input; false when it ends or
  // timeoutMs pass first.
  bool WaitUntilReadingInput(int timeoutMs);
  // Types the keys on the terminal.
  void Type(const std::string& keys);
  // Waits for the program's end, reading what it shows; false after timeoutMs.
  bool Wait(int timeoutMs);

  const std::string& output() const { return output_; }
  int exitCode() const { return exitCode_; }  // once it has ended; -1 when killed by a signal
  pid_t pid() const { return process_.ended ? -1 : process_.pid; }

 private:
  bool Ended();
  void ReadAvailable(int timeoutMs);

  spawn::Process process_;
  int exitCode_ = -1;
  std::string output_;
};

}  // namespace terminal
