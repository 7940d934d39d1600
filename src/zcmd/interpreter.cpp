#include "zcmd/interpreter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_case.h"
#include "zcmd/chain.h"
#include "zcmd/child_programs.h"
#include "zcmd/choice_command.h"
#include "zcmd/console.h"
#include "zcmd/dir_command.h"
#include "zcmd/exec.h"
#include "zcmd/file_commands.h"
#include "zcmd/for_command.h"
#include "zcmd/info_commands.h"
#include "zcmd/internal_commands.h"
#include "zcmd/lookup.h"
#include "zcmd/parse.h"

namespace zcmd {

std::string Prompt() { return ExpandPrompt(GetEnv("PROMPT")); }

static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What zcmd ends with: exit's number, the status of a Ctrl+C when the batch files were
// terminated, ERRORLEVEL, or 1 when that is 0 but the last command failed.
static int ExitStatus(const Interpreter& in) {
  if (in.exitRequested) return in.exitCode & 255;
  if (in.terminated) return 128 + SIGINT;
  if (in.errorLevel != 0) return in.errorLevel & 255;
  return in.lastFailed ? 1 : 0;
}

// A named batch file takes the place of the running one (DOS passes control to it for
// good); "call" runs it and comes back. It starts running in RunBatches.
static void StartBatch(Interpreter& in, BatchFile batch, const std::string& word,
                       const std::string& tail, bool call) {
  if (call && in.batches.size() >= kMaxBatchNesting) {
    // Endless recursion: everything stops, as nothing after it can be what was meant.
    Fail(in, "Batch files nested too deeply");
    in.batches.clear();
    return;
  }
  batch.params.push_back(word);
  for (auto& p : SplitBatchParams(tail)) batch.params.push_back(p);
  if (call || in.batches.empty())
    in.batches.push_back(batch);
  else
    in.batches.back() = batch;
}

// The file is opened again for every line, after any "cd" the batch file makes.
static std::string AbsolutePath(const std::string& hostPath) {
  if (hostPath[0] == '/') return hostPath;
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + hostPath : hostPath;
}

static void RunSimpleCommand(Interpreter& in, const std::string& text, bool inChild, bool call);

// Under the chain, EXIT in a batch file ends only that file and EXIT typed at the shell's
// prompt only that command: the shell comes back, as it does after the "zplx" that ends
// every batch file of the chain. In the chain's own files, and anywhere else, EXIT ends zcmd.
static void ExitCommand(Interpreter& in, const std::string& args) {
  if (RunsChain() && in.typed) return;
  if (RunsChain() && InBatchFile(in) && in.batches.back().chain == ChainFile::kNone) {
    if (in.batches.size() > 1) {
      in.batches.pop_back();
      return;
    }
    const BatchFile before = in.batches.back();
    RunSimpleCommand(in, "zplx", false, false);
    // Where no zplx could be found (the message is written), the file ends all the same.
    const bool replaced = in.batches.size() != 1 || in.batches.back().hostPath != before.hostPath ||
                          in.batches.back().offset != before.offset;
    if (!replaced) in.batches.pop_back();
    return;
  }
  in.exitRequested = true;
  std::string number = Trim(args);
  bool numeric = !number.empty() && number.size() <= 5 &&
                 number.find_first_not_of("0123456789") == std::string::npos;
  in.exitCode = numeric ? std::atoi(number.c_str()) : in.errorLevel;
}

static void GotoCommand(Interpreter& in, const std::string& args) {
  if (!InBatchFile(in)) return;  // at the prompt there is nowhere to go
  if (!FindLabel(in.batches.back(), Trim(args))) {
    Fail(in, "Label not found");
    in.batches.pop_back();
  }
}

static void RunCommand(Interpreter& in, std::string text, bool inChild, bool call);
static void RunBatchesAbove(Interpreter& in, size_t depth);

// Takes the "@"s (and blanks) off the front of a command: true when there was one, and the
// command is then not echoed.
static bool StripAt(std::string& text) {
  std::string s = TrimLeft(text);
  if (s.empty() || s[0] != '@') return false;
  while (!s.empty() && s[0] == '@') s = TrimLeft(s.substr(1));
  text = s;
  return true;
}

// "typed" followed by a line in double quotes, as the shell writes the command a person
// typed at its prompt into tmp.bat: the line (escapes decoded) runs as at the prompt, with
// no % expansion, nothing reaching the chain's own files, and questions asked.
static void TypedCommand(Interpreter& in, const std::string& args) {
  std::string line = UnquotedName(Trim(args));
  bool was = in.typed;
  in.typed = true;
  RunLine(in, line);
  in.typed = was;
}

// "failpause", after the program of a button in tmp.bat: when it failed, its messages stay on
// the screen until a key is pressed; otherwise the shell comes back at once.
static void FailPauseCommand(Interpreter& in) {
  if (!in.lineBeforeFailed) return;
  Out("Press any key to return to ZORPLEX . . .");
  ReadKey();
  Out("\n");
}

// Runs the command of a FOR once for each member of its set, echoed when echo is on. A
// called batch file runs to its end before the next member; a batch file named without
// CALL, a GOTO or EXIT ends the loop, as control has gone elsewhere.
static void ForCommand(Interpreter& in, const std::string& args) {
  ForLoop loop;
  std::string error;
  if (!ParseForLoop(args, loop, error)) return Fail(in, error);
  for (std::string command : ForCommands(loop)) {
    if (gInterrupted || in.exitRequested) return;
    bool quiet = StripAt(command);
    if (in.echoOn && !quiet) Out("\n" + Prompt() + command + "\n");
    size_t depth = in.batches.size();
    uint64_t offset = depth > 0 ? in.batches.back().offset : 0;
    std::string running = depth > 0 ? in.batches.back().hostPath : "";
    bool isCall = EqualsIgnoreCase(FirstWord(command).word, "CALL");
    // Host programs run as children even in a pipeline child, so the loop goes on.
    RunCommand(in, command, false, false);
    if (isCall && in.batches.size() > depth) RunBatchesAbove(in, depth);
    bool moved = in.batches.size() != depth ||
                 (depth > 0 &&
                  (in.batches.back().offset != offset || in.batches.back().hostPath != running));
    if (moved) return;
  }
}

// Runs a command whose pipes and redirections have been dealt with. In a pipeline child
// (inChild) a host program replaces the process.
static void RunSimpleCommand(Interpreter& in, const std::string& text, bool inChild, bool call) {
  CommandWord cw = FirstWord(text);
  if (cw.word.empty() && !cw.quoted) return;
  std::string rest = text.substr(cw.end);
  size_t wordStart = text.find_first_not_of(" \t");
  std::string name = UpperCase(cw.word);

  if (!cw.quoted) {
    if (cw.word.size() == 2 && IsLetter(cw.word[0]) && cw.word[1] == ':' && Trim(rest).empty())
      return ChangeDriveCommand(in, cw.word[0]);
    // Words run together with their argument, as DOS allows: echo. cd.. cd\ chdir..
    if (name.size() > 4 && name.compare(0, 4, "ECHO") == 0 && (name[4] == '.' || name[4] == ':')) {
      Out(text.substr(wordStart + 5) + "\n");
      return;
    }
    for (const char* cd : {"CD", "CHDIR"}) {
      size_t n = std::strlen(cd);
      if (name.size() > n && name.compare(0, n, cd) == 0 &&
          (name[n] == '.' || name[n] == '\\' || name[n] == '/'))
        return ChangeDirCommand(in, text.substr(wordStart + n));
    }
    if (name == "REM") return;
    if (name == "ECHO") return EchoCommand(in, rest);
    if (name == "CLS") return ClearScreen();
    if (name == "PAUSE") return PauseCommand();
    if (name == "CD" || name == "CHDIR") return ChangeDirCommand(in, rest);
    if (name == "SET") return SetCommand(in, rest);
    if (name == "TYPE") return TypeCommand(in, rest);
    if (name == "DIR") return DirCommand(in, rest);
    if (name == "EXIT") return ExitCommand(in, rest);
    if (name == "GOTO") return GotoCommand(in, rest);
    if (name == "SHIFT") {
      if (InBatchFile(in)) ++in.batches.back().shift;
      return;
    }
    if (name == "TYPED" && InBatchFile(in)) return TypedCommand(in, rest);
    if (name == "FAILPAUSE" && InBatchFile(in)) return FailPauseCommand(in);
    if (name == "MD" || name == "MKDIR") return MakeDirCommand(in, rest);
    if (name == "RD" || name == "RMDIR") return RemoveDirCommand(in, rest);
    if (name == "COPY") return CopyCommand(in, rest);
    if (name == "DEL" || name == "ERASE") return DeleteCommand(in, rest);
    if (name == "REN" || name == "RENAME") return RenameCommand(in, rest);
    if (name == "MOVE") return MoveCommand(in, rest);
    if (name == "PATH") return PathCommand(in, rest);
    if (name.compare(0, 5, "PATH=") == 0) return PathCommand(in, text.substr(wordStart + 4));
    if (name == "PROMPT") return PromptCommand(in, rest);
    if (name.compare(0, 7, "PROMPT=") == 0) return PromptCommand(in, text.substr(wordStart + 6));
    if (name == "VER") return VerCommand(in, rest);
    if (name == "VOL") return VolCommand(in, rest);
    if (name == "DATE") return DateCommand(in, rest);
    if (name == "TIME") return TimeCommand(in, rest);
    if (name == "FOR") return ForCommand(in, rest);
    if (name == "CHOICE") return ChoiceCommand(in, rest);
  }

  std::vector<std::string> argv = {cw.word};
  for (auto& a : SplitProgramArgs(rest)) argv.push_back(a);
  std::string commandLine = text.substr(wordStart);
  ChainTarget target;
  ChainStep step = ChainCommand(in, cw.word, cw.quoted, target);
  if (step == ChainStep::kEnd) return;
  if (step == ChainStep::kRun && target.file != ChainFile::kNone) {
    BatchFile batch;
    batch.hostPath = target.hostPath;
    batch.chain = target.file;
    batch.inMemory = target.inMemory;
    batch.text = std::move(target.text);
    return StartBatch(in, std::move(batch), cw.word, rest, call);
  }
  if (step == ChainStep::kRun) {
    bool goOn = true;
    in.errorLevel = RunShell(target.hostPath, argv, commandLine, goOn);
    in.lastFailed = in.errorLevel != 0;
    if (!goOn) in.batches.clear();
    return;
  }
  FoundCommand found;
  if (!FindCommand(cw.word, found, ReservedFiles(in))) return Fail(in, "Bad command or file name");
  if (found.isBatch) {
    BatchFile batch;
    batch.hostPath = AbsolutePath(found.hostPath);
    std::string refused = AdmitBatch(batch);
    if (!refused.empty()) return FailOnStandardError(in, refused);
    return StartBatch(in, std::move(batch), cw.word, rest, call);
  }
  if (inChild) ExecHostProgram(found.hostPath, argv, commandLine);
  in.errorLevel = RunHostProgram(found.hostPath, argv, commandLine, in.lastFailed);
}

// "call" and "if" lead to the command after them. They are taken off in a loop rather than by
// recursion, so that a line may chain any number of them.
static void RunCommand(Interpreter& in, std::string text, bool inChild, bool call) {
  for (;;) {
    CommandWord cw = FirstWord(text);
    std::string name = cw.quoted ? "" : UpperCase(cw.word);
    if (name == "CALL") {
      text.erase(0, cw.end);
      call = true;
      continue;
    }
    if (name != "IF") break;
    bool holds = false;
    std::string command;
    if (!EvaluateIf(in, text.substr(cw.end), holds, command)) return Fail(in, "Syntax error");
    if (!holds) return;
    text = command;
  }
  RunSimpleCommand(in, text, inChild, call);
}

// Each command of a pipeline runs in its own process, the output of one the input of the
// next; ERRORLEVEL becomes the status of the last.
static void RunPipeline(Interpreter& in, const std::vector<Segment>& segments) {
  std::vector<pid_t> pids;
  int previousRead = -1;
  for (size_t k = 0; k < segments.size(); ++k) {
    int fds[2] = {-1, -1};
    if (k + 1 < segments.size() && pipe2(fds, O_CLOEXEC) != 0) {
      Err(std::string("Cannot make a pipe: ") + strerror(errno) + "\n");
      break;
    }
    pid_t pid = fork();
    if (pid == 0) {
      DefaultInterruptHandling();
      if (previousRead >= 0) dup2(previousRead, 0);
      if (fds[1] >= 0) dup2(fds[1], 1);
      SavedStdio saved;
      if (!RedirectStdio(segments[k], saved)) _exit(1);
      // The child runs only this command, not the rest of the parent's batch files, and is no
      // part of the chain.
      in.batches.clear();
      LeaveChain();
      RunCommand(in, segments[k].text, true, false);
      RunBatches(in);
      _exit(ExitStatus(in));
    }
    if (previousRead >= 0) close(previousRead);
    if (fds[1] >= 0) close(fds[1]);
    previousRead = fds[0];
    if (pid < 0) {
      Err(std::string("Cannot start a program: ") + strerror(errno) + "\n");
      break;
    }
    pids.push_back(pid);
  }
  if (previousRead >= 0) close(previousRead);
  int status = 0;
  for (pid_t pid : pids) status = WaitChild(pid);
  in.errorLevel = status;
  in.lastFailed = status != 0;
}

void RunLine(Interpreter& in, const std::string& line) {
  in.lineBeforeFailed = in.lastFailed;
  in.lastFailed = false;
  if (line.size() > kMaxLineLength) return Fail(in, "Line too long");
  std::string s = TrimLeft(line);
  StripAt(s);  // at the prompt and in zcmd /c too, "@" only keeps the command from being echoed
  if (s.empty() || s[0] == ':') return;
  CommandWord first = FirstWord(s);
  if (!first.quoted && UpperCase(first.word) == "REM") return;
  std::vector<Segment> segments;
  if (!ParsePipeline(s, segments)) return Fail(in, "Syntax error");
  if (segments.size() > 1) return RunPipeline(in, segments);
  SavedStdio saved;
  if (!RedirectStdio(segments[0], saved)) {
    in.lastFailed = true;
    return;
  }
  RunCommand(in, segments[0].text, false, false);
  RestoreStdio(saved);
}

static void RunBatchLine(Interpreter& in, const std::string& line) {
  std::string s = TrimLeft(line);
  if (s.empty() || s[0] == ':') return;
  bool quiet = false;
  while (!s.empty() && s[0] == '@') {
    quiet = true;
    s = TrimLeft(s.substr(1));
  }
  const BatchFile& batch = in.batches.back();
  std::string expanded = ExpandBatchLine(s, batch.params, batch.shift);
  if (in.echoOn && !quiet && !Trim(expanded).empty()) Out("\n" + Prompt() + expanded + "\n");
  RunLine(in, expanded);
}

// Runs batch files until no more than depth are left (the ones below belong to whoever
// asked), Ctrl+C ends them all, or exit.
static void RunBatchesAbove(Interpreter& in, size_t depth) {
  while (in.batches.size() > depth && !in.exitRequested) {
    std::string line;
    BatchRead r = ReadBatchLine(in.batches.back(), line);
    if (r == BatchRead::kMissing) {
      Out("Batch file missing\n");
      in.batches.clear();
      break;
    }
    if (r == BatchRead::kNotOurs) {
      Err(in.batches.back().hostPath + " is not a plain file of your own; the chain ends here.\n");
      in.batches.clear();
      break;
    }
    if (r == BatchRead::kEnd) {
      in.batches.pop_back();
      continue;
    }
    if (gInterrupted) {
      bool terminate = AskTerminateBatch();
      gInterrupted = 0;  // a Ctrl+C at the question itself is answered by it too
      if (terminate) {
        in.terminated = true;
        in.batches.clear();
        break;
      }
    }
    RunBatchLine(in, line);
  }
}

void RunBatches(Interpreter& in) {
  if (!in.batches.empty()) {
    RunBatchesAbove(in, 0);
    in.echoOn = true;  // back at the prompt echo is on again, as in DOS
  }
  EndChainTakenByHand();
}

int RunCommandLine(const std::string& line) {
  Interpreter in;
  RunLine(in, line);
  RunBatches(in);
  return ExitStatus(in);
}

int RunInteractive() {
  Interpreter in;
  for (;;) {
    gInterrupted = 0;
    if (in.echoOn) Out(Prompt());
    std::string line;
    LineStatus status = ReadLine(line);
    if (status == LineStatus::kEnd) {
      if (in.echoOn) Out("\n");
      break;
    }
    if (status == LineStatus::kInterrupted) {
      Out("\n");
      continue;
    }
    RunLine(in, line);
    RunBatches(in);
    if (in.exitRequested) break;
    if (in.echoOn && !Trim(line).empty()) Out("\n");
  }
  return ExitStatus(in);
}

}  // namespace zcmd
