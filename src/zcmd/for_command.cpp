/*
 * Splits the text after FOR into a variable, a set and a command, then builds the command lines
 * the loop stands for. ParseForLoop fills the ForLoop that ForCommands reads; nothing is run here.
 * As the whole list is built in one go, files that its commands make later do not join the loop.
 */
#include "zcmd/for_command.h"

#include "zcmd/arguments.h"
#include "zcmd/parse.h"

namespace zcmd {

// The word at i (up to a blank or "("), i moved past it and the blanks after it.
static std::string NextWord(const std::string& s, size_t& i) {
  size_t start = i;
  while (i < s.size() && !IsBlank(s[i]) && s[i] != '(') ++i;
  std::string word = s.substr(start, i - start);
  while (i < s.size() && IsBlank(s[i])) ++i;
  return word;
}

static bool IsSetSeparator(char c) { return IsBlank(c) || c == ',' || c == ';' || c == '='; }

bool ParseForLoop(const std::string& args, ForLoop& loop, std::string& error) {
  // The general message is set first, so a plain return false carries it; only a nested FOR
  // replaces it.
  error = "Syntax error";
  std::string s = TrimLeft(args);
  size_t i = 0;
  std::string var = NextWord(s, i);
  // Case counts for the variable: with %f, a %F in the command stays as it is.
  if (var.size() != 2 || var[0] != '%' || var[1] == '%') return false;
  loop.variable = var[1];
  if (!EqualsIgnoreCase(NextWord(s, i), "IN") || i >= s.size() || s[i] != '(') return false;
  size_t close = ++i;
  bool quoted = false;
  // A ")" inside quotes does not end the set.
  while (close < s.size() && (quoted || s[close] != ')')) {
    if (s[close] == '"') quoted = !quoted;
    ++close;
  }
  if (close >= s.size()) return false;
  std::string set = s.substr(i, close - i);
  loop.set.clear();
  for (size_t k = 0; k < set.size();) {
    while (k < set.size() && IsSetSeparator(set[k])) ++k;
    if (k >= set.size()) break;
    size_t start = k;
    bool q = false;
    // Quotes group and are kept: "a b",c gives the members "a b", still quoted, and c.
    while (k < set.size() && (q || !IsSetSeparator(set[k]))) {
      if (set[k] == '"') q = !q;
      ++k;
    }
    loop.set.push_back(set.substr(start, k - start));
  }
  i = close + 1;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (!EqualsIgnoreCase(NextWord(s, i), "DO")) return false;
  loop.command = s.substr(i);
  if (Trim(loop.command).empty()) return false;
  if (EqualsIgnoreCase(FirstWord(loop.command).word, "FOR")) {
    error = "FOR cannot be nested";
    return false;
  }
  return true;
}

static std::string Substitute(const ForLoop& loop, const std::string& member) {
  std::string out;
  const std::string& c = loop.command;
  for (size_t i = 0; i < c.size(); ++i) {
    // With variable f and member a.txt, copy %f %f.bak becomes copy a.txt a.txt.bak. Inserted text
    // is not scanned again.
    if (c[i] == '%' && i + 1 < c.size() && c[i + 1] == loop.variable) {
      out += member;
      ++i;
    } else {
      out.push_back(c[i]);
    }
  }
  return out;
}

std::vector<std::string> ForCommands(const ForLoop& loop) {
  std::vector<std::string> commands;
  for (const std::string& member : loop.set) {
    // Quotes are dropped only for the wildcard test and the search.
    std::string name;
    for (char c : member)
      if (c != '"') name.push_back(c);
    if (!HasWildcards(name)) {
      commands.push_back(Substitute(loop, member));
      continue;
    }
    for (const std::string& file : MatchingFiles(name)) {
      bool blank = file.find_first_of(" \t") != std::string::npos;
      commands.push_back(Substitute(loop, blank ? "\"" + file + "\"" : file));
    }
  }
  return commands;
}

}  // namespace zcmd
