#pragma once
// The bytes of a file the editor works on: its lines, the line end it uses, and whatever
// follows the mark that ends its text, so that saving writes back all the editor left alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct EditFileText {
  std::vector<std::string> lines;  // each line whole, however long
  std::string tail;                // from the Ctrl+Z that ends the text to the end of the file
  bool lfLineEnds = false;         // most lines end in LF alone rather than CR LF
};

// Reads the text as the viewer does: a line ends at CR (a following LF belongs to it) or at
// LF, and a Ctrl+Z ends the text.
EditFileText DecodeEditFile(const uint8_t* bytes, size_t size);
// The lines, each ended with the file's line end, then the tail unchanged.
std::string EncodeEditFile(const std::vector<std::string>& lines, const std::string& tail,
                           bool lfLineEnds);
