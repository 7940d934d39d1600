#pragma once
// The button type dialog: what a button does, what it needs for that, and the batch file
// of a batch button.

#include <string>
#include <vector>

#include "core/button_record.h"

// The items of the kind menu, item 1 first.
enum class ButtonTypeItem {
  DosBatch = 1,
  NewScreen,
  NoAction,
  ShowFile,
  EditFile,
  NewButton,
  Program,
  DeleteButton,
  HelpButton,
  QuitButton,
  FirstScreen,
  PreviousScreen,
  OptionsButton,
  DriveButton,
  WindowButton,
  Applications,
  Help,
  Cancel,
};
// The items of the parameter menu, item 1 first.
enum class ParameterItem {
  None = 1,
  EnterNow,
  PromptWhenRun,
};

// Asks for the kind of button and what that kind needs, and sets the record's TypeKey,
// FileName, ParamMode and Params in memory. "Cancel", or a program choice given up in one
// of its pickers, leaves the type and file name as they were.
void ChooseButtonType(ButtonRecord& r);
void ButtonTypeHelp();
// The parameter menu of batch and program buttons; it has no way out without a choice.
void ChooseParameterMode(ButtonRecord& r);
// Writes a batch file from the template unless an entry of that name already exists: 0, or
// the DOS error of a file that could not be written.
int WriteBatchTemplate(const std::string& fileName);
// The last lines of a batch button's file: back to the shell's folder dir, then the loop
// batch file.
std::vector<std::string> BackToShellLines(const std::string& dir);
