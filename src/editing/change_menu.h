#pragma once
// The change menu of one button.

#include <string>

#include "core/button_record.h"

// The items of the change menu, item 1 first.
enum class ChangeItem {
  ButtonColor = 1,
  MoveText,
  TextColor,
  Font,
  TextSize,
  TextOrientation,
  EditText,
  EditBatchFile,
  Filename,
  ButtonType,
  ShowInfo,
  Icon,
  Help,
  Done,
};

void ChangeMenu(ButtonRecord& r);
void MoveText(ButtonRecord& r);
void ShowButtonInfo(const ButtonRecord& r);
void ChangeMenuHelp();
void ShowPromptBar(const std::string& text);
