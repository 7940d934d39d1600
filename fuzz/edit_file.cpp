// The editor's reading and writing of a file: no byte of the text other than its line ends is
// lost or added, what follows the end-of-text mark is written back as it was, a file already
// in one consistent line end comes back unchanged, and the editor itself, saving without an
// edit, writes exactly that (less the trailing blanks and empty lines it always drops).

#include "viewer/edit_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/dos.h"
#include "viewer/text_editor.h"
#include "viewer/viewer_window.h"

namespace {

std::string WithoutLineEnds(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

// Every line ended, and all in one way: CR LF throughout or LF throughout.
bool ConsistentlyEnded(const std::string& text) {
  size_t crlf = 0, lf = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') return false;
      ++crlf;
      ++i;
    } else if (text[i] == '\n') {
      ++lf;
    }
  }
  return (crlf == 0 || lf == 0) && (text.empty() || text.back() == '\n');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  fuzz::StartHeadlessGraphics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t mark = std::min(input.find('\x1a'), input.size());
  const std::string text = input.substr(0, mark);

  const EditFileText decoded = DecodeEditFile(data, size);
  FUZZ_CHECK(decoded.tail == input.substr(mark));
  for (const std::string& line : decoded.lines)
    FUZZ_CHECK(line.find_first_of("\r\n\x1a") == std::string::npos);
  const std::string written = EncodeEditFile(decoded.lines, decoded.tail, decoded.lfLineEnds);
  FUZZ_CHECK(written.size() >= decoded.tail.size());
  FUZZ_CHECK(
      written.compare(written.size() - decoded.tail.size(), std::string::npos, decoded.tail) == 0);
  FUZZ_CHECK(WithoutLineEnds(written.substr(0, written.size() - decoded.tail.size())) ==
             WithoutLineEnds(text));
  if (ConsistentlyEnded(text)) FUZZ_CHECK(written == input);
  const EditFileText again =
      DecodeEditFile(reinterpret_cast<const uint8_t*>(written.data()), written.size());
  FUZZ_CHECK(again.lines == decoded.lines && again.tail == decoded.tail);
  if (!decoded.lines.empty()) FUZZ_CHECK(again.lfLineEnds == decoded.lfLineEnds);

  // The editor on the file, saving at once.
  fuzz::WriteScratchFile("edit.txt", data, size);
  ViewerWindow w;
  FUZZ_CHECK(OpenViewerWindow(w, 100, 100, 900, 900, 11, 8, 12, "edit.txt", true));
  TextEditor e;
  if (StartEditing(e, w)) {
    FUZZ_CHECK(FinishEditing(e, true) == 0);
    std::vector<std::string> kept;
    for (const std::string& line : decoded.lines) {
      if (line.size() > static_cast<size_t>(kEditLineLength)) {
        kept.push_back(line);
      } else {
        const size_t end = line.find_last_not_of(' ');
        kept.push_back(end == std::string::npos ? std::string() : line.substr(0, end + 1));
      }
    }
    while (!kept.empty() && kept.back().empty()) kept.pop_back();
    const std::vector<uint8_t> saved = ReadWholeFile("edit.txt");
    FUZZ_CHECK(std::string(saved.begin(), saved.end()) ==
               EncodeEditFile(kept, decoded.tail, decoded.lfLineEnds));
  } else {
    FUZZ_CHECK(decoded.lines.size() > static_cast<size_t>(kEditSlots));
  }
  CloseViewerFile(w);
  return 0;
}
