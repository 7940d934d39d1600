#include "zcmd/questions.h"

#include <unistd.h>

#include "zcmd/console.h"

namespace zcmd {

Answer Ask(const std::string& question, bool allowAll) {
  bool terminal = isatty(0);
  size_t lastLine = question.find_last_of('\n');
  std::string again = lastLine == std::string::npos ? question : question.substr(lastLine + 1);
  Err(question);
  for (;;) {
    int key = ReadKey();
    if (key == 3 || gInterrupted) {
      Err("\n");
      return Answer::kStop;
    }
    if (key < 0 || key == 'n' || key == 'N') {
      Err("N\n");
      return Answer::kNo;
    }
    if (key == 'y' || key == 'Y') {
      Err("Y\n");
      return Answer::kYes;
    }
    if (allowAll && (key == 'a' || key == 'A')) {
      Err("A\n");
      return Answer::kAll;
    }
    // A terminal waits for a proper key; each line of other input is an answer of its own.
    if (!terminal) Err("\n" + again);
  }
}

}  // namespace zcmd
