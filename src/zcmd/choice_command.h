#pragma once
// CHOICE: shows a prompt, waits for one key of a set and sets ERRORLEVEL to the key's place
// in the set (255 after an error, 0 after Ctrl+C).

#include <string>

#include "zcmd/interpreter_state.h"

namespace zcmd {

// What a CHOICE line asks for.
struct ChoiceRequest {
  std::string keys = "YN";  // upper case unless caseSensitive
  bool showKeys = true;     // "[Y,N]?" after the text
  bool caseSensitive = false;
  bool timed = false;  // timeoutKey is taken after seconds without a key
  char timeoutKey = 0;
  int seconds = 0;
  std::string text;  // shown before the keys
  bool help = false;
};

// Reads the switches and the text; false with the message (one or two lines) on an error.
bool ParseChoice(const std::string& args, ChoiceRequest& request, std::string& error);

void ChoiceCommand(Interpreter& in, const std::string& args);

}  // namespace zcmd
