#!/usr/bin/env bash
# Installs what is missing (the shell's packages and the test tools), builds, and runs the
# whole test suite twice: once as built for use (g++), once built with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer.
# Then each reader's fuzz harness runs for a bounded time, built with clang and the same
# sanitizers.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh" --tests
jobs="$(nproc)"

# The build folder may have been made by the open command, which leaves the tests out.
"$here/scripts/build.sh" "$here/build" -DZORPLEX_TESTS=ON
(cd "$here/build" && ctest --output-on-failure -j"$jobs")

# The sanitizer build is made with clang, whose checks see more than g++'s (an index past
# an array formed by pointer arithmetic, for one). A folder configured for another
# compiler is made afresh.
san="$here/build-sanitize"
if [ -f "$san/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:FILEPATH=.*clang++' "$san/CMakeCache.txt"; then
  rm -rf "$san"
fi
CC=clang CXX=clang++ "$here/scripts/build.sh" "$san" -DZORPLEX_SANITIZE=ON -DZORPLEX_BENCHMARKS=OFF
(cd "$san" &&
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

cmake -S "$here" -B "$here/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZORPLEX_FUZZ=ON -DZORPLEX_SANITIZE=ON -DZORPLEX_BENCHMARKS=OFF >/dev/null
cmake --build "$here/build-fuzz" -j"$jobs" --target zorplex_fuzzers
(cd "$here/build-fuzz" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -L fuzz --output-on-failure -j"$jobs")
