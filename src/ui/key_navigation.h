#pragma once
// The keys that move and choose, read alike by every modal loop: the screen's focus, the menu,
// the pickers. A game controller's presses arrive as these keys too (platform/pad_keys.h).

#include <functional>

#include "ui/draw.h"

enum class NavKey {
  None,  // a key that moves nothing: a character, or an extended key of no use here
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Enter,
  Space,
  Esc,
  Tab,
  BackTab,
  Menu,  // Shift+F10, the Menu key, F2, a pad's Start
  Back,  // Alt+Left, a pad's Back
};

// The key waiting first, without taking it; None when no key waits.
NavKey PeekNavKey();

struct KeyRead {
  NavKey nav = NavKey::None;
  int key = 0;   // the character; 0 for an extended key
  int scan = 0;  // an extended key's scan code
};
// Takes the next key, both codes of an extended key.
KeyRead ReadNavKey();

// The item a key moves to in a list of items 1..count, from current (0 when none is marked
// yet: then a step down marks the first, a step up the last). The menus' items stand one
// above the other, so Left and Right, like every key that does not move, give current.
int StepInList(int current, int count, NavKey key, int pageSize);

// Waits for a click, or for keys that mark and choose one of the items 1..count; mark(i, on)
// draws item i marked or plain. The mouse cursor shows while it waits.
struct Choice {
  enum Kind { Click, Chosen, Cancelled, OtherKey } kind = Click;
  int item = 0;        // Chosen: the item
  VirtualPoint point;  // Click: where, in whole-screen units
  KeyRead key;         // OtherKey: the key, taken
};
// With takeOtherKeys set, a key that neither moves nor chooses ends the wait (OtherKey);
// otherwise such a key is dropped. Enter and Space choose the marked item; Esc cancels.
// A window close held back for unsaved work queues an Esc to end that work; a question shown
// meanwhile waits for its answer, so Esc does not answer it then.
// marked names an item marked from the start (0 for none).
Choice WaitChoice(int count, const std::function<void(int, bool)>& mark, bool takeOtherKeys,
                  int marked = 0, int pageSize = 5);
