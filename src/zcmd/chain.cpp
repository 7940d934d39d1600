#include "zcmd/chain.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "zcmd/console.h"
#include "zcmd/interpreter.h"
#include "zcmd/parse.h"

namespace zcmd {

namespace {

struct ChainName {
  ChainFile file;
  const char* name;
};
const ChainName kChainNames[] = {{ChainFile::kZorplex, "zorplex"},
                                 {ChainFile::kZplx, "zplx"},
                                 {ChainFile::kGo, "go"},
                                 {ChainFile::kTmp, "tmp"}};

// "go" or "go.bat" in any case names go.bat; a name with a folder in it is no step.
ChainFile Named(const std::string& word) {
  if (word.find_first_of("\\/:") != std::string::npos) return ChainFile::kNone;
  for (const ChainName& c : kChainNames)
    if (EqualsIgnoreCase(word, c.name) || EqualsIgnoreCase(word, std::string(c.name) + ".bat"))
      return c.file;
  return ChainFile::kNone;
}

// The step of the chain that leads to each of its batch files: zorplex.bat is started by the
// launcher's command line, zplx.bat ends every batch file, go.bat follows the shell in
// zplx.bat and tmp.bat is what go.bat names. A line typed at the shell's prompt leads to none.
bool MayReach(const Interpreter& in, ChainFile target) {
  if (in.typed) return false;
  bool inBatch = !in.batches.empty();
  ChainFile from = inBatch ? in.batches.back().chain : ChainFile::kNone;
  switch (target) {
    case ChainFile::kZorplex:
      return !inBatch;
    case ChainFile::kZplx:
      return inBatch;
    case ChainFile::kGo:
      return from == ChainFile::kZplx;
    case ChainFile::kTmp:
      return from == ChainFile::kGo;
    case ChainFile::kNone:
      break;
  }
  return false;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The entries of the chain's folder that are the chain's batch file of that kind: its name
// with ".bat", in any case, the lower-case spelling first.
std::vector<std::string> ChainEntries(const std::string& folder, ChainFile file) {
  std::string wanted;
  for (const ChainName& c : kChainNames)
    if (c.file == file) wanted = std::string(c.name) + ".bat";
  std::vector<std::string> entries;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return entries;
  while (dirent* e = readdir(dir)) {
    if (!EqualsIgnoreCase(e->d_name, wanted)) continue;
    if (wanted == e->d_name)
      entries.insert(entries.begin(), e->d_name);
    else
      entries.push_back(e->d_name);
  }
  closedir(dir);
  return entries;
}

std::string OwnFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string exe(buf, static_cast<size_t>(n));
  size_t slash = exe.find_last_of('/');
  return slash == 0 ? "/" : exe.substr(0, slash);
}

void EndChain(Interpreter& in, const std::string& message) {
  if (!message.empty()) Err(message + "\n");
  in.batches.clear();
}

}  // namespace

std::string ChainFolder() {
  const char* folder = getenv("ZORPLEX_CHAIN_FOLDER");
  return folder != nullptr && folder[0] == '/' ? folder : "";
}

ChainFile ChainFileOf(const std::string& hostPath) {
  std::string folder = ChainFolder();
  if (folder.empty()) return ChainFile::kNone;
  size_t slash = hostPath.find_last_of('/');
  std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
  ChainFile file = Named(name);
  if (file == ChainFile::kNone || !IsBatchName(name) || !SameFile(dir, folder))
    return ChainFile::kNone;
  return file;
}

ChainStep ChainCommand(Interpreter& in, const std::string& word, bool quoted, FoundCommand& found) {
  std::string folder = ChainFolder();
  if (folder.empty()) return ChainStep::kNone;
  ChainFile from = in.batches.empty() ? ChainFile::kNone : in.batches.back().chain;
  bool loopFile = from == ChainFile::kZplx || from == ChainFile::kZorplex;
  if (!in.typed && loopFile && !quoted && EqualsIgnoreCase(word, "zorplex1")) {
    found.hostPath = OwnFolder() + "/zorplex1";
    found.isBatch = false;
    return ChainStep::kRun;
  }
  ChainFile target = Named(word);
  if (target == ChainFile::kNone || !MayReach(in, target)) return ChainStep::kNone;
  // Away from the chain's folder (a batch file that did not change back) the shell would
  // start among someone else's files; the name is then an ordinary one.
  if (!SameFile(".", folder)) return ChainStep::kNone;
  std::vector<std::string> entries = ChainEntries(folder, target);
  if (entries.empty()) {
    // No go.bat yet: no request was ever handed over, so the chain ends with the status of
    // the run before.
    if (target == ChainFile::kGo) {
      EndChain(in, "");
      return ChainStep::kEnd;
    }
    return ChainStep::kNone;
  }
  found.hostPath = folder + "/" + entries[0];
  found.isBatch = true;
  return ChainStep::kRun;
}

std::vector<std::pair<dev_t, ino_t>> ReservedFiles(const Interpreter& in) {
  std::vector<std::pair<dev_t, ino_t>> reserved;
  std::string folder = ChainFolder();
  if (folder.empty()) return reserved;
  // One pass over the folder for all of the chain's names: this runs at every program lookup.
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return reserved;
  while (dirent* e = readdir(dir)) {
    for (const ChainName& c : kChainNames) {
      if (!EqualsIgnoreCase(e->d_name, std::string(c.name) + ".bat") || MayReach(in, c.file))
        continue;
      struct stat st;
      if (stat((folder + "/" + e->d_name).c_str(), &st) == 0)
        reserved.push_back({st.st_dev, st.st_ino});
    }
  }
  closedir(dir);
  return reserved;
}

int RunShell(const std::string& hostPath, const std::vector<std::string>& argv,
             const std::string& commandLine, bool& goOn) {
  goOn = false;
  // The child tells through a pipe closed by a successful exec whether the shell started.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    Err(std::string("Cannot start the shell: ") + strerror(errno) + "\n");
    return 255;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    Err(std::string("Cannot start the shell: ") + strerror(errno) + "\n");
    return 255;
  }
  if (pid == 0) {
    close(fds[0]);
    setenv("CMDLINE", commandLine.c_str(), 1);
    setenv("ZCMD_PID", std::to_string(getppid()).c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(hostPath.c_str(), args.data());
    int error = errno;
    ssize_t written = write(fds[1], &error, sizeof error);
    (void)written;
    _exit(126);
  }
  close(fds[1]);
  int error = 0;
  ssize_t n;
  do n = read(fds[0], &error, sizeof error);
  while (n < 0 && errno == EINTR);
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) break;
  if (n == static_cast<ssize_t>(sizeof error)) {
    Err("Cannot start the shell " + hostPath + ": " + strerror(error) + "; the chain ends here.\n");
    return 127;
  }
  // A shell that was killed may not have emptied go.bat: going on could repeat the request.
  if (WIFSIGNALED(status)) {
    Err("The shell was ended by signal " + std::to_string(WTERMSIG(status)) +
        "; the chain ends here.\n");
    return 128 + WTERMSIG(status);
  }
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
  // 126 and 127 are the system's "cannot run" (a missing library, say): the shell never ran.
  if (code == 126 || code == 127) {
    Err("The shell " + hostPath + " could not run (exit status " + std::to_string(code) +
        "); the chain ends here.\n");
    return code;
  }
  goOn = true;
  return code;
}

}  // namespace zcmd
