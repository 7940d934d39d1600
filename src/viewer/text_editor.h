#pragma once
// Edit mode of the text window: the file's lines in a buffer of 500 slots, a cursor moved
// and typing done with the keyboard, and the "Save ?" question at the end.

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/viewer_window.h"

constexpr int kEditSlots = 500;
constexpr int kEditLineLength = 127;

struct EditSlot {
  std::string text;  // the first 127 characters of the line: what the cursor reaches
  // The characters after the 127th of a longer line. They stay with the line through every
  // edit of its start: an insertion pushes characters on into them, a deletion pulls them
  // back, and Enter carries them onto the new line.
  std::string rest;
};

struct TextEditor {
  ViewerWindow* window = nullptr;
  std::vector<EditSlot> lines;  // slot k holds line k; slot 0 is unused
  int cursorLine = 1;
  int cursorColumn = 1;
  bool insertMode = true;
  bool finished = false;
  int32_t savedLineCount = 0;
  int32_t savedLongestLine = 0;
  std::string tail;                 // the file from its end-of-text mark on, written back unchanged
  bool lfLineEnds = false;          // the file's lines end in LF, and are written so again
  std::vector<std::string> loaded;  // the lines a save would have written right after loading
};

// Runs edit mode on the open window for a press at the virtual point (pressX, pressY) of
// its text: loads the file, puts the cursor on the character pressed, reads keys (and
// presses on the text, which move the cursor there) until Esc, asks "Save ?" and writes the
// file back on "Yes". Does nothing for a text of more than 500 lines. When
// the file cannot be written, a message box tells why and editing goes on. Closing the
// window while the text has changes acts as Esc, and the run ends once "Save ?" is
// answered; without changes the close ends the run at once.
void EditText(ViewerWindow& w, int pressX, int pressY);

// The parts of EditText, for tests and benchmarks.
// Loads the file into the buffer, closes it and draws the text with the cursor; false
// (nothing done) when the text has more than 500 lines.
bool StartEditing(TextEditor& e, ViewerWindow& w);
// Acts on one key: its code, and the scan code when the code is 0.
void EditKey(TextEditor& e, int key, int scanCode);
// Saves the buffer (save true) or forgets it, opens the file again and redraws the text;
// gives 0. When the save fails it gives the DOS error and changes nothing: edit mode goes on.
int FinishEditing(TextEditor& e, bool save);

// Extended key scan codes edit mode knows.
constexpr int kScanHome = 71;
constexpr int kScanUp = 72;
constexpr int kScanPgUp = 73;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanEnd = 79;
constexpr int kScanDown = 80;
constexpr int kScanPgDn = 81;
constexpr int kScanIns = 82;
constexpr int kScanDel = 83;
constexpr int kScanAltD = 32;
