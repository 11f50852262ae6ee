#!/usr/bin/env bash
# Builds the Debug configuration with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the whole test suite (window and GL tests included) under one Xvfb server,
# then builds the fuzz targets with clang and replays their committed corpora.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KELVO_TEST_BUILD_DIR:-build-test}
jobs=$(nproc)

# Benchmarks are built (not run) so they cannot break unnoticed.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON -DKELVO_BUILD_TESTS=ON -DKELVO_BUILD_BENCHMARKS=ON
cmake --build "$build" -j "$jobs"

(
  cd "$build"
  export ALSOFT_DRIVERS=null   # sound plays silently
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --no-tests=error --output-on-failure -j "$jobs" "$@"
)

# A fault a fuzz run once found stays found: its input is in the corpus.
bash scripts/fuzz.sh replay
