#!/usr/bin/env bash
# Runs one fuzz harness for a bounded time on a fresh copy of its seeds. The inputs it finds
# and any input that fails go to the run folder, never into the source tree.
# Usage: run_fuzzer.sh HARNESS SEEDS RUN_FOLDER SECONDS [libFuzzer options...]
set -euo pipefail
harness="$1"
seeds="$2"
run="$3"
seconds="$4"
shift 4
rm -rf "$run"
mkdir -p "$run/corpus" "$run/failures"
cp "$seeds"/* "$run/corpus/"
exec "$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 \
  -print_final_stats=1 -artifact_prefix="$run/failures/" "$@" "$run/corpus"
