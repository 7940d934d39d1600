#pragma once
// The commands the interpreter carries out itself. Each reports its errors as a command
// interpreter does (Fail); ERRORLEVEL is left alone, as only programs set it.

#include <string>

#include "zcmd/interpreter_state.h"

namespace zcmd {

// text is what follows the word "echo" (its first blank included).
void EchoCommand(Interpreter& in, const std::string& text);
// The rest of the line is the path, blanks included.
void ChangeDirCommand(Interpreter& in, const std::string& args);
// A line "X:".
void ChangeDriveCommand(Interpreter& in, char letter);
void SetCommand(Interpreter& in, const std::string& args);
// How much the environment may grow beyond what the interpreter was started with, as the
// largest DOS environment holds.
constexpr size_t kEnvironmentRoom = 32768;
// Sets (or, for an empty value, removes) an environment variable, as SET and every command
// that changes the environment do; "Out of environment space" and false when it does not fit.
bool SetVariable(Interpreter& in, const std::string& name, const std::string& value);
void TypeCommand(Interpreter& in, const std::string& args);
void PauseCommand();

// The condition of an "if": on success result tells whether it holds and command is the
// rest of the line; false on a syntax error.
bool EvaluateIf(const Interpreter& in, const std::string& args, bool& result, std::string& command);

// True when a drive letter names a drive that exists.
bool DriveExists(char letter);

}  // namespace zcmd
