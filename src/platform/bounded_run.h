#pragma once
// Work whose cost follows what it is given rather than what the program needs (a decoder of a
// file that anyone may have made), run in a child process of its own within a time and a
// memory limit, so that the program goes on whatever the file holds.

#include <cstddef>
#include <string>

struct BoundedRun {
  int timeLimitMs = 2000;
  size_t memoryBytes = 256u << 20;  // beyond what this process holds already
  size_t outputBytesMax = 1u << 20;
};
// Runs work(context, out) in a child process and gives back what it put in out. False, with
// the reason, when the work failed (its out then holds the reason), took longer than the limit
// (the child is killed), needed more memory than it was given, or gave more than outputBytesMax.
bool RunBounded(const BoundedRun& limits, bool (*work)(void* context, std::string& out),
                void* context, std::string& out, std::string& reason);
