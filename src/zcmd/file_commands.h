#pragma once
// The commands that make, remove, copy, delete, rename and move files and folders. Each
// reports its errors as DOS does (Fail), leaving ERRORLEVEL alone; every loop over files
// stops at Ctrl+C, leaving the file it was working on as it was.

#include <string>

#include "zcmd/interpreter_state.h"

namespace zcmd {

void MakeDirCommand(Interpreter& in, const std::string& args);    // MD, MKDIR
void RemoveDirCommand(Interpreter& in, const std::string& args);  // RD, RMDIR
// COPY: wildcards, "+" joining files, /Y and /-Y (and COPYCMD), the question before
// overwriting; CON and NUL as source or destination.
void CopyCommand(Interpreter& in, const std::string& args);
void DeleteCommand(Interpreter& in, const std::string& args);  // DEL, ERASE; /P asks for each
void RenameCommand(Interpreter& in, const std::string& args);  // REN, RENAME
void MoveCommand(Interpreter& in, const std::string& args);

}  // namespace zcmd
