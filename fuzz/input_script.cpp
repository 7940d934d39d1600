// The input script parser: a script it takes says the same when written out again and read
// back, and played through the scripted backend it ends, with the pointer on the screen and
// only byte-sized key codes queued.

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz_support.h"
#include "platform/backend.h"

namespace {

// A command as the program meets it; a command of several keys is one event per key.
using Event = std::tuple<int, int, int, std::string>;

std::vector<Event> Events(const ScriptSection& section) {
  std::vector<Event> events;
  for (const ScriptCommand& c : section) {
    if (c.kind == ScriptCommand::Keys) {
      for (int k : c.keys) events.emplace_back(c.kind, k, 0, "");
    } else {
      events.emplace_back(c.kind, c.x, c.y, c.file);
    }
  }
  return events;
}

std::string Written(const std::vector<ScriptSection>& sections) {
  std::string text;
  for (size_t s = 0; s < sections.size(); ++s) {
    if (s > 0) text += "---\n";
    for (const ScriptCommand& c : sections[s]) {
      const std::string xy = std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
      switch (c.kind) {
        case ScriptCommand::Move:
          text += "move " + xy;
          break;
        case ScriptCommand::Click:
          text += "click " + xy;
          break;
        case ScriptCommand::Press:
          text += "press\n";
          break;
        case ScriptCommand::Release:
          text += "release\n";
          break;
        case ScriptCommand::Keys:
          for (int k : c.keys) text += "code " + std::to_string(k) + "\n";
          break;
        case ScriptCommand::Wait:
          text += "wait " + std::to_string(c.x) + "\n";
          break;
        case ScriptCommand::Snap:
          // The comment keeps a name that ends in CR from losing it as a line end.
          text += "snap " + c.file + " #\n";
          break;
        case ScriptCommand::Close:
          text += "close\n";
          break;
      }
    }
  }
  return text;
}

void Play(const ScriptSection& parsed) {
  ScriptSection section;
  long budget = 1000 + 10;  // the polls the backend waits for a program that takes no key
  for (const ScriptCommand& c : parsed) {
    if (c.kind == ScriptCommand::Snap) continue;  // snapshots would write where the script says
    if (c.kind == ScriptCommand::Wait) {
      budget += c.x;
      if (budget > 200000) return;
    }
    budget += 40;
    section.push_back(c);
  }
  BeepLog beeps;
  std::unique_ptr<InputBackend> backend = OpenScriptBackend(section, "", &beeps);
  InputState state;
  for (long polls = 0;; ++polls) {
    FUZZ_CHECK(polls <= budget);
    backend->Poll(state);
    FUZZ_CHECK(state.x >= 0 && state.x < 640 && state.y >= 0 && state.y < 480);
    FUZZ_CHECK(state.buttons == 0 || state.buttons == 1);
    for (int k : state.keys) FUZZ_CHECK(k >= 0 && k <= 255);
    if (state.stop == InputStop::ScriptEnded) break;
    // What a close does is the program's to decide; the script goes on after it.
    if (state.stop == InputStop::WindowClosed) state.stop = InputStop::None;
    FUZZ_CHECK(state.stop == InputStop::None);
    if (polls % 7 == 3) backend->Delay(state, 50);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptSection> sections;
  int badLine = 0;
  if (!ParseInputScript(text, sections, badLine)) {
    FUZZ_CHECK(badLine >= 1 &&
               static_cast<size_t>(badLine) <=
                   static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    return 0;
  }
  FUZZ_CHECK(!sections.empty());
  std::vector<ScriptSection> again;
  FUZZ_CHECK(ParseInputScript(Written(sections), again, badLine));
  FUZZ_CHECK(again.size() == sections.size());
  for (size_t s = 0; s < sections.size(); ++s) {
    FUZZ_CHECK(Events(again[s]) == Events(sections[s]));
    for (const ScriptCommand& c : sections[s])
      if (c.kind == ScriptCommand::Wait) FUZZ_CHECK(c.x >= 0);
    Play(sections[s]);
  }
  return 0;
}
