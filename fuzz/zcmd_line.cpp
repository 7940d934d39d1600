// zcmd's reading of a batch file, from disk and taken into memory, and of each of its lines: the
// lines are those DOS text holds, % expansion leaves a line without % alone and grows it only by
// what it puts in, a pipeline splits only at operators outside quotes, and the command word and
// the arguments keep every character but the blanks and quotes that separate and group them;
// what CHOICE takes from a line is a set of keys its time-out key belongs to, and a text the
// line holds.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/dos.h"
#include "zcmd/batch.h"
#include "zcmd/choice_command.h"
#include "zcmd/parse.h"

namespace {

using namespace zcmd;

const std::vector<std::string> kParams = {"fuzz.bat", "one", "\"two words\"", "%3", "", "a|b>c"};
const char* const kVariables[][2] = {
    {"PATH", "/nonexistent"}, {"ZF", "value with %1 and | pipe"}, {"Mixed", "x"}};

// The text with the separators outside double quotes taken out, and the quotes too unless
// kept.
std::string Joined(const std::string& text, bool keepQuotes, std::string_view separators) {
  std::string out;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      if (keepQuotes) out += c;
    } else if (quoted || separators.find(c) == std::string_view::npos) {
      out += c;
    }
  }
  return out;
}

std::string Concat(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += w;
  return out;
}

// The pipes of a line: the bars outside double quotes (a redirection's file name groups with
// quotes of its own, which pair up the same way).
size_t PipesOutsideQuotes(const std::string& text) {
  bool quoted = false;
  size_t n = 0;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    n += !quoted && c == '|';
  }
  return n;
}

bool OperatorOutsideQuotes(const std::string& text) {
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '<' || c == '>' || c == '|')) return true;
  }
  return false;
}

void CheckChoice(const std::string& tail) {
  ChoiceRequest request;
  std::string error;
  if (!ParseChoice(tail, request, error)) {
    FUZZ_CHECK(error.rfind("CHOICE: ", 0) == 0 && error.back() == '\n');
    return;
  }
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(!request.keys.empty());
  FUZZ_CHECK(!request.timed || request.keys.find(request.timeoutKey) != std::string::npos);
  FUZZ_CHECK(request.seconds >= 0 && request.seconds <= 99);
  FUZZ_CHECK(tail.find(request.text) != std::string::npos ||
             tail.find("\"" + request.text + "\"") != std::string::npos);
}

void CheckCommand(const std::string& text) {
  const CommandWord cw = FirstWord(text);
  FUZZ_CHECK(cw.end <= text.size());
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) {
    FUZZ_CHECK(cw.word.empty());
    return;
  }
  // A caret in quotes may stand for another byte; text without one is checked character for
  // character, and the grouping by blanks and quotes is checked for any text.
  const bool plain = text.find('^') == std::string::npos;
  if (text[start] == '"') {
    if (plain) FUZZ_CHECK(text.compare(start + 1, cw.word.size(), cw.word) == 0);
    if (plain) FUZZ_CHECK(cw.word.find('"') == std::string::npos);
  } else {
    FUZZ_CHECK(text.substr(start, cw.end - start) == cw.word);
    FUZZ_CHECK(cw.word.find_first_of(" \t") == std::string::npos);
    FUZZ_CHECK(cw.end == text.size() || IsBlank(text[cw.end]));
  }
  const std::string rest = text.substr(cw.end);
  const std::vector<std::string> args = SplitProgramArgs(rest);
  if (plain) {
    for (const std::string& a : args) FUZZ_CHECK(a.find('"') == std::string::npos);
    FUZZ_CHECK(Concat(args) == Joined(rest, false, " \t"));
  }
  FUZZ_CHECK(Concat(SplitBatchParams(rest)) == Joined(rest, true, " \t,;="));
  CheckChoice(rest);
}

void CheckLine(const std::string& line, size_t shift) {
  std::string s = TrimLeft(line);
  if (s.empty() || s[0] == ':') return;
  while (!s.empty() && s[0] == '@') s = TrimLeft(s.substr(1));

  size_t longest = 1;
  for (const std::string& p : kParams) longest = std::max(longest, p.size());
  for (const auto& v : kVariables) longest = std::max(longest, std::string(v[1]).size());
  const std::string expanded = ExpandBatchLine(s, kParams, shift);
  if (s.find('%') == std::string::npos) FUZZ_CHECK(expanded == s);
  FUZZ_CHECK(expanded.size() <= s.size() * longest);

  const std::string command = TrimLeft(expanded);
  std::vector<Segment> segments;
  const bool parsed = ParsePipeline(command, segments);
  if (command.find_first_of("<>|") == std::string::npos) {
    FUZZ_CHECK(parsed == !command.empty());
    if (parsed) FUZZ_CHECK(segments.size() == 1 && segments[0].text == command);
  }
  if (!parsed) return;
  FUZZ_CHECK(segments.size() == PipesOutsideQuotes(command) + 1);
  for (const Segment& seg : segments) {
    FUZZ_CHECK(!seg.text.empty() && !IsBlank(seg.text[0]));
    FUZZ_CHECK(!OperatorOutsideQuotes(seg.text));
    if (command.find('^') == std::string::npos) {
      FUZZ_CHECK(seg.inFile.find('"') == std::string::npos);
      FUZZ_CHECK(seg.outFile.find('"') == std::string::npos);
    }
    CheckCommand(seg.text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  clearenv();
  for (const auto& v : kVariables) setenv(v[0], v[1], 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteScratchFile("fuzz.bat", data, size);
  BatchFile batch;
  batch.hostPath = "fuzz.bat";
  const std::vector<std::string> expected =
      SplitDosLines(std::vector<uint8_t>(data, data + size), 8192);
  std::vector<uint64_t> after;
  std::string line;
  for (size_t k = 0;; ++k) {
    const BatchRead r = ReadBatchLine(batch, line);
    FUZZ_CHECK(r != BatchRead::kMissing);
    if (r == BatchRead::kEnd) {
      FUZZ_CHECK(k == expected.size());
      break;
    }
    FUZZ_CHECK(k < expected.size() && line == expected[k]);
    FUZZ_CHECK(batch.offset <= size);
    after.push_back(batch.offset);
    CheckLine(line, k % 3);
  }

  // The same text taken into memory (as the chain takes go.bat and tmp.bat) reads the same.
  BatchFile taken;
  taken.hostPath = "fuzz.bat";
  taken.inMemory = true;
  taken.text.assign(reinterpret_cast<const char*>(data), size);
  for (size_t k = 0;; ++k) {
    const BatchRead r = ReadBatchLine(taken, line);
    if (r == BatchRead::kEnd) {
      FUZZ_CHECK(k == expected.size());
      break;
    }
    FUZZ_CHECK(r == BatchRead::kLine && k < expected.size() && line == expected[k]);
    FUZZ_CHECK(taken.offset == after[k]);
  }

  // A goto finds the first line that carries the label and goes on after it.
  for (size_t k = 0; k < expected.size(); ++k) {
    const std::string s = TrimLeft(expected[k]);
    if (s.empty() || s[0] != ':') continue;
    const std::string label = FirstWord(s.substr(1)).word;
    size_t first = k;
    for (size_t j = 0; j < k; ++j) {
      const std::string t = TrimLeft(expected[j]);
      if (!t.empty() && t[0] == ':' && EqualsIgnoreCase(FirstWord(t.substr(1)).word, label)) {
        first = j;
        break;
      }
    }
    BatchFile jump = batch;
    FUZZ_CHECK(FindLabel(jump, s));
    FUZZ_CHECK(jump.offset == after[first]);
    jump = taken;
    FUZZ_CHECK(FindLabel(jump, s));
    FUZZ_CHECK(jump.offset == after[first]);
    break;
  }
  return 0;
}
