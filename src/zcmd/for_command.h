#pragma once
// FOR %V IN (set) DO command: taking the line apart and the commands it runs. (In a batch
// file the variable is written %%V; the line's expansion has made it %V by now.)

#include <string>
#include <vector>

namespace zcmd {

struct ForLoop {
  char variable = 0;
  std::vector<std::string> set;
  std::string command;
};

// Takes apart what follows the word FOR; false, with DOS's message in error, when the
// line is malformed or the command is another FOR.
bool ParseForLoop(const std::string& args, ForLoop& loop, std::string& error);

// The commands the loop runs, one for each member of the set in order: a member with
// wildcards stands for the files it matches (a name with blanks in quotes), any other for
// itself. Each %V of the command is replaced by the member.
std::vector<std::string> ForCommands(const ForLoop& loop);

}  // namespace zcmd
