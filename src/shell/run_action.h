#pragma once
// What a click on a button does: the dispatch on its kind.

#include <string>

#include "core/button_record.h"

void RunAction(const ButtonRecord& r);
void SwitchScreen(const std::string& target);
void ShowDeleteHint();
void ShowUnknownType(const ButtonRecord& r);
