#pragma once
// Text-mode input before graphics start: the first-run message waits for one key here.

// Waits for one key: from the input script in scripted runs, else from the terminal (any
// key, without Enter when standard input is a terminal; the end of input counts as a key).
void WaitKeyInTextMode();
