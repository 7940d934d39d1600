#pragma once
// Which programs are graphical applications, which start beside the shell as the desktop's
// applications do, rather than in the chain's terminal.

#include <string>

struct ProgramKind {
  bool graphical = false;
  // A desktop entry of the program says that it announces its start.
  bool startupNotify = false;
};

// The kind of the program at the host path, told without running it: graphical when a
// desktop entry that needs no terminal runs it (its Exec line is the program, found on PATH,
// and field codes alone), or when it is an ELF program that links a library of a display or
// a toolkit (Xlib, XCB, Wayland's client, GTK or GDK, Qt's GUI, SDL). An entry that runs it
// in a terminal makes it no graphical one; a script or a static program without an entry is
// none either.
ProgramKind ClassifyProgram(const std::string& hostPath);
