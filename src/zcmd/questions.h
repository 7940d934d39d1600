#pragma once
// The questions the file commands ask before they overwrite or delete.

#include <string>

namespace zcmd {

enum class Answer { kYes, kNo, kAll, kStop };

// Writes the question and waits for Y or N (and A when allowAll); the letter is written
// after it. An unknown key asks the question's last line again. The end of input answers
// No, so nothing is lost when no one is there to answer; Ctrl+C answers kStop.
Answer Ask(const std::string& question, bool allowAll);

}  // namespace zcmd
