#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/backend.h"
#include "platform/cp850.h"
#include "platform/dos.h"
#include "platform/dos_links.h"
#include "platform/graph.h"
#include "platform/pad_keys.h"

namespace {

// A click holds the button down this long, so the program sees a press and then a release.
constexpr int64_t kClickHoldMs = 30;
// Polls after the last command, with keys still queued, in which the program takes none.
constexpr int kIdlePollLimit = 1000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !IsBlank(s[j])) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

bool ParseInt(const std::string& s, int& value) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, value);
  return ec == std::errc() && p == end;
}

bool ParseInts(const std::vector<std::string>& args, size_t count, int* values) {
  if (args.size() != count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!ParseInt(args[i], values[i])) return false;
  return true;
}

// Parses one line into sections (a "---" line starts the next one). False when malformed.
bool ParseLine(const std::string& line, int lineNo, std::vector<ScriptSection>& sections) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start == line.size() || line[start] == '#') return true;
  std::string body = line.substr(start);
  size_t wordEnd = 0;
  while (wordEnd < body.size() && !IsBlank(body[wordEnd])) ++wordEnd;
  std::string word = body.substr(0, wordEnd);
  // The text of a key command is taken literally, '#' and blanks included.
  std::string rest = wordEnd < body.size() ? body.substr(wordEnd + 1) : std::string();

  ScriptCommand cmd;
  cmd.line = lineNo;
  if (word == "key") {
    std::vector<char32_t> chars;
    if (rest.empty() || !DecodeUtf8(rest, chars)) return false;
    for (char32_t c : chars) {
      int code = UnicodeToCp850(c);
      if (code <= 0) return false;
      cmd.keys.push_back(code);
    }
    cmd.kind = ScriptCommand::Keys;
    sections.back().push_back(std::move(cmd));
    return true;
  }

  size_t hash = rest.find('#');
  std::vector<std::string> args = Tokens(hash == std::string::npos ? rest : rest.substr(0, hash));
  int v[2];
  if (word == "---") {
    if (!args.empty()) return false;
    sections.emplace_back();
    return true;
  } else if (word == "move" || word == "click") {
    if (!ParseInts(args, 2, v)) return false;
    cmd.kind = word == "move" ? ScriptCommand::Move : ScriptCommand::Click;
    cmd.x = v[0];
    cmd.y = v[1];
  } else if (word == "press" || word == "release") {
    if (!args.empty()) return false;
    cmd.kind = word == "press" ? ScriptCommand::Press : ScriptCommand::Release;
  } else if (word == "close") {
    if (!args.empty()) return false;
    cmd.kind = ScriptCommand::Close;
  } else if (word == "code" || word == "ext") {
    if (!ParseInts(args, 1, v) || v[0] < 0 || v[0] > 255) return false;
    cmd.kind = ScriptCommand::Keys;
    if (word == "ext") cmd.keys.push_back(0);
    cmd.keys.push_back(v[0]);
  } else if (word == "pad") {
    std::optional<PadButton> button;
    if (args.size() != 1 || !(button = PadButtonNamed(args[0]))) return false;
    std::deque<int> keys;
    PushPadKeys(keys, *button);
    cmd.kind = ScriptCommand::Keys;
    cmd.keys.assign(keys.begin(), keys.end());
  } else if (word == "wait") {
    if (!ParseInts(args, 1, v) || v[0] < 0) return false;
    cmd.kind = ScriptCommand::Wait;
    cmd.x = v[0];
  } else if (word == "snap") {
    if (args.size() != 1) return false;
    cmd.kind = ScriptCommand::Snap;
    cmd.file = args[0];
  } else {
    return false;
  }
  sections.back().push_back(std::move(cmd));
  return true;
}

int ClampX(int x) { return x < 0 ? 0 : x >= kScreenWidthPx ? kScreenWidthPx - 1 : x; }
int ClampY(int y) { return y < 0 ? 0 : y >= kScreenHeightPx ? kScreenHeightPx - 1 : y; }

// Input from a script. Time is virtual: 1 ms a poll, and a wait passes at once.
class ScriptBackend final : public InputBackend {
 public:
  ScriptBackend(ScriptSection commands, std::string beepFile, BeepLog* beepLog)
      : commands_(std::move(commands)), beepFile_(std::move(beepFile)), beepLog_(beepLog) {}

  void Poll(InputState& state) override {
    ++clock_;
    if (releasePending_) {
      if (clock_ < releaseAt_) return;
      releasePending_ = false;
      state.buttons = 0;
      return;
    }
    if (waitPending_) {
      if (clock_ < waitUntil_) return;
      waitPending_ = false;
    }
    while (next_ < commands_.size() && commands_[next_].kind == ScriptCommand::Snap)
      Snap(commands_[next_++]);
    if (next_ >= commands_.size()) {
      // Keys still queued are input the program has yet to read, as long as it reads them.
      // Once it asks again and again without taking one, it waits for something else that
      // the script can no longer give.
      if (state.keys.size() < keysLeft_) idlePolls_ = 0;
      keysLeft_ = state.keys.size();
      if (state.keys.empty() || ++idlePolls_ > kIdlePollLimit) state.stop = InputStop::ScriptEnded;
      return;
    }
    Apply(commands_[next_++], state);
  }

  void MovePointer(InputState& state, int x, int y) override {
    state.x = x;
    state.y = y;
  }

  void SetPointerVisible(bool) override {}

  void Beep(InputState&, int frequencyHz, int durationMs) override {
    if (beepLog_ != nullptr) beepLog_->emplace_back(frequencyHz, durationMs);
    if (!beepFile_.empty()) {
      if (FILE* f = std::fopen(beepFile_.c_str(), "a")) {
        std::fprintf(f, "beep %d %d\n", frequencyHz, durationMs);
        std::fclose(f);
      }
    }
    if (durationMs > 0) clock_ += durationMs;
  }

  // Time passes for the script as well: its waits run out and the snapshots after them are
  // taken, so that a script can look at what the screen shows during a pause. Input waits
  // for the next poll, and so does everything while the button of a click is held.
  void Delay(InputState&, int durationMs) override {
    if (durationMs <= 0) return;
    const int64_t end = clock_ + durationMs;
    while (!releasePending_) {
      if (waitPending_) {
        if (waitUntil_ > end) break;
        clock_ = std::max(clock_, waitUntil_);
        waitPending_ = false;
      }
      if (next_ >= commands_.size()) break;
      const ScriptCommand& cmd = commands_[next_];
      if (cmd.kind == ScriptCommand::Snap) {
        Snap(cmd);
      } else if (cmd.kind == ScriptCommand::Wait) {
        waitPending_ = true;
        waitUntil_ = clock_ + cmd.x;
      } else {
        break;
      }
      ++next_;
    }
    clock_ = end;
  }

  long TimeOfDayMs() override { return static_cast<long>(clock_ % 86400000); }

 private:
  void Apply(const ScriptCommand& cmd, InputState& state) {
    switch (cmd.kind) {
      case ScriptCommand::Move:
        state.x = ClampX(cmd.x);
        state.y = ClampY(cmd.y);
        break;
      case ScriptCommand::Press:
        state.buttons = 1;
        break;
      case ScriptCommand::Release:
        state.buttons = 0;
        break;
      case ScriptCommand::Click:
        state.x = ClampX(cmd.x);
        state.y = ClampY(cmd.y);
        state.buttons = 1;
        releasePending_ = true;
        releaseAt_ = clock_ + kClickHoldMs;
        break;
      case ScriptCommand::Keys:
        state.keys.insert(state.keys.end(), cmd.keys.begin(), cmd.keys.end());
        break;
      case ScriptCommand::Wait:
        waitPending_ = true;
        waitUntil_ = clock_ + cmd.x;
        break;
      case ScriptCommand::Snap:
        Snap(cmd);
        break;
      case ScriptCommand::Close:
        // As the close box of the window manager asks.
        state.stop = InputStop::WindowClosed;
        break;
    }
  }

  void Snap(const ScriptCommand& cmd) {
    if (!WriteFramebufferPng(cmd.file))
      std::fprintf(stderr, "input script: cannot write %s (line %d)\n", cmd.file.c_str(), cmd.line);
  }

  ScriptSection commands_;
  size_t next_ = 0;
  size_t keysLeft_ = SIZE_MAX;
  int idlePolls_ = 0;
  std::string beepFile_;
  BeepLog* beepLog_;
  int64_t clock_ = 0;
  bool releasePending_ = false;
  int64_t releaseAt_ = 0;
  bool waitPending_ = false;
  int64_t waitUntil_ = 0;
};

// Tells one version of the script from another: its modification time and its content.
std::string ScriptStamp(const std::string& path, const std::string& text) {
  struct stat st {};
  std::string stamp = "0.0";
  if (stat(path.c_str(), &st) == 0)
    stamp = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  return stamp + "/" + std::to_string(std::hash<std::string>()(text));
}

// The counter is written where it is (it is no one's work, and the saves' faults that a test
// injects must not reach it), but only into a file of this user's own, never through a link.
bool WriteRunFile(const std::string& path, const std::string& text) {
  FilePlace place;
  if (FindPlace(path, LastLink::AsIs, place) != 0) return false;
  const int fd = OpenPlace(place, O_WRONLY | O_CREAT);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            ftruncate(fd, 0) == 0 &&
            write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (close(fd) != 0) ok = false;
  return ok;
}

[[noreturn]] void ScriptFailure(const std::string& message) {
  std::fprintf(stderr, "input script: %s\n", message.c_str());
  ExitProgram(97);
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<ScriptSection>& sections, int& badLine) {
  sections.assign(1, ScriptSection());
  size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!ParseLine(line, lineNo, sections)) {
      badLine = lineNo;
      return false;
    }
  }
  return true;
}

std::unique_ptr<InputBackend> OpenScriptBackend(ScriptSection commands, const std::string& beepFile,
                                                BeepLog* beepLog) {
  return std::make_unique<ScriptBackend>(std::move(commands), beepFile, beepLog);
}

std::unique_ptr<InputBackend> OpenScriptFileBackend(const std::string& scriptPath) {
  std::ifstream in(scriptPath, std::ios::binary);
  if (!in) ScriptFailure("cannot read " + scriptPath);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<ScriptSection> sections;
  int badLine = 0;
  if (!ParseInputScript(text.str(), sections, badLine))
    ScriptFailure("bad line " + std::to_string(badLine));

  // Each run of the program takes the next section; the counter lives beside the script,
  // with a stamp of the script, so a script written anew starts from the top.
  std::string runPath = scriptPath + ".run";
  std::string stamp = ScriptStamp(scriptPath, text.str());
  int run = 0;
  {
    // Only the counter this program wrote: a link or a pipe in its place counts as none.
    std::string text(256, '\0');
    const int fd = OpenOwnHostFile(runPath);
    ssize_t n = fd < 0 ? 0 : read(fd, text.data(), text.size());
    if (fd >= 0) close(fd);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    std::istringstream runFile(text);
    std::string recorded;
    if (!(runFile >> run) || run < 0) run = 0;
    if (runFile >> recorded && recorded != stamp) run = 0;
  }
  if (!WriteRunFile(runPath, std::to_string(run + 1) + "\n" + stamp + "\n"))
    ScriptFailure("cannot write " + runPath);
  ScriptSection section;
  if (static_cast<size_t>(run) < sections.size()) section = std::move(sections[run]);
  return OpenScriptBackend(std::move(section), scriptPath + ".beeps", nullptr);
}
