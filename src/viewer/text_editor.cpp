#include "viewer/text_editor.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/virtual_units.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "viewer/edit_file.h"
#include "viewer/test_seams.h"

namespace {

constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeyEndOfText = 26;
constexpr int kTabWidth = 8;
constexpr size_t kMaxLen = kEditLineLength;

int VisibleRows(const TextEditor& e) { return VisibleRows(*e.window); }
int EditColumns(const TextEditor& e) { return (e.window->x2 - e.window->x1 - 55) / 10; }

EditSlot& CursorSlot(TextEditor& e) { return e.lines[static_cast<size_t>(e.cursorLine)]; }

int TextWidth(const std::string& s) {
  return VirtualTextWidth(s, kTextFont, kTextSize, 0, kLeftText, kTopText, 1, 1, 1, 1);
}

void DrawRowText(const ViewerWindow& w, int x, int y, const std::string& s) {
  DrawText(x, y, w.foreColor, kTextFont, kTextSize, 0, kLeftText, kTopText, 1, 1, 1, 1, s);
}

void RedrawRow(const TextEditor& e, int r) {
  const ViewerWindow& w = *e.window;
  const int y = w.y1 + 50 * r;
  // The band's last pixel row is the first one of the row below. Leave it to that row, so
  // that redrawing one row does not cut the tops off the letters under it.
  const bool rowBelow = r < VisibleRows(e);
  if (rowBelow) SetViewPort(0, 0, GetMaxX(), ToScreenY(y + 50) - 1, true);
  FillBox(w.x1 + 5, y, w.x2 - 50, y + 50, w.backColor, 1);
  if (rowBelow) SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  const int64_t k = int64_t{w.topLine} + r;
  if (k < 1 || k > w.lineCount || k > kEditSlots) return;
  const EditSlot& slot = e.lines[static_cast<size_t>(k)];
  // An untouched long line shows all it holds, since all of it is written back.
  const size_t length = slot.text.size() + slot.rest.size();
  const size_t pan = static_cast<size_t>(w.panColumn);
  if (length <= pan) return;
  SetViewPort(0, 0, ToScreenX(w.x2 - 50), GetMaxY(), true);
  DrawRowText(w, w.x1 + 5, y, (slot.text + slot.rest).substr(pan, kViewLineLength));
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
}

// The cursor stands before character cursorColumn. Its place is the width of what the row
// shows left of it: the line from the pan column on, with blanks where the cursor is past
// the line's end. Measuring that text as a whole keeps the cursor on the character even
// in a proportional font and when the view is panned.
void DrawCursor(const TextEditor& e, bool erase) {
  const ViewerWindow& w = *e.window;
  const EditSlot& slot = e.lines[static_cast<size_t>(e.cursorLine)];
  // Column 128, after End on a long line, stands on the first character past the 127th.
  const std::string s = slot.text + slot.rest.substr(0, 1);
  const size_t n = s.size();
  const size_t pan = static_cast<size_t>(w.panColumn);
  const size_t before = static_cast<size_t>(e.cursorColumn - 1);  // characters left of it
  const size_t from = std::min(pan, n);
  std::string shown = s.substr(from, std::max(from, std::min(before, n)) - from);
  if (before > std::max(n, pan)) shown.append(before - std::max(n, pan), ' ');
  const int x = w.x1 + 5 + TextWidth(shown);
  const int y = w.y1 + 50 * (e.cursorLine - w.topLine);
  // Wide letters can take the cursor past the text columns; it is clipped there like the
  // text, so that it never marks the scroll bar or the screen beside the window.
  SetViewPort(0, 0, ToScreenX(w.x2 - 50), GetMaxY(), true);
  SetLineStyle(e.insertMode ? 0 : 1, 0, 1);
  SetColor(erase ? w.backColor : w.cursorColor);
  Line(ToScreenX(x), ToScreenY(y), ToScreenX(x), ToScreenY(y + 40));
  if (erase && e.cursorColumn <= static_cast<int>(n) && e.cursorLine <= w.lineCount)
    DrawRowText(w, x, y, s.substr(before, 1));
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
}

void RedrawAll(const TextEditor& e) {
  for (int r = 1; r <= VisibleRows(e); ++r) RedrawRow(e, r);
  DrawCursor(e, false);
}

void RedrawCursorRow(const TextEditor& e) {
  RedrawRow(e, e.cursorLine - e.window->topLine);
  DrawCursor(e, false);
}

// After a move: a changed view is drawn whole, else only the cursor at its new place.
void FollowUp(const TextEditor& e, bool viewChanged) {
  if (viewChanged)
    RedrawAll(e);
  else
    DrawCursor(e, false);
}

size_t SlotLength(const EditSlot& s) {
  return std::min(s.text.size() + s.rest.size(), kViewLineLength);
}

size_t LineLength(const EditSlot& s) { return s.text.size() + s.rest.size(); }

void RecountLongest(TextEditor& e) {
  size_t longest = 0;
  for (int k = 1; k <= e.window->lineCount; ++k)
    longest = std::max(longest, SlotLength(e.lines[static_cast<size_t>(k)]));
  e.window->longestLine = static_cast<int32_t>(longest);
}

// Keeps text the first 127 characters of the line after an edit changed its length: what
// an insertion pushes past them moves on into rest, and a deletion takes them back.
void Rebalance(EditSlot& s) {
  if (s.text.size() > kMaxLen) {
    s.rest.insert(0, s.text, kMaxLen, std::string::npos);
    s.text.resize(kMaxLen);
  } else if (s.text.size() < kMaxLen && !s.rest.empty()) {
    const size_t take = std::min(kMaxLen - s.text.size(), s.rest.size());
    s.text.append(s.rest, 0, take);
    s.rest.erase(0, take);
  }
}

void SetLine(EditSlot& s, std::string line) {
  s.rest.clear();
  s.text = std::move(line);
  Rebalance(s);
}

// A key that would drop characters the user did not delete does nothing but say so.
void Refuse() { Beep(440, 60); }

void FillUpToCursor(TextEditor& e, EditSlot& slot) {
  const size_t want = std::min(static_cast<size_t>(e.cursorColumn - 1), kMaxLen);
  if (LineLength(slot) < want) slot.text.append(want - slot.text.size(), ' ');
}

void RemoveSlot(TextEditor& e, int k) {
  e.lines.erase(e.lines.begin() + k);
  e.lines.emplace_back();
  --e.window->lineCount;
}

// Typing and Tab end the same way: the cursor moves right, the view pans to keep it in
// sight, and only the cursor's row is drawn again unless the view panned.
void AfterTyping(TextEditor& e, int newColumn) {
  ViewerWindow& w = *e.window;
  e.cursorColumn = std::min(newColumn, kEditLineLength);
  const int32_t oldPan = w.panColumn;
  w.panColumn = std::max(w.panColumn, e.cursorColumn - EditColumns(e));
  if (w.panColumn != oldPan)
    RedrawAll(e);
  else
    RedrawCursorRow(e);
  w.longestLine = std::max(w.longestLine, e.cursorColumn - 1);
}

// Column 128 (after End on a full line) lies past the columns typing reaches: a character
// or Tab typed there adds nothing and only brings the cursor back to column 127.
bool PastTheEditableColumns(const TextEditor& e) {
  return static_cast<size_t>(e.cursorColumn) > kMaxLen;
}

void TypeCharacter(TextEditor& e, char c) {
  EditSlot& slot = CursorSlot(e);
  const size_t col = static_cast<size_t>(e.cursorColumn);
  if (!PastTheEditableColumns(e)) {
    FillUpToCursor(e, slot);
    if (LineLength(slot) < col) {
      slot.text += c;
    } else if (e.insertMode) {
      slot.text.insert(col - 1, 1, c);
      Rebalance(slot);
    } else {
      slot.text[col - 1] = c;
    }
  }
  AfterTyping(e, e.cursorColumn + 1);
}

void Tab(TextEditor& e) {
  EditSlot& slot = CursorSlot(e);
  std::string& s = slot.text;
  const size_t col = static_cast<size_t>(e.cursorColumn);
  if (!PastTheEditableColumns(e)) {
    FillUpToCursor(e, slot);
    if (LineLength(slot) < col) {
      s.append(std::min<size_t>(kTabWidth, kMaxLen - s.size()), ' ');
    } else if (e.insertMode) {
      s.insert(col - 1, kTabWidth, ' ');
      Rebalance(slot);
    } else if (LineLength(slot) < kMaxLen) {
      for (size_t j = col; j < col + kTabWidth && j <= s.size(); ++j) s[j - 1] = ' ';
    }
  }
  AfterTyping(e, e.cursorColumn + kTabWidth);
}

void MoveUp(TextEditor& e, int n) {
  if (e.cursorLine == 1) return;
  ViewerWindow& w = *e.window;
  DrawCursor(e, true);
  e.cursorLine = std::max(e.cursorLine - n, 1);
  const int32_t oldTop = w.topLine;
  w.topLine = std::min(w.topLine, e.cursorLine - 1);
  FollowUp(e, w.topLine != oldTop);
}

void MoveDown(TextEditor& e, int n) {
  if (e.cursorLine == kEditSlots) return;
  ViewerWindow& w = *e.window;
  DrawCursor(e, true);
  e.cursorLine = std::min(e.cursorLine + n, kEditSlots);
  const int32_t oldTop = w.topLine;
  w.topLine = std::max(w.topLine, e.cursorLine - VisibleRows(e));
  FollowUp(e, w.topLine != oldTop);
}

void MoveLeft(TextEditor& e) {
  if (e.cursorColumn == 1) return;
  ViewerWindow& w = *e.window;
  DrawCursor(e, true);
  e.cursorColumn = std::max(e.cursorColumn - 1, 1);
  const int32_t oldPan = w.panColumn;
  w.panColumn = std::min(w.panColumn, e.cursorColumn - 1);
  FollowUp(e, w.panColumn != oldPan);
}

void MoveRight(TextEditor& e) {
  if (e.cursorColumn == kEditLineLength) return;
  ViewerWindow& w = *e.window;
  DrawCursor(e, true);
  e.cursorColumn = std::min(e.cursorColumn + 1, kEditLineLength);
  const int32_t oldPan = w.panColumn;
  w.panColumn = std::max(w.panColumn, e.cursorColumn - EditColumns(e));
  FollowUp(e, w.panColumn != oldPan);
}

void Home(TextEditor& e) {
  if (e.cursorColumn == 1) return;
  ViewerWindow& w = *e.window;
  DrawCursor(e, true);
  e.cursorColumn = 1;
  const int32_t oldPan = w.panColumn;
  w.panColumn = 0;
  FollowUp(e, oldPan != 0);
}

void End(TextEditor& e) {
  ViewerWindow& w = *e.window;
  if (e.cursorLine > w.lineCount) {
    Home(e);
    return;
  }
  DrawCursor(e, true);
  e.cursorColumn = static_cast<int>(CursorSlot(e).text.size()) + 1;
  const int32_t oldPan = w.panColumn;
  w.panColumn = std::max(w.panColumn, e.cursorColumn - EditColumns(e));
  w.panColumn = std::min(w.panColumn, e.cursorColumn - 1);
  FollowUp(e, w.panColumn != oldPan);
}

void ToggleInsert(TextEditor& e) {
  DrawCursor(e, true);
  e.insertMode = !e.insertMode;
  DrawCursor(e, false);
}

void Enter(TextEditor& e) {
  if (e.cursorLine == kEditSlots) return;
  ViewerWindow& w = *e.window;
  if (e.insertMode && w.lineCount >= kEditSlots) {
    // The buffer has no slot for another line; refuse rather than push one out.
    Refuse();
    return;
  }
  DrawCursor(e, true);
  if (e.insertMode) {
    ++w.lineCount;
    for (int j = w.lineCount - 1; j >= e.cursorLine + 1; --j)
      e.lines[static_cast<size_t>(j + 1)] = std::move(e.lines[static_cast<size_t>(j)]);
    EditSlot& cur = CursorSlot(e);
    EditSlot& next = e.lines[static_cast<size_t>(e.cursorLine + 1)];
    next = EditSlot{};
    const size_t col = static_cast<size_t>(e.cursorColumn);
    if (LineLength(cur) >= col) {
      // All of the line from the cursor on goes to the new line, however long it is.
      SetLine(next, cur.text.substr(col - 1) + cur.rest);
      cur.text.resize(col - 1);
      cur.rest.clear();
    }
  }
  e.cursorColumn = 1;
  const int32_t oldPan = w.panColumn;
  w.panColumn = 0;
  e.cursorLine = std::min(e.cursorLine + 1, kEditSlots);
  const int32_t oldTop = w.topLine;
  w.topLine = std::max(w.topLine, e.cursorLine - VisibleRows(e));
  if (e.insertMode) RecountLongest(e);
  if (e.insertMode || w.topLine != oldTop || oldPan != 0)
    RedrawAll(e);
  else
    DrawCursor(e, false);
}

void Delete(TextEditor& e) {
  ViewerWindow& w = *e.window;
  if (e.cursorLine > w.lineCount) return;
  EditSlot& cur = CursorSlot(e);
  const size_t col = static_cast<size_t>(e.cursorColumn);
  if (LineLength(cur) < col) {
    if (e.cursorLine == w.lineCount) return;
    const EditSlot& next = e.lines[static_cast<size_t>(e.cursorLine + 1)];
    // The next line comes after the blanks up to the cursor; it must fit whole.
    if (col - 1 + LineLength(next) > kMaxLen) {
      Refuse();
      return;
    }
    FillUpToCursor(e, cur);
    cur.text += next.text;
    RemoveSlot(e, e.cursorLine + 1);
    w.longestLine = std::max(w.longestLine, static_cast<int32_t>(SlotLength(CursorSlot(e))));
    RedrawAll(e);
    return;
  }
  if (col <= cur.text.size()) {
    cur.text.erase(col - 1, 1);
    Rebalance(cur);
  } else {
    cur.rest.erase(0, 1);
  }
  if (static_cast<int32_t>(SlotLength(cur)) + 1 == w.longestLine) RecountLongest(e);
  RedrawCursorRow(e);
}

void BackspaceJoin(TextEditor& e) {
  ViewerWindow& w = *e.window;
  if (e.cursorLine == 1 || e.cursorLine > w.lineCount) return;
  EditSlot& prev = e.lines[static_cast<size_t>(e.cursorLine - 1)];
  const EditSlot& cur = CursorSlot(e);
  // The joined line must fit in the editor's columns; an empty line always joins.
  if (LineLength(cur) > 0 && LineLength(prev) + LineLength(cur) > kMaxLen) {
    Refuse();
    return;
  }
  const int c = static_cast<int>(std::min(LineLength(prev), kMaxLen)) + 1;
  prev.text += cur.text;
  RemoveSlot(e, e.cursorLine);
  e.cursorLine = std::max(e.cursorLine - 1, 1);
  w.topLine = std::min(w.topLine, e.cursorLine - 1);
  e.cursorColumn = std::clamp(c, 1, kEditLineLength);
  w.panColumn = std::min(w.panColumn, e.cursorColumn - 1);
  w.panColumn = std::max(w.panColumn, e.cursorColumn - EditColumns(e));
  RedrawAll(e);
}

void Backspace(TextEditor& e) {
  if (e.cursorColumn == 1) {
    BackspaceJoin(e);
    return;
  }
  ViewerWindow& w = *e.window;
  DrawCursor(e, true);
  EditSlot& cur = CursorSlot(e);
  const size_t col = static_cast<size_t>(e.cursorColumn);
  const bool removed = LineLength(cur) >= col - 1;
  if (removed) {
    cur.text.erase(col - 2, 1);
    Rebalance(cur);
  }
  --e.cursorColumn;
  const int32_t oldPan = w.panColumn;
  w.panColumn = std::min(w.panColumn, e.cursorColumn - 1);
  if (removed && static_cast<int32_t>(SlotLength(cur)) + 1 == w.longestLine) RecountLongest(e);
  if (w.panColumn != oldPan) {
    RedrawAll(e);
  } else {
    if (removed) RedrawRow(e, e.cursorLine - w.topLine);
    DrawCursor(e, false);
  }
}

void DeleteLine(TextEditor& e) {
  if (e.cursorLine > e.window->lineCount) return;
  RemoveSlot(e, e.cursorLine);
  RedrawAll(e);
}

// The lines a save writes: trailing blanks and empty lines at the end left out.
std::vector<std::string> SavedLines(const TextEditor& e) {
  const ViewerWindow& w = *e.window;
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(std::max(w.lineCount, 0)));
  for (int k = 1; k <= w.lineCount; ++k) {
    const EditSlot& slot = e.lines[static_cast<size_t>(k)];
    // A line longer than the editor's columns goes back as it stands.
    if (!slot.rest.empty()) {
      out.push_back(slot.text + slot.rest);
      continue;
    }
    const size_t end = slot.text.find_last_not_of(' ');
    out.push_back(end == std::string::npos ? std::string() : slot.text.substr(0, end + 1));
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The editor whose text closing the window would throw away.
const TextEditor* guardedEditor = nullptr;

// Whether saving now would write other lines than saving right after loading: the user
// changed the text.
bool GuardedEditorHasChanges() {
  return guardedEditor != nullptr && guardedEditor->window != nullptr &&
         !guardedEditor->lines.empty() && SavedLines(*guardedEditor) != guardedEditor->loaded;
}

// The column whose cursor place lies nearest to x on a row of the line s, panned by pan:
// measured as DrawCursor places the cursor, so that proportional letters and tabs count as
// wide as they are drawn. Past the line's end it is the column right after its last character.
int ColumnAt(const TextEditor& e, const std::string& s, int32_t pan, int x) {
  const int left = e.window->x1 + 5;
  const int first = pan + 1;
  const int last = std::max(first, std::min(static_cast<int>(s.size()) + 1, kEditLineLength));
  int best = first, bestDistance = std::numeric_limits<int>::max();
  for (int c = first; c <= last; ++c) {
    const size_t from = std::min(static_cast<size_t>(pan), s.size());
    const size_t count = std::min(static_cast<size_t>(c - 1), s.size()) - from;
    const int distance = std::abs(left + TextWidth(s.substr(from, count)) - x);
    if (distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return best;
}

// Puts the cursor on the character under the virtual point (x, y) of the text, in the view
// that shows top and pan: on the row's line (the last line for a row below the text) and at
// the column nearest to x. The view moves only as far as the cursor needs to stay in it.
void PlaceCursorAt(TextEditor& e, int32_t top, int32_t pan, int x, int y) {
  ViewerWindow& w = *e.window;
  const int row = std::clamp((y - w.y1) / 50, 1, std::max(VisibleRows(e), 1));
  // Deleting lines can leave no text at all; the cursor then goes to line 1.
  const int64_t last = std::clamp<int64_t>(w.lineCount, 1, kEditSlots);
  const int line = static_cast<int>(std::clamp<int64_t>(int64_t{top} + row, 1, last));
  const EditSlot& slot = e.lines[static_cast<size_t>(line)];
  const int column = ColumnAt(e, slot.text, pan, x);
  DrawCursor(e, true);
  const int32_t oldTop = w.topLine, oldPan = w.panColumn;
  e.cursorLine = line;
  e.cursorColumn = column;
  w.topLine = std::min(top, line - 1);
  w.topLine = std::max(w.topLine, line - VisibleRows(e));
  w.panColumn = std::max(pan, column - EditColumns(e));
  w.panColumn = std::min(w.panColumn, column - 1);
  FollowUp(e, w.topLine != oldTop || w.panColumn != oldPan);
}

// Waits for a key or a press. A press on the text puts the cursor there; a press anywhere
// else does nothing. False when a press was taken.
bool TakeKeyOrPress(TextEditor& e) {
  // Keys already taken in are read first, as from the keyboard buffer. Each query is a poll
  // that may take in more input, so each is asked once a round: what follows a key must not
  // be taken in before the key is read.
  if (KeyQueued()) return true;
  bool key = false;
  ShowCursor();
  for (;;) {
    if (KeyWaiting()) {
      key = true;
      break;
    }
    if (MouseButtons() != 0) break;
  }
  HideCursor();
  if (key) return true;
  const ViewerWindow& w = *e.window;
  const int x = ToVirtualX(MouseX()), y = ToVirtualY(MouseY());
  if (HitControl(w, x, y) == ViewerControl::Text) PlaceCursorAt(e, w.topLine, w.panColumn, x, y);
  WaitRelease();
  return false;
}

// Writes the buffer as the file, leaving the buffer as it is; gives 0 or the DOS error.
int Save(TextEditor& e) {
  ViewerWindow& w = *e.window;
  const std::vector<std::string> out = SavedLines(e);
  const int err = TryWriteFileReplacing(w.fileName, EncodeEditFile(out, e.tail, e.lfLineEnds));
  if (err == 0) w.lineCount = static_cast<int32_t>(out.size());
  return err;
}

}  // namespace

bool StartEditing(TextEditor& e, ViewerWindow& w) {
  // The buffer's 64000 bytes are always to be had here; only the line count can refuse.
  if (w.lineCount > kEditSlots) return false;
  // The whole file, so that what follows the end of the text can be written back too.
  const std::vector<uint8_t> bytes = ReadWholeFile(w.fileName);
  EditFileText text = DecodeEditFile(bytes.data(), bytes.size());
  if (text.lines.size() > static_cast<size_t>(kEditSlots)) return false;
  e.window = &w;
  e.finished = false;
  e.insertMode = true;
  e.lines.assign(kEditSlots + 1, EditSlot{});
  e.savedLineCount = w.lineCount;
  e.savedLongestLine = w.longestLine;
  for (size_t k = 0; k < text.lines.size(); ++k) SetLine(e.lines[k + 1], std::move(text.lines[k]));
  w.lineCount = std::max<int32_t>(static_cast<int32_t>(text.lines.size()), 1);
  e.tail = std::move(text.tail);
  e.lfLineEnds = text.lfLineEnds;
  e.loaded = SavedLines(e);
  CloseViewerFile(w);
  e.cursorLine = 1;
  e.cursorColumn = 1;
  w.topLine = 0;
  w.panColumn = 0;
  RedrawAll(e);
  return true;
}

void EditKey(TextEditor& e, int key, int scanCode) {
  switch (key) {
    case kKeyEsc:
      e.finished = true;
      return;
    case kKeyEnter:
      Enter(e);
      return;
    case kKeyBackspace:
      Backspace(e);
      return;
    case kKeyTab:
      Tab(e);
      return;
    case kKeyEndOfText:
      // Saved into the file it would end the text there for every later reading.
      Refuse();
      return;
    case 0:
      break;
    default:
      TypeCharacter(e, static_cast<char>(key));
      return;
  }
  switch (scanCode) {
    case kScanUp:
      MoveUp(e, 1);
      break;
    case kScanPgUp:
      MoveUp(e, VisibleRows(e));
      break;
    case kScanDown:
      MoveDown(e, 1);
      break;
    case kScanPgDn:
      MoveDown(e, VisibleRows(e));
      break;
    case kScanLeft:
      MoveLeft(e);
      break;
    case kScanRight:
      MoveRight(e);
      break;
    case kScanHome:
      Home(e);
      break;
    case kScanEnd:
      End(e);
      break;
    case kScanIns:
      ToggleInsert(e);
      break;
    case kScanDel:
      Delete(e);
      break;
    case kScanAltD:
      DeleteLine(e);
      break;
    default:
      break;
  }
}

int FinishEditing(TextEditor& e, bool save) {
  ViewerWindow& w = *e.window;
  if (save) {
    if (int err = Save(e); err != 0) return err;
  } else {
    w.lineCount = e.savedLineCount;
    w.longestLine = e.savedLongestLine;
  }
  e.lines.clear();
  e.lines.shrink_to_fit();
  ReopenViewerFile(w, save);
  DrawContents(w);
  return 0;
}

void RedrawEditWindow(const TextEditor& e) { RedrawAll(e); }

void EditText(ViewerWindow& w, int pressX, int pressY) {
  TextEditor e;
  // The press that started editing is on the text as the view showed it.
  const int32_t top = w.topLine, pan = w.panColumn;
  if (!StartEditing(e, w)) return;
  PlaceCursorAt(e, top, pan, pressX, pressY);
  // Closing the window now asks "Save ?" first, when there are changes to lose.
  guardedEditor = &e;
  SetCloseGuard(&GuardedEditorHasChanges);
  for (;;) {
    while (!e.finished) {
      if (!TakeKeyOrPress(e)) continue;
      const int key = NextKey();
      EditKey(e, key, key == 0 ? NextKey() : 0);
    }
    // The screen as editing left it, to put back should the save fail.
    ImageBlock editing;
    GetImage(0, 0, GetMaxX(), GetMaxY(), editing);
    MessageLines[0] = "Save ?";
    MessageLines[1] = "Yes";
    MessageLines[2] = "No";
    const int choice = ShowMenu(w.x1 + 75, w.y1 + 75, 2, w.foreColor, w.backColor);
    // A press beside the menu answers it; held on, it must not reach the window below.
    // (A press on an item is released before the menu returns.)
    if (choice == 0) WaitRelease();
    const int err = FinishEditing(e, choice == 1);
    if (err == 0) {
      // The window was closed while the text was edited or the question shown: with the
      // question answered the run ends as the close asked.
      const bool closing = WindowCloseHeldBack();
      SetCloseGuard(nullptr);
      guardedEditor = nullptr;
      if (closing) EndAfterWindowClose();
      return;
    }
    ShowSaveFailure(err, w.foreColor, w.backColor);
    PutImage(0, 0, editing, 0);
    // The text is still only in the editor: a later close asks again.
    ForgetWindowClose();
    e.finished = false;
  }
}
