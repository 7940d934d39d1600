#pragma once
// Names written into the batch files of the chain (go.bat, tmp.bat, a batch button's file) so
// that zcmd reads back exactly that name, whatever bytes it holds. An ordinary name is written
// as it is. A name holding a blank, a tab, "<", ">", "|", a quote or a line-ending byte, one
// that starts with "@" or ":", and a command name that zcmd could take for one of its own
// commands, is put in double quotes; inside the quotes a quote, "^", CR, LF, Ctrl+Z and NUL
// are written as "^" and two hexadecimal digits ("^22" for a quote). "%" is always doubled.

#include <string>
#include <vector>

// A program or batch file name as the first word of a command line.
std::string CommandNameWord(const std::string& name);
// A program's argument, which zcmd passes on as one argument of exactly these bytes.
std::string ArgumentWord(const std::string& argument);
// The line of tmp.bat that runs a command as a person typed it at the shell's prompt: "typed "
// and the command in double quotes. zcmd runs it as typed at its own prompt: no % is expanded,
// questions are asked, and the command never leads to the chain's own batch files.
std::string TypedLine(const std::string& command);
// The line that changes to a DOS folder: "cd " and the folder.
std::string CdLine(const std::string& dosFolder);
// The line that changes to the drive of a DOS folder: its first character and ":".
std::string DriveLine(const std::string& dosFolder);
// The arguments zcmd gives a program for the parameters that follow its name on a line of a
// batch file: blanks and tabs separate, double quotes group and are left out, and between
// quotes "^" and two hexadecimal digits stand for that byte. False when the parameters hold
// what zcmd reads otherwise, a "%" (a variable) or a redirection or pipe ("<", ">", "|"),
// or a byte that ends a line: only zcmd can carry those out.
bool ProgramArguments(const std::string& parameters, std::vector<std::string>& args);
