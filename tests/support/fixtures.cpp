/*
 * Builds the bytes, names and files that tests hand to the programs. Button fills one record,
 * StandardButtons gathers five of them and ScreenFile encodes a list into one image of fixed size;
 * Slot goes the other way and decodes a single record of it. ChainLockEntry and HandChainLock
 * serve a run that is to start with its folder already locked: they share one descriptor number,
 * which the first puts in the environment and the second puts the lock on.
 */
#include "support/fixtures.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

#include "core/screen_files.h"
#include "support/harness.h"

namespace fixtures {

ButtonRecord Button(const std::string& typeKey, int x1, int y1, int x2, int y2,
                    const std::string& text, int buttonColor, int textColor,
                    const std::string& fileName) {
  ButtonRecord r;
  r.TypeKey = typeKey;
  r.X1 = static_cast<int16_t>(x1);
  r.Y1 = static_cast<int16_t>(y1);
  r.X2 = static_cast<int16_t>(x2);
  r.Y2 = static_cast<int16_t>(y2);
  r.TextX = static_cast<int16_t>(x1 + 5);
  r.TextY = static_cast<int16_t>(y1 + 5);
  r.Text = text;
  r.Font = 2;
  r.TextSize = 4;
  r.ButtonColor = static_cast<uint8_t>(buttonColor);
  r.TextColor = static_cast<uint8_t>(textColor);
  r.FileName = fileName;
  return r;
}

std::string ScreenFile(const std::vector<ButtonRecord>& slots) {
  std::string bytes(kRecordBytes * kSlotCount, '\0');
  // Records past slot 50 are dropped, so the result has the same length whatever is given.
  for (size_t i = 0; i < slots.size() && i < static_cast<size_t>(kSlotCount); ++i)
    EncodeRecord(slots[i], reinterpret_cast<uint8_t*>(&bytes[kRecordBytes * i]));
  for (size_t i = slots.size(); i < static_cast<size_t>(kSlotCount); ++i)
    EncodeRecord(ButtonRecord{}, reinterpret_cast<uint8_t*>(&bytes[kRecordBytes * i]));
  return bytes;
}

std::vector<ButtonRecord> StandardButtons() {
  std::vector<ButtonRecord> v;
  auto add = [&](const char* text, const char* key, const char* file, int x1, int x2, int tx,
                 int bc, int tc) {
    ButtonRecord r = Button(key, x1, 150, x2, 200, text, bc, tc, file);
    r.TextX = static_cast<int16_t>(tx);
    r.TextY = 155;
    v.push_back(r);
  };
  add("New", "newbutton", "newbutton", 50, 150, 55, 1, 14);
  add("Options", "optionsbutton", "", 200, 300, 205, 11, 0);
  add("Delete", "deletebutton", "deletebutton", 350, 450, 355, 14, 0);
  add("Help", "helpbutton", "helpbutton", 500, 600, 505, 10, 4);
  add("Quit", "quitbutton", "quitbutton", 850, 950, 855, 4, 15);
  return v;
}

void WriteLoopBatchFiles(const std::string& dir) {
  harness::WriteFile(dir + "/zplx.bat", "@echo off\r\nzorplex1\r\ngo\r\n");
  harness::WriteFile(dir + "/zorplex.bat", "@echo off\r\nzorplex1 start\r\nzplx\r\n");
}

std::string Settings(int colour, int fillStyle, bool stars) {
  return std::to_string(colour) + "\r\n" + std::to_string(fillStyle) + "\r\n" +
         (stars ? "t" : "f") + "\r\n";
}

ButtonRecord Slot(const std::string& screenFile, int k) {
  // Slots count from 1, so k = 3 starts at 2 * kRecordBytes.
  return DecodeRecord(reinterpret_cast<const uint8_t*>(screenFile.data()) + kRecordBytes * (k - 1));
}

std::vector<std::string> HostileNames() {
  std::vector<std::string> names;
  for (int b = 1; b < 256; ++b) {
    if (b == '/') continue;
    std::string c(1, static_cast<char>(b));
    // The forms meet once: 'p' at the start and 'q' at the end both give "pq", and the search
    // keeps the second one out.
    for (const std::string& name : {c + "q", "p" + c + "q", "p" + c})
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

namespace {
constexpr int kHandedLockFd = 9;
}

std::string ChainLockEntry() { return "ZORPLEX_CHAIN_LOCK=" + std::to_string(kHandedLockFd); }

bool HandChainLock(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0 || dup2(fd, kHandedLockFd) < 0) return false;
  // When open itself gave 9, dup2 changed nothing, and closing fd would lose the descriptor to be
  // handed on.
  if (fd != kHandedLockFd) close(fd);
  // The lock belongs to the opened folder, not to the process, so it lasts through exec while
  // descriptor 9 stays open. If someone else holds it, this fails at once instead of waiting.
  return flock(kHandedLockFd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace fixtures
