#pragma once
// The change menu of one button.

#include <string>

#include "core/button_record.h"

void ChangeMenu(ButtonRecord& r);
void MoveText(ButtonRecord& r);
void ShowButtonInfo(const ButtonRecord& r);
void ChangeMenuHelp();
void ShowPromptBar(const std::string& text);
