#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: once as built for
# use, once under AddressSanitizer and UndefinedBehaviorSanitizer. Then each reader's fuzz
# harness runs for a bounded time, built with clang and the same sanitizers.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
jobs="$(nproc)"

"$here/scripts/build.sh" "$here/build"
(cd "$here/build" && ctest --output-on-failure -j"$jobs")

"$here/scripts/build.sh" "$here/build-sanitize" -DZORPLEX_SANITIZE=ON -DZORPLEX_BENCHMARKS=OFF
(cd "$here/build-sanitize" &&
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

cmake -S "$here" -B "$here/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZORPLEX_FUZZ=ON -DZORPLEX_SANITIZE=ON -DZORPLEX_BENCHMARKS=OFF >/dev/null
cmake --build "$here/build-fuzz" -j"$jobs" --target zorplex_fuzzers
(cd "$here/build-fuzz" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -L fuzz --output-on-failure -j"$jobs")
