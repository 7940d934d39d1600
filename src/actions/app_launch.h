#pragma once
// Starting a desktop application from its button.

#include <string>

#include "core/button_record.h"

// An application that needs no terminal starts on its own and the shell stays on its
// screen; one that needs a terminal runs through the chain as a program button's program
// does. A vanished entry or a program that cannot start is reported in a message box.
void StartApplication(const ButtonRecord& r);
