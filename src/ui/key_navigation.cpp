/*
 * Turns raw key codes into navigation keys and runs the wait in which an item of a list is marked
 * and chosen. A key that reads as 0 announces an extended key, whose scan code comes second, so
 * the two kinds have separate tables. The wait takes a key, works out the item it leads to and has
 * the caller's mark function redraw the old and the new item; a press of a mouse button ends it.
 * On every way out the mouse cursor is hidden and the marked item is plain again.
 */
#include "ui/key_navigation.h"

#include <algorithm>

#include "core/virtual_units.h"
#include "platform/input.h"
#include "platform/pad_keys.h"

namespace {

NavKey NavOfExtended(int scan) {
  switch (scan) {
    case kScanUp:
      return NavKey::Up;
    case kScanDown:
      return NavKey::Down;
    case kScanLeft:
      return NavKey::Left;
    case kScanRight:
      return NavKey::Right;
    case kScanHome:
      return NavKey::Home;
    case kScanEnd:
      return NavKey::End;
    case kScanPageUp:
      return NavKey::PageUp;
    case kScanPageDown:
      return NavKey::PageDown;
    case kScanShiftTab:
      return NavKey::BackTab;
    case kScanShiftF10:
    case kScanF2:
      return NavKey::Menu;
    case kScanAltLeft:
      return NavKey::Back;
    default:
      return NavKey::None;
  }
}

NavKey NavOfCharacter(int key) {
  switch (key) {
    case 13:
      return NavKey::Enter;
    case ' ':
      return NavKey::Space;
    case 27:
      return NavKey::Esc;
    case 9:
      return NavKey::Tab;
    default:
      return NavKey::None;
  }
}

}  // namespace

NavKey PeekNavKey() {
  const int key = PeekKey();
  if (key < 0) return NavKey::None;
  if (key != 0) return NavOfCharacter(key);
  const int scan = PeekExtendedKey();
  return scan < 0 ? NavKey::None : NavOfExtended(scan);
}

KeyRead ReadNavKey() {
  KeyRead r;
  r.key = NextKey();
  if (r.key == 0) {
    r.scan = NextKey();
    r.nav = NavOfExtended(r.scan);
  } else {
    r.nav = NavOfCharacter(r.key);
  }
  return r;
}

int StepInList(int current, int count, NavKey key, int pageSize) {
  if (count <= 0) return 0;
  switch (key) {
    case NavKey::Down:
      // Single steps wrap round: in a list of 5, Down from 5 gives 5 % 5 + 1 = 1, and Up from 1
      // gives 5. Paging stops at the ends instead.
      return current == 0 ? 1 : current % count + 1;
    case NavKey::Up:
      return current <= 1 ? count : current - 1;
    case NavKey::Home:
      return 1;
    case NavKey::End:
      return count;
    case NavKey::PageDown:
      return current == 0 ? std::min(pageSize, count) : std::min(current + pageSize, count);
    case NavKey::PageUp:
      return current == 0 ? 1 : std::max(current - pageSize, 1);
    default:
      return current;
  }
}

Choice WaitChoice(int count, const std::function<void(int, bool)>& mark, bool takeOtherKeys,
                  int marked, int pageSize) {
  if (marked < 0 || marked > count) marked = 0;
  if (marked != 0) mark(marked, true);
  auto unmark = [&] {
    if (marked != 0) mark(marked, false);
  };
  Choice c;
  ShowCursor();
  int buttons = 0, px = 0, py = 0;
  for (;;) {
    if (KeyWaiting()) {
      KeyRead k = ReadNavKey();
      if ((k.nav == NavKey::Enter || k.nav == NavKey::Space) && marked != 0) {
        HideCursor();
        unmark();
        c.kind = Choice::Chosen;
        c.item = marked;
        return c;
      }
      // The Esc has already been taken, so going on drops it and the mark stays.
      if (k.nav == NavKey::Esc && WindowCloseHeldBack()) continue;
      if (k.nav == NavKey::Esc) {
        HideCursor();
        unmark();
        c.kind = Choice::Cancelled;
        return c;
      }
      const int next = StepInList(marked, count, k.nav, pageSize);
      if (next != marked) {
        HideCursor();
        unmark();
        marked = next;
        mark(marked, true);
        ShowCursor();
        continue;
      }
      // Reached when the mark did not move. Enter with nothing marked counts as a moving key and
      // is dropped, while Space with nothing marked can end the wait as another key, as can Left
      // and Right.
      const bool moves = k.nav == NavKey::Up || k.nav == NavKey::Down || k.nav == NavKey::Home ||
                         k.nav == NavKey::End || k.nav == NavKey::PageUp ||
                         k.nav == NavKey::PageDown || k.nav == NavKey::Enter;
      if (takeOtherKeys && !moves) {
        HideCursor();
        unmark();
        c.kind = Choice::OtherKey;
        c.key = k;
        return c;
      }
      continue;
    }
    // A press ends the wait with the button still down; callers that highlight the clicked item
    // wait for the release themselves.
    ReadMouse(buttons, px, py);
    if (buttons != 0) break;
  }
  HideCursor();
  unmark();
  c.kind = Choice::Click;
  c.point = {ToVirtualX(px), ToVirtualY(py)};
  return c;
}
