#pragma once
// What a click on a button does, and the hand-off to DOS.

#include <string>
#include <vector>

#include "core/button_record.h"

void RunAction(const ButtonRecord& r);
[[noreturn]] void HandOff(const std::vector<std::string>& lines);
[[noreturn]] void Quit();
void SwitchScreen(const std::string& target);
[[noreturn]] void RunBatchButton(const ButtonRecord& r);
void ShowDeleteHint();
void ShowUnknownType(const ButtonRecord& r);
// What a batch or program button's ParamMode adds to its command line: nothing, a blank
// and Params, or a blank and what the user enters at the prompt titled Params.
std::string CommandParameters(const ButtonRecord& r);
