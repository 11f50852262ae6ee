#!/usr/bin/env bash
# Sets up a fresh machine, builds everything in Release and runs the main program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_TESTS=OFF
cmake --build build -j "$(nproc)"

if [ -x scripts/main-job.sh ]; then
  exec bash scripts/main-job.sh "$@"
fi
