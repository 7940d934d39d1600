#include "ui/text_prompt.h"

#include <cstdlib>

void PromptText(std::string& result, const std::string& initialText, const std::string& promptLine, int textColour, int faceColour, int cursorInk, int cursorPaper) {}
