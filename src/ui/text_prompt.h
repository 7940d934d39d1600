#pragma once
// The one-line text entry prompt: returns the edited text on Enter, the initial text on Esc.

#include <cstddef>
#include <string>

// maxLength is the size of the field the answer goes into: typing that would make the text
// longer is refused with a short beep. An initial text longer than that is kept as it is.
void PromptText(std::string& result, const std::string& initialText, const std::string& promptLine,
                int textColour, int faceColour, int cursorInk, int cursorPaper,
                size_t maxLength = 255);
