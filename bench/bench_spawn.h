#pragma once
// Starting the programs a benchmark times, quietly: standard input and output on /dev/null.

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// Starts args[0] with args in dir; the entries of env ("NAME=value") replace the inherited
// ones of the same name. -1 when it cannot be started.
pid_t StartQuietly(const std::string& dir, const std::vector<std::string>& args,
                   const std::vector<std::string>& env);
// Starts it and waits for it: its exit code, or -1 when it could not start or was killed.
int RunQuietly(const std::string& dir, const std::vector<std::string>& args,
               const std::vector<std::string>& env);
// The same, also giving the program's peak resident memory in KiB (ru_maxrss).
int RunMeasured(const std::string& dir, const std::vector<std::string>& args,
                const std::vector<std::string>& env, long& maxRssKib);

}  // namespace bench
