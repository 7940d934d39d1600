#pragma once
// The commands that show or set what the interpreter works with: the search path, the
// prompt, the version, the volume, the date and the time.

#include <string>

#include "zcmd/interpreter_state.h"

namespace zcmd {

// "ZCMD Version 1.0", as VER and $V show it.
extern const char kVersionText[];

// PATH shows "PATH=..." or "No Path"; PATH ; clears it; PATH x (or PATH=x) sets it.
void PathCommand(Interpreter& in, const std::string& args);
void VerCommand(Interpreter& in, const std::string& args);
void VolCommand(Interpreter& in, const std::string& args);
// PROMPT text sets the prompt's codes; PROMPT alone goes back to $P$G.
void PromptCommand(Interpreter& in, const std::string& args);
// DATE and TIME show the current ones and ask for new ones. An empty answer keeps them; as
// the host's clock is not the interpreter's to set, a valid new one is refused.
void DateCommand(Interpreter& in, const std::string& args);
void TimeCommand(Interpreter& in, const std::string& args);

// " Volume in drive C has no label" and the serial number line, each ended.
std::string VolumeLines();

// The prompt a PROMPT text gives: $P folder, $G >, $L <, $B |, $Q =, $$ $, $T time, $D
// date, $V version, $N drive, $_ new line, $E escape, $H takes back the last character.
// Other characters stand for themselves; an empty text is $P$G.
std::string ExpandPrompt(const std::string& codes);

}  // namespace zcmd
