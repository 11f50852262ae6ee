#!/usr/bin/env bash
# The main job: the game, started from the build's bin folder (two levels
# below the repo, so its "..\..\Resources\" is the repo's Resources). With a
# display it runs in a window until the window is closed; without one it runs
# headless on the test road for 600 updates and ends.
set -euo pipefail
cd "$(dirname "$0")/../build/bin"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./Varnisk "$@"
fi
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null KELVO_FRAME_LIMIT=600 exec ./Varnisk "$@"
