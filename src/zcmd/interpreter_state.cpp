/*
 * Reports a command's error by pairing its message with lastFailed, leaving errorLevel alone, and
 * tells batch lines from typed ones.
 */
#include "zcmd/interpreter_state.h"

#include "zcmd/console.h"

namespace zcmd {

void Fail(Interpreter& in, const std::string& message) {
  Out(message + "\n");
  in.lastFailed = true;
}

void FailOnStandardError(Interpreter& in, const std::string& message) {
  Err(message + "\n");
  in.lastFailed = true;
}

bool InBatchFile(const Interpreter& in) { return !in.batches.empty() && !in.typed; }

}  // namespace zcmd
