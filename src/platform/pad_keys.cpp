/*
 * Translates controller buttons into the key codes that keyboard loops read, with one table
 * serving both the lookup by name and the queueing of keys.
 */
#include "platform/pad_keys.h"

#include <iterator>

namespace {

struct PadEntry {
  PadButton button;
  const char* name;
  int first, second;  // second is -1 for a key of one code
};

constexpr PadEntry kPadKeys[] = {
    {PadButton::Up, "up", 0, kScanUp},
    {PadButton::Down, "down", 0, kScanDown},
    {PadButton::Left, "left", 0, kScanLeft},
    {PadButton::Right, "right", 0, kScanRight},
    {PadButton::A, "a", 13, -1},
    {PadButton::B, "b", 27, -1},
    {PadButton::Start, "start", 0, kScanShiftF10},
    {PadButton::Back, "back", 0, kScanAltLeft},
};

}  // namespace

std::optional<PadButton> PadButtonNamed(std::string_view name) {
  for (const PadEntry& e : kPadKeys)
    if (name == e.name) return e.button;
  // Names must match exactly, case included; "Up" finds nothing.
  return std::nullopt;
}

void PushPadKeys(std::deque<int>& keys, PadButton button) {
  for (const PadEntry& e : kPadKeys) {
    if (e.button != button) continue;
    keys.push_back(e.first);
    // Up queues 0 and then 72, while A queues 13 alone.
    if (e.second >= 0) keys.push_back(e.second);
    return;
  }
}
