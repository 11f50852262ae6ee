#!/usr/bin/env bash
# The main job until the game program exists: the engine set up without a
# window runs the sample level for 600 frames and saves it under a new name.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${KELVO_LEVELRUN_OUTPUT:-$(mktemp -d)}
build/kelvoengine/tests/tools/kelvoengine_levelrun \
  -d Resources/Levels -l Sandbox -n 600 -s SandboxRun -o "$out"
echo "Saved level: $out/SandboxRun/SandboxRun.xml"
