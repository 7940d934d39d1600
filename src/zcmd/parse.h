#pragma once
// Taking command lines apart as DOS does: words, parameters, % expansion, pipes and
// redirection. Nothing here is ever handed to a host shell.

#include <cstddef>
#include <string>
#include <vector>

namespace zcmd {

std::string UpperCase(const std::string& s);
bool EqualsIgnoreCase(const std::string& a, const std::string& b);
bool IsBlank(char c);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
std::string Trim(const std::string& s);

// Arguments for a host program: blanks separate, double quotes group and are removed.
std::vector<std::string> SplitProgramArgs(const std::string& tail);
// Batch file parameters: blanks separate, double quotes group and stay in the parameter
// (so that if "%1"=="" works).
std::vector<std::string> SplitBatchParams(const std::string& tail);

// The value of an environment variable for %NAME%: the upper-case name first (DOS keeps
// names in upper case), then the name as written, then any case; empty when unset.
std::string LookupVariable(const std::string& name);

// Expands a batch line: %0..%9 are params[shift + digit], %% is %, %NAME% the variable; a
// lone % without a closing one is dropped.
std::string ExpandBatchLine(const std::string& line, const std::vector<std::string>& params,
                            size_t shift);

// One command of a pipeline with its redirections taken out.
struct Segment {
  std::string text;
  std::string inFile;   // < name
  std::string outFile;  // > name or >> name
  bool append = false;
};
// Splits a command line at | and takes out < > >> with their file names (quotes group
// outside of them). False on a syntax error: an empty command in a pipe or a missing name.
bool ParsePipeline(const std::string& line, std::vector<Segment>& segments);

// The command word: leading blanks skipped, up to a blank; a word that starts with a double
// quote runs to the closing quote and loses its quotes. end is the index just after it.
struct CommandWord {
  std::string word;
  size_t end = 0;
};
CommandWord FirstWord(const std::string& text);

}  // namespace zcmd
