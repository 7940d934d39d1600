#pragma once
// Graphics in the test process itself, on the scripted backend.

#include <string>

#include "platform/input.h"
#include "platform/test_seams.h"
#include "ui/draw.h"

namespace harness {

inline void StartHeadlessGraphics(const std::string& script = "") {
  UseScriptBackendForTests(script);
  StartGraphics();
}

}  // namespace harness
