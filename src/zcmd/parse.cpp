/*
 * Takes command text apart on plain strings; the environment, which LookupVariable reads, is the
 * only outside state. ExpandBatchLine replaces % marks without regard to quotes or operators, so a
 * value holding "|" or ">" counts as syntax if the result goes to ParsePipeline. ParsePipeline
 * keeps quotes in a segment's text, which lets FirstWord still see a quoted command word there.
 * TailAsWritten combines FirstWord and SplitProgramArgs to check a written line against separate
 * arguments.
 */
#include "zcmd/parse.h"

#include <cstdlib>
#include <cstring>

#include "platform/dos_case.h"
#include "platform/dos_words.h"

extern char** environ;

namespace zcmd {

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

bool EndsWithIgnoreCase(const std::string& s, const char* end) {
  size_t n = std::strlen(end);
  return s.size() >= n && EqualsIgnoreCase(s.substr(s.size() - n), end);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimLeft(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string TrimRight(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

std::string UnquotedName(const std::string& s) {
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return s;
  std::string inner = s.substr(1, s.size() - 2);
  std::string out;
  size_t i = 0;
  while (i < inner.size())
    if (!DecodeEscape(inner, i, out)) out.push_back(inner[i++]);
  return out;
}

std::vector<std::string> SplitProgramArgs(const std::string& tail) {
  return SplitCommandWords(tail, false, " \t");
}
std::vector<std::string> SplitBatchParams(const std::string& tail) {
  return SplitCommandWords(tail, true, " \t,;=");
}

std::string LookupVariable(const std::string& name) {
  if (name.empty()) return {};
  if (const char* v = getenv(UpperCase(name).c_str())) return v;
  if (const char* v = getenv(name.c_str())) return v;
  // getenv matches case exactly, so a name stored as "Path" and asked for as "PATH" is found only
  // by this scan; the first match wins.
  for (char** e = environ; e && *e; ++e) {
    const char* eq = strchr(*e, '=');
    if (!eq) continue;
    if (EqualsIgnoreCase(std::string(*e, static_cast<size_t>(eq - *e)), name)) return eq + 1;
  }
  return {};
}

std::string ExpandBatchLine(const std::string& line, const std::vector<std::string>& params,
                            size_t shift) {
  std::string out;
  size_t i = 0;
  while (i < line.size() && out.size() <= kMaxLineLength) {
    char c = line[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lone % at the end is dropped
    char next = line[i + 1];
    if (next == '%') {
      out.push_back('%');
      i += 2;
    } else if (next >= '0' && next <= '9') {
      // With shift 1, %2 is params[3]; an index past the end expands to nothing.
      size_t index = shift + static_cast<size_t>(next - '0');
      if (index < params.size()) out += params[index];
      i += 2;
    } else {
      size_t close = line.find('%', i + 1);
      if (close == std::string::npos) {
        // Only the % goes; the text after it is copied as it stands.
        ++i;
      } else {
        out += LookupVariable(line.substr(i + 1, close - i - 1));
        i = close + 1;
      }
    }
  }
  // One parameter or value can overshoot the limit by any amount; the cut leaves exactly one
  // character too many, which still shows as too long.
  if (out.size() > kMaxLineLength) out.resize(kMaxLineLength + 1);
  return out;
}

static bool IsOperator(char c) { return c == '<' || c == '>' || c == '|'; }

bool ParsePipeline(const std::string& line, std::vector<Segment>& segments) {
  segments.clear();
  Segment seg;
  bool quoted = false;
  bool inPipe = false;
  // As in DOS, taking a redirection out leaves the blanks around it: "echo hi > x" writes
  // "hi ". The commands of a pipe lose their blanks at the "|".
  auto finish = [&]() {
    seg.text = inPipe ? Trim(seg.text) : TrimLeft(seg.text);
    if (seg.text.empty()) return false;
    segments.push_back(seg);
    seg = Segment();
    return true;
  };
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      seg.text.push_back(c);
      ++i;
      continue;
    }
    if (quoted || !IsOperator(c)) {
      seg.text.push_back(c);
      ++i;
      continue;
    }
    if (c == '|') {
      // Set before finish, so the command left of the first "|" is trimmed on both sides too; it
      // stays set for the last command.
      inPipe = true;
      if (!finish()) return false;
      ++i;
      continue;
    }
    bool input = c == '<';
    bool append = !input && i + 1 < line.size() && line[i + 1] == '>';
    i += append ? 2 : 1;
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::string name;
    bool nameQuoted = false;
    // Inside quotes, blanks and operators belong to the name, and only there are escapes decoded.
    // DecodeEscape moves i itself, hence the continue.
    while (i < line.size() && (nameQuoted || (!IsBlank(line[i]) && !IsOperator(line[i])))) {
      if (line[i] == '"') {
        nameQuoted = !nameQuoted;
      } else if (nameQuoted && DecodeEscape(line, i, name)) {
        continue;
      } else {
        name.push_back(line[i]);
      }
      ++i;
    }
    if (name.empty()) return false;
    if (input) {
      seg.inFile = name;
    } else {
      // A later redirection replaces an earlier one: "a > x >> y" leaves outFile y with append
      // true.
      seg.outFile = name;
      seg.append = append;
    }
  }
  // Fails for a blank line and after a trailing "|", since no text is left.
  return finish();
}

CommandWord FirstWord(const std::string& text) {
  CommandWord cw;
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && text[i] == '"') {
    cw.quoted = true;
    size_t close = text.find('"', i + 1);
    if (close == std::string::npos) close = text.size();
    // The closing quote is added back, so a word that lacks one is still unquoted. For "a b" c in
    // quotes as written, close is 4, the word is a b and end is 5.
    cw.word = UnquotedName(text.substr(i, close - i) + '"');
    cw.end = close < text.size() ? close + 1 : close;
    return cw;
  }
  size_t start = i;
  while (i < text.size() && !IsBlank(text[i])) ++i;
  cw.word = text.substr(start, i - start);
  cw.end = i;
  return cw;
}

bool TailAsWritten(const std::string& commandLine, const std::vector<std::string>& args,
                   std::string& tail) {
  std::string rest = TrimLeft(commandLine.substr(FirstWord(commandLine).end));
  // Compares the split words, not the raw text; on a mismatch tail is left untouched.
  if (SplitProgramArgs(rest) != args) return false;
  tail = rest;
  return true;
}

}  // namespace zcmd
