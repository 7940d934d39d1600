#include "shell/key_focus.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/button_kinds.h"
#include "core/generated_folder.h"
#include "core/screen_files.h"
#include "platform/graph.h"
#include "shell/press_dispatch.h"
#include "ui/draw.h"
#include "ui/key_navigation.h"
#include "ui/rendering.h"

namespace {

// The focus: a slot of the screen shown, and for each window entered the slot of the next
// screen inside. The screen's name tells when another screen took its place.
struct KeyFocus {
  bool shown = false;
  std::string screen;
  std::string buttons;  // what the screen's buttons do, to tell when another page took its place
  std::vector<int> path;
};

KeyFocus focus;

bool Used(int k) { return !ScreenTable[k].TypeKey.empty(); }

int FirstUsed() {
  for (int k = 1; k <= kSlotCount; ++k)
    if (Used(k)) return k;
  return 0;
}

// Runs act with the table, the viewport and CurrentScreen of the screen inside the windows of
// path's first depth slots, as a click inside them sees them; afterwards all is as before.
// False, with nothing run, where a window on the way is none any more or cannot be entered.
bool AtDepth(size_t depth, const std::function<void()>& act, size_t level = 0) {
  if (level == depth) {
    act();
    return true;
  }
  const ButtonRecord window = ScreenTable[focus.path[level]];
  if (!IsKind(window, ButtonKind::Window) || ScreenIsOpenInWindow(window.FileName)) return false;
  ViewPortType saved;
  GetViewSettings(saved);
  if (!SetWindowViewport(window)) return false;
  SetAsideScreen aside = SetScreenAside();
  PushWindowScreen(aside.name);
  CurrentScreen = window.FileName;
  LoadScreen(CurrentScreen);
  const bool done = AtDepth(depth, act, level + 1);
  SetViewSettings(saved);
  PopWindowScreen();
  BringScreenBack(aside);
  return done;
}

size_t Depth() { return focus.path.size() - 1; }

// The kinds and targets of the screen's buttons: the pages of a generated screen all have
// the same name, and each is new to the focus.
std::string ButtonsOfScreen() {
  std::string s;
  for (int k = 1; k <= kSlotCount; ++k)
    s += ScreenTable[k].TypeKey + '\0' + ScreenTable[k].FileName + '\0' + ScreenTable[k].Params +
         '\1';
  return s;
}

// Keeps the focus on something that is there: a new screen starts at its first button, a
// button gone hands the focus to the next one, and a window that changed is left.
void MakeFocusValid() {
  std::string buttons = ButtonsOfScreen();
  if (focus.screen != CurrentScreen || focus.buttons != buttons || focus.path.empty()) {
    focus.screen = CurrentScreen;
    focus.buttons = std::move(buttons);
    focus.path = {FirstUsed()};
  }
  for (size_t depth = focus.path.size(); depth-- > 0;) {
    bool valid = false;
    const bool reached = AtDepth(depth, [&] {
      int& k = focus.path[depth];
      if (k >= 1 && k <= kSlotCount && Used(k)) {
        valid = true;
        return;
      }
      for (int j = k < 1 ? 1 : k; j <= kSlotCount && !valid; ++j)
        if (Used(j)) k = j, valid = true;
      for (int j = 1; j <= kSlotCount && !valid; ++j)
        if (Used(j)) k = j, valid = true;
    });
    if (reached && valid) {
      focus.path.resize(depth + 1);
      return;
    }
  }
  focus.path = {0};
}

// Slot k's face seen from the slot focused now; how far it lies in the direction asked,
// and how far to the side of it.
bool Beyond(const ButtonRecord& from, const ButtonRecord& to, NavKey key, long& along,
            long& aside) {
  const long fx = (from.X1 + from.X2) / 2, fy = (from.Y1 + from.Y2) / 2;
  const long tx = (to.X1 + to.X2) / 2, ty = (to.Y1 + to.Y2) / 2;
  switch (key) {
    case NavKey::Right:
      along = tx - fx, aside = std::labs(ty - fy);
      break;
    case NavKey::Left:
      along = fx - tx, aside = std::labs(ty - fy);
      break;
    case NavKey::Down:
      along = ty - fy, aside = std::labs(tx - fx);
      break;
    case NavKey::Up:
      along = fy - ty, aside = std::labs(tx - fx);
      break;
    default:
      return false;
  }
  return along > 0;
}

// The slot a key moves the focus to from slot k of the table: Tab and Shift+Tab in slot order,
// round; an arrow to the nearest button whose centre lies that way, a button off to the side
// counting as twice as far. k itself where nothing lies that way.
int MoveFrom(int k, NavKey key) {
  if (key == NavKey::Tab || key == NavKey::BackTab) {
    const int step = key == NavKey::Tab ? 1 : -1;
    for (int i = 1; i <= kSlotCount; ++i) {
      const int j = (k - 1 + step * i + 2 * kSlotCount) % kSlotCount + 1;
      if (Used(j)) return j;
    }
    return k;
  }
  int best = k;
  long bestScore = LONG_MAX;
  for (int j = 1; j <= kSlotCount; ++j) {
    long along = 0, aside = 0;
    if (j == k || !Used(j) || !Beyond(ScreenTable[k], ScreenTable[j], key, along, aside)) continue;
    const long score = along + 2 * aside;
    if (score < bestScore) bestScore = score, best = j;
  }
  return best;
}

// A frame around the focused button, white outside and black inside, that shows on every
// colour of face and background.
void DrawFrame(const ButtonRecord& r) {
  auto box = [&](int d, int colour, int thickness) {
    const int x1 = r.X1 - d, y1 = r.Y1 - d * 4 / 3, x2 = r.X2 + d, y2 = r.Y2 + d * 4 / 3;
    DrawLine(x1, y1, x2, y1, colour, 0, thickness);
    DrawLine(x2, y1, x2, y2, colour, 0, thickness);
    DrawLine(x2, y2, x1, y2, colour, 0, thickness);
    DrawLine(x1, y2, x1, y1, colour, 0, thickness);
  };
  box(6, 0, 1);
  box(10, 15, 3);
  box(14, 0, 1);
}

// The screen's own way back: ".." on a page of a folder, "Categories" on a page of
// applications, else the button to the first screen on any other screen.
int BackSlot() {
  for (int k = 1; k <= kSlotCount; ++k)
    if (IsKind(ScreenTable[k], ButtonKind::DirectoryButton) && ScreenTable[k].FileName == "..")
      return k;
  if (IsGeneratedScreen(CurrentScreen))
    for (int k = 1; k <= kSlotCount; ++k)
      if (IsKind(ScreenTable[k], ButtonKind::Applications) && ScreenTable[k].FileName.empty())
        return k;
  if (CurrentScreen == "startup.dat") return 0;
  for (int k = 1; k <= kSlotCount; ++k)
    if (IsKind(ScreenTable[k], ButtonKind::Screen) && ScreenTable[k].FileName == "startup.dat")
      return k;
  return 0;
}

void Press(size_t depth, bool menu) {
  bool changed = false;
  AtDepth(depth, [&] {
    const int k = focus.path[depth];
    if (menu)
      ChangeMenuOfSlot(k, depth > 0, changed);
    else
      PressSlotByKey(k, depth > 0, changed);
  });
  if (changed) RedrawScreen();
}

}  // namespace

bool HandleFocusKey() {
  const NavKey nav = PeekNavKey();
  const bool moves = nav == NavKey::Tab || nav == NavKey::BackTab || nav == NavKey::Up ||
                     nav == NavKey::Down || nav == NavKey::Left || nav == NavKey::Right;
  if (nav == NavKey::Back) {
    ReadNavKey();
    if (const int k = BackSlot()) {
      bool changed = false;
      PressSlotByKey(k, false, changed);
    }
    return true;
  }
  if (!focus.shown) {
    if (!moves && nav != NavKey::Menu) return false;
    // The first of these keys only shows where the focus stands.
    ReadNavKey();
    focus.shown = true;
    MakeFocusValid();
    return true;
  }
  const bool enters = nav == NavKey::Enter || nav == NavKey::Space;
  const bool leaves = nav == NavKey::Esc && focus.path.size() > 1;
  if (!moves && !enters && !leaves && nav != NavKey::Menu) return false;
  ReadNavKey();
  MakeFocusValid();
  const size_t depth = Depth();
  if (focus.path[depth] == 0) return true;
  if (leaves) {
    focus.path.pop_back();
    RedrawScreen();
  } else if (moves) {
    int to = 0;
    AtDepth(depth, [&] { to = MoveFrom(focus.path[depth], nav); });
    if (to != focus.path[depth]) {
      focus.path[depth] = to;
      RedrawScreen();
    }
  } else if (nav == NavKey::Menu) {
    Press(depth, true);
  } else {
    // Enter on a window takes the focus to the buttons inside, as a click there reaches them.
    bool window = false;
    int inside = 0;
    AtDepth(depth, [&] { window = IsKind(ScreenTable[focus.path[depth]], ButtonKind::Window); });
    if (window) {
      focus.path.push_back(0);
      AtDepth(depth + 1, [&] { inside = FirstUsed(); });
      if (inside == 0) {
        focus.path.pop_back();
        return true;
      }
      focus.path.back() = inside;
      RedrawScreen();
    } else {
      Press(depth, false);
    }
  }
  return true;
}

void DrawKeyFocus() {
  if (!focus.shown) return;
  MakeFocusValid();
  const size_t depth = Depth();
  if (focus.path[depth] == 0) return;
  AtDepth(depth, [&] { DrawFrame(ScreenTable[focus.path[depth]]); });
}
