#pragma once
// The hand-off to DOS: go.bat and lastscrn.tmp written for the chain, graphics closed, exit
// code 0; and the requests that end a run that way.

#include <string>
#include <vector>

#include "core/button_record.h"

[[noreturn]] void HandOff(const std::vector<std::string>& lines);
// Empties go.bat, so that a run that fails before it hands off ends the chain instead of
// repeating the previous request. Where go.bat cannot be emptied, says so and exits with the
// DOS error number, which ends the chain.
void ForgetLastRequest();
[[noreturn]] void Quit();
// Hands off the batch button's command line; a button naming one of the chain's own batch
// files is refused with a message and returns.
void RunBatchButton(const ButtonRecord& r);
// What a batch or program button's ParamMode adds to its command line: nothing, a blank
// and Params, or a blank and what the user enters at the prompt titled Params. The prompt
// takes no more than the 255 characters of the line leave after command.
std::string CommandParameters(const ButtonRecord& r, const std::string& command);
