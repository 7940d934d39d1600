// zorplex: what a person types. Goes to the data folder, puts our programs on PATH, names
// the command interpreter in COMSPEC and runs the batch chain through it.

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/menu_terminal.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/dos_data_folder.h"
#include "platform/dos_folder_lock.h"
#include "platform/shell_window.h"

namespace {

bool IsSet(const char* name) {
  const char* v = getenv(name);
  return v != nullptr && *v != '\0';
}

// Started from the desktop menu, in a terminal that closes when this program ends.
bool fromMenu = false;

// A message that ends the start; from the menu it stays until a key.
void Fail(const std::string& message) {
  std::fprintf(stderr, "zorplex: %s\n", message.c_str());
  if (fromMenu) WaitForKeyBeforeClosing();
}

std::string DefaultDataFolder() {
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/zorplex";
  std::string home;
  if (const char* h = getenv("HOME"); h != nullptr && *h != '\0')
    home = h;
  else if (const passwd* pw = getpwuid(getuid()); pw != nullptr)
    home = pw->pw_dir;
  return home + "/.local/share/zorplex";
}

// The display variables as set, for the message when none of them opens.
std::string DisplayNames() {
  std::string names;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (!IsSet(name)) continue;
    if (!names.empty()) names += ", ";
    names += std::string(name) + "=" + getenv(name);
  }
  return names;
}

// mkdir -p; true when the folder exists afterwards. The folders above it are made as mkdir -p
// makes them; the folder itself, when made now, is the user's alone whatever the umask.
bool MakeFolders(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  if (mkdir(path.c_str(), 0700) == 0) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const bool mine = fd >= 0 && fchmod(fd, 0700) == 0;
    if (fd >= 0) close(fd);
    return mine;
  }
  if (errno != EEXIST) return false;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string OwnFolder() {
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  std::string exe(buf.data(), static_cast<size_t>(n));
  size_t slash = exe.find_last_of('/');
  return slash == 0 ? "/" : exe.substr(0, slash);
}

// DOS names ignore case, and so does the shell when it looks for its batch files.
bool HasFileIgnoringCase(const std::string& name) {
  DIR* d = opendir(".");
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = readdir(d))
    if (strcasecmp(e->d_name, name.c_str()) == 0) found = true;
  closedir(d);
  return found;
}

// Runs the program and waits for it; -1 when it could not be started. Ctrl+C belongs to the
// program (and the interpreter's question) while it runs, not to us.
// lockFd stays open in the program, its number in ZORPLEX_CHAIN_LOCK: the lock of the folder,
// by which the shell knows the chain it belongs to and which the command interpreter keeps for
// as long as it runs the chain. hostPath, when not empty, tells the interpreter our PATH.
int RunAndWait(const std::string& program, const std::vector<std::string>& args, int lockFd,
               const std::string& hostPath = "") {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    if (lockFd >= 0) {
      fcntl(lockFd, F_SETFD, 0);
      setenv(kChainLockVariable, std::to_string(lockFd).c_str(), 1);
    }
    if (!hostPath.empty()) setenv(kHostPathVariable, hostPath.c_str(), 1);
    execv(program.c_str(), argv.data());
    std::fprintf(stderr, "zorplex: cannot run %s: %s\n", program.c_str(), strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

constexpr const char* kUsage =
    "Usage: zorplex [FOLDER]\n"
    "Opens ZORPLEX, the menu shell of 3-D buttons, in a window, and runs its chain of batch\n"
    "files in this terminal: a program or command started from the shell runs here while the\n"
    "window is closed, and the shell comes back when it ends. Quit ends the chain.\n"
    "\n"
    "FOLDER holds the shell's files: its screens and settings, the icons and the batch files\n"
    "of the chain. It is made when missing, for you alone; one that another user owns or\n"
    "that others may write is refused. Without FOLDER: $XDG_DATA_HOME/zorplex, or\n"
    "~/.local/share/zorplex. The shell (zorplex1) and its command interpreter (zcmd) are run\n"
    "from the folder this program is in. One folder serves one shell at a time: while a\n"
    "shell runs in it, another zorplex on that folder brings that shell's window to the\n"
    "front (on an X display whose window manager can do it) and ends, or says that the\n"
    "folder is in use.\n"
    "\n"
    "Options:\n"
    "  -h, --help       show this text and exit\n"
    "      --version    show the version and exit\n"
    "      --from-menu  how the desktop menu starts it, in a terminal that closes when it\n"
    "                   ends: a message that ends the start waits there for a key\n"
    "\n"
    "Environment:\n"
    "  DISPLAY, WAYLAND_DISPLAY  the X or Wayland display the window opens on\n"
    "  SDL_VIDEODRIVER           x11 or wayland, to choose one of the two\n"
    "  XDG_DATA_HOME, HOME       where the default folder is\n"
    "  ZORPLEX_DOSBOX            the DOSBox that runs DOS programs (else dosbox on PATH)\n"
    "  ZORPLEX_SCRIPT            an input script instead of a window (no display needed)\n"
    "The chain gets PATH with this program's folder first and COMSPEC naming zcmd; zcmd is\n"
    "handed the lock of the folder (ZORPLEX_CHAIN_LOCK), by which the chain knows itself, and\n"
    "told that PATH (ZORPLEX_HOST_PATH). The programs the chain starts get neither.\n";

// What the command line asks for: a folder to run in (or the default), help, the version,
// or nothing it understands.
struct Request {
  enum Kind { Run, Help, Version, Bad } kind = Run;
  std::string folder;
  std::string problem;
  bool fromMenu = false;
};

Request ReadCommandLine(int argc, char** argv) {
  Request r;
  bool optionsEnd = false;
  int folders = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && (arg == "--help" || arg == "-h")) {
      return {Request::Help, {}, {}};
    } else if (!optionsEnd && arg == "--version") {
      return {Request::Version, {}, {}};
    } else if (!optionsEnd && arg == "--from-menu") {
      r.fromMenu = true;
    } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
      // A folder whose name starts with "-" is given after "--" or as ./-name.
      return {Request::Bad, {}, "unknown option " + arg, r.fromMenu};
    } else if (++folders > 1) {
      return {Request::Bad, {}, "more than one folder given", r.fromMenu};
    } else {
      r.folder = arg;
    }
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  Request request = ReadCommandLine(argc, argv);
  fromMenu = request.fromMenu;
  switch (request.kind) {
    case Request::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case Request::Version:
      std::printf("zorplex (ZORPLEX for Linux) %s\n", ZORPLEX_VERSION);
      return 0;
    case Request::Bad:
      Fail(request.problem + " (zorplex --help tells the usage)");
      return 2;
    case Request::Run:
      break;
  }
  // Without a display the chain would start a shell that cannot show itself, run after run.
  if (!IsSet("ZORPLEX_SCRIPT")) {
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
      Fail(
          "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); the shell needs a "
          "graphical session.");
      return 1;
    }
    if (!DisplayCanBeOpened()) {
      Fail("no display could be opened (" + DisplayNames() +
           "); the shell needs a graphical session.");
      return 1;
    }
  }
  std::string folder = request.folder.empty() ? DefaultDataFolder() : request.folder;
  if (!MakeFolders(folder)) {
    Fail("cannot make the folder " + folder + ": " + strerror(errno));
    return 1;
  }
  if (chdir(folder.c_str()) != 0) {
    Fail("cannot go to the folder " + folder + ": " + strerror(errno));
    return 1;
  }
  // One chain per folder: a second one would write its screens over ours and run the middle
  // of our batch files. The lock lasts as long as this process, which waits for the chain.
  std::string here = folder;
  if (char* cwd = getcwd(nullptr, 0)) {
    here = cwd;
    free(cwd);
  }
  // Before anything is written there: a folder that others may write could hold their links
  // and batch files, which the chain would follow and run as this user.
  if (const std::string problem = DataFolderProblem(".", here); !problem.empty()) {
    Fail(problem);
    return 1;
  }
  int lockFd = -1;
  if (LockFolder(".", lockFd) == FolderLock::Busy) {
    // The shell is what the person asked for: its window comes to the front where it is open.
    if (IsSet("DISPLAY") && RaiseShellWindow(".")) {
      std::printf("zorplex: the folder %s is in use: its shell is brought to the front.\n",
                  here.c_str());
      return 0;
    }
    Fail(FolderInUseMessage(here));
    return 1;
  }
  std::string own = OwnFolder();
  if (own.empty()) {
    Fail("cannot tell where this program is installed");
    return 1;
  }
  std::string shell = own + "/zorplex1";
  std::string zcmd = own + "/zcmd";
  for (const auto& program : {shell, zcmd}) {
    if (access(program.c_str(), X_OK) != 0) {
      Fail("missing program " + program);
      return 1;
    }
  }
  const char* oldPath = getenv("PATH");
  std::string path =
      own + ":" + (oldPath != nullptr && *oldPath ? oldPath : "/usr/local/bin:/usr/bin:/bin");
  setenv("PATH", path.c_str(), 1);
  // A plain path, as COMSPEC is in DOS; whoever writes it into a command line quotes it there.
  setenv("COMSPEC", DosPath(zcmd).c_str(), 1);

  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  // The first run makes the loop batch files and shows its message, which waits for a key.
  if (!HasFileIgnoringCase("zplx.bat") || !HasFileIgnoringCase("zorplex.bat")) {
    int status = RunAndWait(shell, {}, lockFd);
    if (status != 0) {
      Fail("the first run of zorplex1 failed (exit status " + std::to_string(status) + ")");
      return 1;
    }
  }
  // The chain's own status: that of its last run, or 128 + the signal that ended zcmd. zcmd
  // keeps this PATH whole however a batch file adds DOS entries to it.
  int status = RunAndWait(zcmd, {"/c", "zorplex.bat"}, lockFd, path);
  if (status < 0) {
    Fail(std::string("cannot run ") + zcmd + ": " + strerror(errno));
    return 1;
  }
  return status;
}
