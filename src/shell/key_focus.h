#pragma once
// The keyboard's and the game controller's way around a screen: a focus on one button, moved
// by Tab, Shift+Tab and the arrows, that Enter or Space presses as a click would and the Menu
// key, Shift+F10 or F2 opens the change menu of. Inside a window button the focus goes into
// the window's buttons (Enter on the window), and Esc brings it out again. It shows only once
// such a key was pressed in the run; until then the screen looks as the mouse leaves it.

// Takes the key waiting when it is one of the focus's own and acts on it; false (the key
// left waiting) for any other key, which then opens the prompt as ever.
bool HandleFocusKey();
// Draws the focus on the screen now shown, once it shows; the screen may have changed under
// it since (another screen, a button deleted, a window's screen changed).
void DrawKeyFocus();
