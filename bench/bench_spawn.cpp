/*
 * Launches a program with its standard streams on /dev/null and, in the two Run functions, waits
 * for it. Both go through StartQuietly, which builds the argument and environment arrays and
 * spawns the child from inside the requested folder. RunMeasured differs from RunQuietly in
 * reaping with wait4, which also reports that one child's resource usage.
 */
#include "bench_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

extern char** environ;

namespace bench {

pid_t StartQuietly(const std::string& dir, const std::vector<std::string>& args,
                   const std::vector<std::string>& env) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // The name keeps its '=', so "PATH=/bin" in env displaces the inherited PATH but not PATHEXT.
    std::string name = entry.substr(0, entry.find('=') + 1);
    bool overridden = false;
    for (const auto& g : env) overridden |= g.rfind(name, 0) == 0;
    if (!overridden) envStore.push_back(entry);
  }
  envStore.insert(envStore.end(), env.begin(), env.end());
  // Pointers are taken only once envStore is complete, because a growing vector may move its
  // strings.
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  // The child inherits the working directory, so this whole process moves to dir for the spawn and
  // then back; a relative args[0] resolves inside dir.
  const std::string cwd = std::filesystem::current_path().string();
  if (chdir(dir.c_str()) != 0) return -1;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (chdir(cwd.c_str()) != 0) return -1;
  return rc == 0 ? pid : -1;
}

int RunQuietly(const std::string& dir, const std::vector<std::string>& args,
               const std::vector<std::string>& env) {
  const pid_t pid = StartQuietly(dir, args, env);
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunMeasured(const std::string& dir, const std::vector<std::string>& args,
                const std::vector<std::string>& env, long& maxRssKib) {
  maxRssKib = 0;
  const pid_t pid = StartQuietly(dir, args, env);
  if (pid < 0) return -1;
  int status = 0;
  struct rusage usage = {};
  wait4(pid, &status, 0, &usage);
  maxRssKib = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bench
