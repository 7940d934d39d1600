#include "core/virtual_units.h"

#include "platform/graph.h"

namespace {

// Nearest integer, halves away from zero.
int RoundHalfAway(double d) { return static_cast<int>(d < 0 ? d - 0.5 : d + 0.5); }

}  // namespace

// The device's size never changes, so the ratios are worked out once.
int ToScreenX(int v) {
  static const double ratio = GetMaxX() / 1000.0;
  return RoundHalfAway(v * ratio);
}
int ToScreenY(int v) {
  static const double ratio = GetMaxY() / 1000.0;
  return RoundHalfAway(v * ratio);
}
int ToVirtualX(int p) {
  static const double ratio = 1000.0 / GetMaxX();
  return RoundHalfAway(p * ratio);
}
int ToVirtualY(int p) {
  static const double ratio = 1000.0 / GetMaxY();
  return RoundHalfAway(p * ratio);
}
