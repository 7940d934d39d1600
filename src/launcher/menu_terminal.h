#pragma once
// The terminal a desktop menu opens for the launcher closes as soon as the launcher ends, and
// with it any message the launcher wrote.

// Keeps what the launcher wrote on the screen: asks for a key and waits for one, when
// standard input is a terminal; returns at once when it is not, since no key could come.
void WaitForKeyBeforeClosing();
