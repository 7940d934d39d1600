#pragma once
// Taking command lines apart as DOS does: words, parameters, % expansion, pipes and
// redirection. Nothing here is ever handed to a host shell.

#include <cstddef>
#include <string>
#include <vector>

namespace zcmd {

bool EqualsIgnoreCase(const std::string& a, const std::string& b);
bool EndsWithIgnoreCase(const std::string& s, const char* end);
bool IsBlank(char c);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
std::string Trim(const std::string& s);

// A name as written on a line: when it is in double quotes, what is between them, escapes
// decoded; otherwise the name as it stands.
std::string UnquotedName(const std::string& s);

// Arguments for a host program: blanks separate, double quotes group and are removed.
std::vector<std::string> SplitProgramArgs(const std::string& tail);
// Batch file parameters: blanks, tabs, commas, semicolons and "=" separate, as in DOS, and
// any run of them counts as one; double quotes group (DOS does not: here a name with blanks
// stays one parameter) and stay in the parameter, so that if "%1"=="" works.
std::vector<std::string> SplitBatchParams(const std::string& tail);

// The value of an environment variable for %NAME%: the upper-case name first (DOS keeps
// names in upper case), then the name as written, then any case; empty when unset.
std::string LookupVariable(const std::string& name);

// The longest command line: a longer one is refused rather than cut, so that what runs is
// never part of what was written.
constexpr size_t kMaxLineLength = 65536;

// Expands a batch line: %0..%9 are params[shift + digit], %% is %, %NAME% the variable; a
// lone % without a closing one is dropped. Expansion stops one character past
// kMaxLineLength, so a line that grows too long is seen to be too long.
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
// quote runs to the closing quote and loses its quotes. end is the index just after it. A
// quoted word is always a program or batch file name, never one of the internal commands.
struct CommandWord {
  std::string word;
  size_t end = 0;
  bool quoted = false;
};
CommandWord FirstWord(const std::string& text);

// A program's arguments as they were written: commandLine is the whole line that started it
// (its own name first). True, with tail set to what follows the name, when splitting that
// tail gives exactly args; false when commandLine belongs to some other start.
bool TailAsWritten(const std::string& commandLine, const std::vector<std::string>& args,
                   std::string& tail);

}  // namespace zcmd
