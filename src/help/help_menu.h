#pragma once
// The help menu, the button type help menu and their pages.

#include "help/help_texts.h"

// Runs the help menu until "Done". The viewport is the one of entry again afterwards; the
// screen still shows the last menu, for the caller to redraw.
void HelpMenu();
// The second menu, a page for every kind of button; "Done" returns to the help menu.
void ButtonTypeHelpMenu();
// Shows the page in a message box and waits for a click or a key.
void ShowHelpPage(const HelpPage& page);
