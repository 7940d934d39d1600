#include "zcmd/choice_command.h"

#include "platform/dos_case.h"
#include "zcmd/console.h"
#include "zcmd/parse.h"

namespace zcmd {

constexpr const char* kUsageLine = "CHOICE [/C[:]choices] [/N] [/S] [/T[:]c,nn] [text]";

constexpr const char* kHelp =
    "Waits for the user to choose one of a set of choices.\n"
    "\n"
    "CHOICE [/C[:]choices] [/N] [/S] [/T[:]c,nn] [text]\n"
    "\n"
    "/C[:]choices Specifies allowable keys. Default is YN\n"
    "/N           Do not display choices and ? at end of prompt string.\n"
    "/S           Treat choice keys as case sensitive.\n"
    "/T[:]c,nn    Default choice to c after nn seconds\n"
    "text         Prompt string to display\n"
    "\n"
    "ERRORLEVEL is set to offset of key user presses in choices.\n";

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A word of the line: up to a blank, double quotes grouping; a switch also ends where the
// next "/" starts outside quotes, as DOS lets switches run together (/C:YN/N).
static size_t WordEnd(const std::string& s, size_t i) {
  bool isSwitch = s[i] == '/';
  bool quoted = false;
  for (size_t k = i; k < s.size(); ++k) {
    if (s[k] == '"') quoted = !quoted;
    if (quoted) continue;
    if (IsBlank(s[k])) return k;
    if (isSwitch && k > i && s[k] == '/') return k;
  }
  return s.size();
}

// /T[:]c,nn with nn of one or two digits.
static bool ParseTimeout(const std::string& value, ChoiceRequest& request) {
  std::string v = !value.empty() && value[0] == ':' ? value.substr(1) : value;
  if (v.size() < 3 || v.size() > 4 || v[1] != ',' || !IsDigit(v[2])) return false;
  if (v.size() == 4 && !IsDigit(v[3])) return false;
  request.timed = true;
  request.timeoutKey = v[0];
  request.seconds = std::stoi(v.substr(2));
  return true;
}

bool ParseChoice(const std::string& args, ChoiceRequest& request, std::string& error) {
  size_t textStart = std::string::npos, textEnd = 0;
  bool textClosed = false;
  for (size_t i = 0; i < args.size();) {
    if (IsBlank(args[i])) {
      ++i;
      continue;
    }
    size_t end = WordEnd(args, i);
    std::string word = args.substr(i, end - i);
    if (word[0] != '/') {
      if (textClosed) {
        error = std::string("CHOICE: only one prompt string allowed. Expected Form:\n") +
                kUsageLine + "\n";
        return false;
      }
      if (textStart == std::string::npos) textStart = i;
      textEnd = end;
    } else {
      if (textStart != std::string::npos) textClosed = true;
      char letter = word.size() > 1 ? UpperAscii(word[1]) : 0;
      std::string value = word.size() > 2 ? word.substr(2) : "";
      if (letter == 'C') {
        std::string keys = !value.empty() && value[0] == ':' ? value.substr(1) : value;
        if (keys.empty()) {
          error = "CHOICE: invalid choice switch syntax. Expected form: /C[:]choices\n";
          return false;
        }
        request.keys = keys;
      } else if (letter == 'T') {
        if (!ParseTimeout(value, request)) {
          error = "CHOICE: invalid time-out switch syntax. Expected form /T[:]c,nn\n";
          return false;
        }
      } else if (letter == 'N' && value.empty()) {
        request.showKeys = false;
      } else if (letter == 'S' && value.empty()) {
        request.caseSensitive = true;
      } else if (letter == '?' && value.empty()) {
        request.help = true;
      } else {
        error = "CHOICE: invalid switch - " + word + "\n";
        return false;
      }
    }
    i = end;
  }
  if (textStart != std::string::npos) {
    request.text = args.substr(textStart, textEnd - textStart);
    // One quoted string is the text without its quotes: the way to show a "/".
    if (request.text.size() >= 2 && request.text.front() == '"' && request.text.back() == '"' &&
        request.text.find('"', 1) == request.text.size() - 1)
      request.text = request.text.substr(1, request.text.size() - 2);
  }
  if (!request.caseSensitive) {
    request.keys = UpperCase(request.keys);
    request.timeoutKey = UpperAscii(request.timeoutKey);
  }
  if (request.timed && request.keys.find(request.timeoutKey) == std::string::npos) {
    error = "CHOICE: Timeout default not in specified (or default) choices.\n";
    return false;
  }
  return true;
}

static std::string Prompt(const ChoiceRequest& request) {
  std::string prompt = request.text;
  if (!request.showKeys) return prompt;
  if (!prompt.empty()) prompt += ' ';
  prompt += '[';
  for (size_t k = 0; k < request.keys.size(); ++k) {
    if (k > 0) prompt += ',';
    prompt += request.keys[k];
  }
  return prompt + "]?";
}

// Where the key stands in the set, from 1; 0 when it is none of them.
static size_t Position(const ChoiceRequest& request, unsigned char key) {
  char c = static_cast<char>(key);
  if (!request.caseSensitive) c = UpperAscii(c);
  size_t at = request.keys.find(c);
  return at == std::string::npos ? 0 : at + 1;
}

// ERRORLEVEL for the key given, with the key echoed and the line ended.
static int WaitForChoice(const ChoiceRequest& request) {
  // The time runs until the first key, whether or not that key is one of the set.
  int timeoutMs = request.timed ? request.seconds * 1000 : -1;
  for (;;) {
    unsigned char key = 0;
    KeyWait w = WaitForKey(timeoutMs, key);
    if (w == KeyWait::kTimeout) {
      Out(std::string(1, request.timeoutKey) + "\n");
      return static_cast<int>(request.keys.find(request.timeoutKey) + 1);
    }
    if (w == KeyWait::kInterrupted || w == KeyWait::kEnd) {
      Out("\n");
      // Ctrl+C gives 0; input that ends before a key is an error.
      return w == KeyWait::kInterrupted ? 0 : 255;
    }
    timeoutMs = -1;
    size_t position = Position(request, key);
    if (position == 0) {
      Out("\a");
      continue;
    }
    Out(std::string(1, request.keys[position - 1]) + "\n");
    return static_cast<int>(position);
  }
}

void ChoiceCommand(Interpreter& in, const std::string& args) {
  ChoiceRequest request;
  std::string error;
  if (!ParseChoice(args, request, error)) {
    Out(error);
    in.errorLevel = 255;
    in.lastFailed = true;
    return;
  }
  if (request.help) {
    Out(kHelp);
    in.errorLevel = 0;
    return;
  }
  // Keys typed from the moment the prompt shows are neither echoed nor held for Enter.
  BeginKeys();
  Out(Prompt(request));
  in.errorLevel = WaitForChoice(request);
  EndKeys();
  in.lastFailed = in.errorLevel == 255;
}
}  // namespace zcmd
