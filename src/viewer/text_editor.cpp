#include "viewer/text_editor.h"

#include <algorithm>
#include <limits>

#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/input.h"
#include "ui/draw.h"
#include "ui/menus.h"
#include "ui/panels.h"

namespace {

constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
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
  const std::string& s = e.lines[static_cast<size_t>(e.cursorLine)].text;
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

void RecountLongest(TextEditor& e) {
  size_t longest = 0;
  for (int k = 1; k <= e.window->lineCount; ++k)
    longest = std::max(longest, SlotLength(e.lines[static_cast<size_t>(k)]));
  e.window->longestLine = static_cast<int32_t>(longest);
}

// A line whose text the user changed is written as edit mode holds it.
void NoteChange(EditSlot& slot, const std::string& before) {
  if (slot.text != before) slot.rest.clear();
}

void FillUpToCursor(TextEditor& e, std::string& s) {
  const size_t want = std::min(static_cast<size_t>(e.cursorColumn - 1), kMaxLen);
  if (s.size() < want) s.append(want - s.size(), ' ');
}

void Append(std::string& s, const std::string& tail) {
  if (s.size() < kMaxLen) s.append(tail, 0, kMaxLen - s.size());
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

void TypeCharacter(TextEditor& e, char c) {
  EditSlot& slot = CursorSlot(e);
  const std::string before = slot.text;
  std::string& s = slot.text;
  const size_t col = static_cast<size_t>(e.cursorColumn);
  FillUpToCursor(e, s);
  if (s.size() < col) {
    Append(s, std::string(1, c));
  } else if (e.insertMode) {
    s.insert(col - 1, 1, c);
    if (s.size() > kMaxLen) s.resize(kMaxLen);
  } else {
    s[col - 1] = c;
  }
  NoteChange(slot, before);
  AfterTyping(e, e.cursorColumn + 1);
}

void Tab(TextEditor& e) {
  EditSlot& slot = CursorSlot(e);
  const std::string before = slot.text;
  std::string& s = slot.text;
  const size_t col = static_cast<size_t>(e.cursorColumn);
  FillUpToCursor(e, s);
  if (s.size() < col) {
    Append(s, std::string(kTabWidth, ' '));
  } else if (e.insertMode) {
    s.insert(col - 1, kTabWidth, ' ');
    if (s.size() > kMaxLen) s.resize(kMaxLen);
  } else if (s.size() < kMaxLen) {
    for (size_t j = col; j < col + kTabWidth && j <= s.size(); ++j) s[j - 1] = ' ';
  }
  NoteChange(slot, before);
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
    Beep(440, 60);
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
    if (cur.text.size() >= col) {
      const std::string before = cur.text;
      next.text = cur.text.substr(col - 1);
      cur.text.resize(col - 1);
      NoteChange(cur, before);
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
  const std::string before = cur.text;
  const size_t col = static_cast<size_t>(e.cursorColumn);
  if (cur.text.size() < col) {
    if (e.cursorLine == w.lineCount) return;
    FillUpToCursor(e, cur.text);
    Append(cur.text, e.lines[static_cast<size_t>(e.cursorLine + 1)].text);
    NoteChange(cur, before);
    RemoveSlot(e, e.cursorLine + 1);
    w.longestLine = std::max(w.longestLine, static_cast<int32_t>(SlotLength(CursorSlot(e))));
    RedrawAll(e);
    return;
  }
  cur.text.erase(col - 1, 1);
  NoteChange(cur, before);
  if (static_cast<int32_t>(cur.text.size()) + 1 == w.longestLine) RecountLongest(e);
  RedrawCursorRow(e);
}

void BackspaceJoin(TextEditor& e) {
  ViewerWindow& w = *e.window;
  if (e.cursorLine == 1 || e.cursorLine > w.lineCount) return;
  EditSlot& prev = e.lines[static_cast<size_t>(e.cursorLine - 1)];
  const std::string before = prev.text;
  const int c = static_cast<int>(prev.text.size()) + 1;
  Append(prev.text, CursorSlot(e).text);
  NoteChange(prev, before);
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
  const std::string before = cur.text;
  const size_t col = static_cast<size_t>(e.cursorColumn);
  const bool removed = cur.text.size() >= col - 1;
  if (removed) cur.text.erase(col - 2, 1);
  NoteChange(cur, before);
  --e.cursorColumn;
  const int32_t oldPan = w.panColumn;
  w.panColumn = std::min(w.panColumn, e.cursorColumn - 1);
  if (removed && static_cast<int32_t>(cur.text.size()) + 1 == w.longestLine) RecountLongest(e);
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

void Save(TextEditor& e) {
  ViewerWindow& w = *e.window;
  for (int k = 1; k <= w.lineCount; ++k) {
    EditSlot& slot = e.lines[static_cast<size_t>(k)];
    // A long line left alone goes back exactly as it came.
    if (!slot.rest.empty()) continue;
    const size_t end = slot.text.find_last_not_of(' ');
    slot.text.resize(end == std::string::npos ? 0 : end + 1);
  }
  while (w.lineCount >= 1 && e.lines[static_cast<size_t>(w.lineCount)].text.empty() &&
         e.lines[static_cast<size_t>(w.lineCount)].rest.empty())
    --w.lineCount;
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(w.lineCount));
  for (int k = 1; k <= w.lineCount; ++k) {
    const EditSlot& slot = e.lines[static_cast<size_t>(k)];
    out.push_back(slot.text + slot.rest);
  }
  WriteFileReplacing(w.fileName, JoinDosLines(out));
}

}  // namespace

bool StartEditing(TextEditor& e, ViewerWindow& w) {
  // The buffer's 64000 bytes are always to be had here; only the line count can refuse.
  if (w.lineCount > kEditSlots) return false;
  e.window = &w;
  e.finished = false;
  e.insertMode = true;
  e.lines.assign(kEditSlots + 1, EditSlot{});
  e.savedLineCount = w.lineCount;
  e.savedLongestLine = w.longestLine;
  SeekFile(w.file, 0);
  for (int k = 1; k <= w.lineCount && !TextEof(w.file); ++k) {
    std::string line = ReadLn(w.file, std::numeric_limits<size_t>::max());
    EditSlot& slot = e.lines[static_cast<size_t>(k)];
    if (line.size() > kMaxLen) slot.rest = line.substr(kMaxLen);
    line.resize(std::min(line.size(), kMaxLen));
    slot.text = std::move(line);
  }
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

void FinishEditing(TextEditor& e, bool save) {
  ViewerWindow& w = *e.window;
  if (save) {
    Save(e);
  } else {
    w.lineCount = e.savedLineCount;
    w.longestLine = e.savedLongestLine;
  }
  e.lines.clear();
  e.lines.shrink_to_fit();
  ReopenViewerFile(w, save);
  DrawContents(w);
}

void RedrawEditWindow(const TextEditor& e) { RedrawAll(e); }

void EditText(ViewerWindow& w) {
  TextEditor e;
  if (!StartEditing(e, w)) return;
  while (!e.finished) {
    const int key = NextKey();
    EditKey(e, key, key == 0 ? NextKey() : 0);
  }
  MessageLines[0] = "Save ?";
  MessageLines[1] = "Yes";
  MessageLines[2] = "No";
  const int choice = ShowMenu(w.x1 + 75, w.y1 + 75, 2, w.foreColor, w.backColor);
  FinishEditing(e, choice == 1);
}
