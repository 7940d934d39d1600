// The viewer's streaming reader over a file: it counts the lines the editor reads, finds each
// line where the editor has it, keeps no more than its buffer and its index, and draws any of
// them. The first input byte picks the view and whether the file is padded so that its text
// straddles the end of the first 64 KiB buffer.

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/dos.h"
#include "viewer/edit_file.h"
#include "viewer/viewer_window.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  fuzz::StartHeadlessGraphics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t how = data[0];
  std::string file;
  if (how & 1) file.assign(64 * 1024 - 1 - how % 32, 'p');
  file.append(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz::WriteScratchFile("view.txt", reinterpret_cast<const uint8_t*>(file.data()), file.size());

  const EditFileText expected =
      DecodeEditFile(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  const int64_t lines = static_cast<int64_t>(expected.lines.size());
  size_t longest = 0;
  for (const std::string& l : expected.lines)
    longest = std::max(longest, std::min<size_t>(l.size(), kViewLineLength));

  ViewerWindow w;
  FUZZ_CHECK(OpenViewerWindow(w, 200, 200, 800, 800, 0, 7, 15, "view.txt", false));
  FUZZ_CHECK(w.index.lines == lines);
  FUZZ_CHECK(w.lineCount == std::max<int32_t>(static_cast<int32_t>(lines), 1));
  FUZZ_CHECK(w.longestLine == std::max<int32_t>(static_cast<int32_t>(longest), 1));
  FUZZ_CHECK(w.index.endOffset == file.size() - expected.tail.size());
  FUZZ_CHECK(w.file.buf.size() <= 64 * 1024);
  FUZZ_CHECK(w.index.offsets.size() <= 16384 + 1);

  // Lines found through the index, in an order that is not the file's.
  const int64_t probes[] = {lines - 1, 0,        lines / 2, static_cast<int64_t>(how) % (lines + 1),
                            lines,     lines + 5};
  for (int64_t k : probes) {
    if (k < 0) continue;
    SeekLine(w, k);
    if (k >= lines) {
      FUZZ_CHECK(TextEof(w.file));
      continue;
    }
    const std::string& want = expected.lines[static_cast<size_t>(k)];
    size_t fullLength = 0;
    FUZZ_CHECK(ReadLn(w.file, kViewLineLength, &fullLength) == want.substr(0, kViewLineLength));
    FUZZ_CHECK(fullLength == want.size());
  }

  w.topLine = std::min<int32_t>(static_cast<int32_t>(how % 8), MaxTop(w));
  w.panColumn = static_cast<int32_t>(how / 8);
  DrawWholeWindow(w);
  FUZZ_CHECK(fuzz::FramebufferHoldsPaletteIndexes());
  CloseViewerFile(w);
  return 0;
}
