#pragma once
// What the tests, the benchmarks and the fuzz harnesses reach of the platform beyond what the
// program calls. Of the program, only the units that define these include this header.

#include <string>
#include <utility>
#include <vector>

// A scripted backend fed from the text instead of a file, writing no files of its own.
void UseScriptBackendForTests(const std::string& scriptText);
// The beeps sounded since UseScriptBackendForTests, as (frequency, duration).
std::vector<std::pair<int, int>> RecordedBeepsForTests();
// Whether the cursor shows now, after the shows and hides so far.
bool MouseCursorVisible();

// True from InitGraph (or InitGraphWithoutInput) until CloseGraph.
bool GraphicsActive();

// Forgets the loaded fonts, so that ZORPLEX_FONT_DIR can change.
void ResetStrokeFontsForTests();

// Makes folder listings take no entry's type from its folder, as file systems that give none do.
void IgnoreEntryTypesForTests(bool ignore);
