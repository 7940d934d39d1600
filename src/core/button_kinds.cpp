#include "core/button_kinds.h"

namespace {

constexpr bool RowsInKindOrder() {
  for (size_t i = 0; i < std::size(kButtonKinds); ++i)
    if (static_cast<size_t>(kButtonKinds[i].kind) != i) return false;
  return true;
}
static_assert(RowsInKindOrder());

// A key must fit the record's field, and name one kind only; an empty key marks a free slot.
constexpr bool KeysFitAndDiffer() {
  for (size_t i = 0; i < std::size(kButtonKinds); ++i) {
    const std::string_view key = kButtonKinds[i].typeKey;
    if (key.empty() || key.size() > kTypeKeyMax) return false;
    for (size_t j = 0; j < i; ++j)
      if (key == kButtonKinds[j].typeKey) return false;
  }
  return true;
}
static_assert(KeysFitAndDiffer());

}  // namespace

std::optional<ButtonKind> KindOf(std::string_view typeKey) {
  for (const ButtonKindEntry& e : kButtonKinds)
    if (typeKey == e.typeKey) return e.kind;
  return std::nullopt;
}

bool IsKind(const ButtonRecord& r, ButtonKind kind) { return r.TypeKey == TypeKeyOf(kind); }
