#include "zcmd/dosbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "zcmd/child_programs.h"
#include "zcmd/console.h"
#include "zcmd/lookup.h"
#include "zcmd/parse.h"

namespace zcmd {

// The command tail DOS gives a program: 127 bytes with the CR that ends it.
constexpr size_t kMaxDosTail = 126;

static std::string BaseName(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

static std::string Folder(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// DOSBox finds a host file by the name a DOS program would use only when that name is already
// a DOS name; others it shows under made-up short names that depend on the folder's listing.
static bool IsDosFileName(const std::string& name) {
  size_t dot = name.find('.');
  if (dot == 0 || dot == std::string::npos || dot > 8 || name.size() - dot - 1 > 3) return false;
  if (!EndsWithIgnoreCase(name, ".com") && !EndsWithIgnoreCase(name, ".exe")) return false;
  for (size_t i = 0; i < dot; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c) && std::strchr("!#$%&'()-@^_`{}~", c) == nullptr) return false;
  }
  return true;
}

// DOSBox runs its -c commands as lines of a batch file: % must be doubled to stay itself.
static std::string DoublePercent(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// What DOSBox's shell would take for a line break, a redirection or a pipe instead of
// passing it on: control characters anywhere, < > | outside double quotes.
static bool TailPassesUnchanged(const std::string& tail) {
  bool quoted = false;
  for (char ch : tail) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c < 32 && c != '\t') || c == 127) return false;
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '<' || c == '>' || c == '|')) return false;
  }
  return true;
}

std::string LevelBatchFile() {
  std::string text = "@ECHO OFF\r\n";
  for (int n = 255; n >= 1; --n)
    text += "IF ERRORLEVEL " + std::to_string(n) + " GOTO L" + std::to_string(n) + "\r\n";
  text += "ECHO 0 >Y:\\LEVEL\r\nGOTO END\r\n";
  for (int n = 255; n >= 1; --n)
    text +=
        ":L" + std::to_string(n) + "\r\nECHO " + std::to_string(n) + " >Y:\\LEVEL\r\nGOTO END\r\n";
  return text + ":END\r\n";
}

bool DosboxCommands(const std::string& fileName, const std::string& tail,
                    const std::string& levelFolder, std::vector<std::string>& commands,
                    std::string& why) {
  if (!IsDosFileName(fileName)) {
    why = "its file name is not a DOS name (up to 8 letters or digits, then .COM or .EXE)";
    return false;
  }
  if (tail.size() > kMaxDosTail || !TailPassesUnchanged(tail)) {
    why = "DOS cannot be given these parameters";
    return false;
  }
  // Output of MOUNT goes to NUL: the program's screen is what the user is to see. The full
  // name C:\NAME.EXT keeps DOSBox from taking a program called DIR.COM for its DIR, and one
  // called @X.COM for an unechoed X.COM.
  // Y: is mounted before the program runs, as MOUNT, a program itself, would set ERRORLEVEL.
  commands = {"mount -u c >nul", "mount c . >nul"};
  if (!levelFolder.empty())
    commands.insert(commands.end(), {"mount -u y >nul", "mount y " + levelFolder + " >nul"});
  commands.push_back("c:");
  commands.push_back("C:\\" + DoublePercent(fileName) + DoublePercent(tail));
  if (!levelFolder.empty()) commands.push_back("call y:\\level.bat");
  commands.push_back("exit");
  return true;
}

static bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

static std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return path;
  std::string full = std::string(cwd) + "/" + path;
  free(cwd);
  return full;
}

std::string FindDosbox() {
  const char* chosen = getenv("ZORPLEX_DOSBOX");
  std::string name = chosen != nullptr && *chosen != '\0' ? chosen : "dosbox";
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? Absolute(name) : "";
  const char* path = getenv("PATH");
  if (!path) return "";
  for (const auto& folder : PathFolders(path)) {
    std::string candidate = folder + "/" + name;
    if (IsExecutableFile(candidate)) return Absolute(candidate);
  }
  return "";
}

// A host path that DOSBox's MOUNT takes as it is, with no quoting, and short: DOSBox aborts on
// a MOUNT of a path of some 250 characters.
static bool PlainHostPath(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.size() > 100) return false;
  for (char c : path)
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("/_.-", c) == nullptr)
      return false;
  return true;
}

// The private folder DOSBox's Y: is, with LEVEL.BAT in it; empty when it cannot be made.
static std::string MakeLevelFolder() {
  const char* tmp = getenv("TMPDIR");
  std::string base = tmp != nullptr && PlainHostPath(tmp) ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string pattern = (base == "/" ? "" : base) + "/zcmd-dos-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  std::string batch = LevelBatchFile();
  int fd = open((pattern + "/LEVEL.BAT").c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool written =
      fd >= 0 && write(fd, batch.data(), batch.size()) == static_cast<ssize_t>(batch.size());
  if (fd >= 0) close(fd);
  if (!written) {
    unlink((pattern + "/LEVEL.BAT").c_str());
    rmdir(pattern.c_str());
    return "";
  }
  return pattern;
}

// The number LEVEL.BAT wrote, or -1.
static int ReadLevel(const std::string& folder) {
  int fd = open((folder + "/LEVEL").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[8] = {};
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0 || !std::isdigit(static_cast<unsigned char>(text[0]))) return -1;
  int level = std::atoi(text);
  return level <= 255 ? level : -1;
}

// Removes the folder and what DOSBox left in it (a program may write to Y: too).
static void RemoveLevelFolder(const std::string& folder) {
  if (folder.empty()) return;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (unlinkat(dirfd(dir), name.c_str(), 0) != 0)
        unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR);
    }
    closedir(dir);
  }
  rmdir(folder.c_str());
}

// The arguments for DOSBox, or false with the message written. levelFolder is made only for a
// program that runs.
static bool PrepareDosbox(const std::string& hostPath, const std::string& name,
                          const std::string& tail, std::string& levelFolder,
                          std::vector<std::string>& argv) {
  std::vector<std::string> commands;
  std::string why;
  if (!DosboxCommands(BaseName(hostPath), tail, "", commands, why)) {
    Err(name + " is a DOS program, but " + why + ".\n");
    return false;
  }
  std::string dosbox = FindDosbox();
  if (dosbox.empty()) {
    Err(name + " is a DOS program; install dosbox to run it.\n");
    return false;
  }
  levelFolder = MakeLevelFolder();
  DosboxCommands(BaseName(hostPath), tail, levelFolder, commands, why);
  argv = {dosbox};
  for (const auto& c : commands) {
    argv.push_back("-c");
    argv.push_back(c);
  }
  return true;
}

// In the child: DOSBox's current folder is the program's, which "mount c ." makes drive C:.
// Starting there also lets DOSBox read a dosbox.conf kept beside the program before the
// user's own, as DOSBox does wherever it is started.
[[noreturn]] static void ExecDosbox(const std::string& hostPath,
                                    const std::vector<std::string>& argv) {
  std::string folder = Folder(hostPath);
  if (chdir(folder.c_str()) != 0) {
    Err("Cannot run DOSBox in " + folder + ": " + strerror(errno) + "\n");
    _exit(126);
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env = ProgramEnvironment(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  execve(argv[0].c_str(), args.data(), envp.data());
  Err("Cannot run " + argv[0] + ": " + strerror(errno) + "\n");
  _exit(126);
}

int RunDosProgram(const std::string& hostPath, const std::string& name, const std::string& tail,
                  bool& failed) {
  failed = true;
  std::vector<std::string> argv;
  std::string levelFolder;
  if (!PrepareDosbox(hostPath, name, tail, levelFolder, argv)) return 1;
  pid_t pid = fork();
  if (pid < 0) {
    Err(std::string("Cannot start a program: ") + strerror(errno) + "\n");
    RemoveLevelFolder(levelFolder);
    return 255;
  }
  if (pid == 0) ExecDosbox(hostPath, argv);
  int status = WaitChild(pid);
  int level = levelFolder.empty() ? -1 : ReadLevel(levelFolder);
  RemoveLevelFolder(levelFolder);
  failed = level < 0 && status != 0;
  return level >= 0 ? level : status;
}

void ExecDosProgram(const std::string& hostPath, const std::string& name, const std::string& tail) {
  bool failed = false;
  _exit(RunDosProgram(hostPath, name, tail, failed));
}

}  // namespace zcmd
