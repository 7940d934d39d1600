#pragma once
// The one-line text entry prompt: returns the edited text on Enter, the initial text on Esc.

#include <string>

void PromptText(std::string& result, const std::string& initialText, const std::string& promptLine,
                int textColour, int faceColour, int cursorInk, int cursorPaper);
