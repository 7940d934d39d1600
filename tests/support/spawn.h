#pragma once
// Starting a program from a test: one record says what runs, where, with which environment and
// standard streams; the process it gives can be waited for with a bound and ended with all it
// started.

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace spawn {

// Where one of the child's standard streams goes.
enum class Io {
  kInherit,  // this process's own
  kNull,     // /dev/null
  kFile,     // Stream::path: read for standard input, else written, made empty first
  kPipe,     // a pipe; the Process holds the other end
  kPty,    // a new pseudo-terminal, the child's controlling terminal; the Process holds its master
  kAsOut,  // standard error only: where standard output goes
};

struct Stream {
  Io io = Io::kInherit;
  std::string path;
};

inline Stream File(const std::string& path) { return {Io::kFile, path}; }
inline Stream Of(Io io) { return {io, ""}; }

struct Command {
  std::string program;             // a path, run as it is; empty: the child runs inChild alone
  std::vector<std::string> args;   // after the program's own name
  std::string dir;                 // the folder it starts in; empty: this process's
  std::vector<std::string> unset;  // names taken out of this process's environment
  std::vector<std::string> env;    // then "NAME=value" entries set, in their order
  Stream in, out, err;
  // A process group of its own, so that a signal reaches everything it started. A pty makes
  // a session of its own, and with it a group.
  bool ownGroup = false;
  std::vector<int> keepFds;  // descriptors above 2 the child keeps; the others are closed
  // Runs in the child just before the program starts; false ends the child with status 126.
  // Without a program the child ends with status 0 when it returns true.
  std::function<bool()> inChild;
};

struct Process {
  pid_t pid = -1;
  bool group = false;               // it leads a process group of its own
  int in = -1, out = -1, err = -1;  // this side of its pipes
  int pty = -1;                     // the master of its pseudo-terminal
  bool ended = false;               // reaped
  int status = 0;                   // as waitpid tells it, once ended
  struct rusage usage {};           // what it used, once ended
  int pidfd = -1;

  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // One still running is killed, with its group, and reaped; the descriptors are closed.
  ~Process();
};

// Starts the command's program; false (errno set) when no child could be made. A program that
// cannot be started ends the child with status 127.
bool Start(const Command& command, Process& p);
// Whether it has ended, without waiting.
bool Ended(Process& p);
// Waits up to timeoutMs for its end; false while it runs on.
bool Wait(Process& p, int timeoutMs);
// Its exit status once it ended by itself; -1 when a signal ended it or it runs still.
int ExitCode(const Process& p);
// Sends sig to its group where it leads one, else to it alone.
void Signal(Process& p, int sig);
// Kills it and its group and reaps it.
void Kill(Process& p);

// Reads fd (one of its pipes, or its pty) onto text until every writer has closed it; false
// when timeoutMs pass first.
bool ReadToEnd(int fd, std::string& text, int timeoutMs);

}  // namespace spawn
