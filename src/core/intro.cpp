#include "core/intro.h"

#include "platform/dos.h"

// The title animation is not drawn yet: the run that shows it ends at once, as the start
// batch file expects, and the chain goes on to the screen of buttons.
void RunIntro() { ExitProgram(0); }
