#!/usr/bin/env bash
# The whole game flow in the game's window on its own X server through
# window-screenshot.sh, on the flow's fixture tree (varnisk_flowtree) at 15
# fixed steps a second with the four pads of flow.script: the intro, the
# lobby, the race on the finale course to its end, the results screen and the
# lobby again. Screenshots every 4 s and the log are kept for a person to
# look at. Checks the run ended with status 0, one lap was
# announced, and the game ended in the lobby: the shutdown removed as many
# entities as the lobby's level alone leaves.
# Usage: flow.sh VARNISK FLOWTREE SHOT.png
set -euo pipefail
program=$1 flowtree=$2 shot=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
mkdir -p "$(dirname "$shot")"
log=${shot%.png}.log
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"

"$flowtree" "$tree" >"${log%.log}-tree.log" 2>&1 || { cat "${log%.log}-tree.log" >&2; exit 1; }
cd "$tree/Game/Bin"
SDL_VIDEODRIVER=offscreen KELVO_FRAME_LIMIT=5 "$program" -l Hangar >lobby.log 2>&1 </dev/null || true
lobby=$(grep -o 'Removing [0-9]* entities' lobby.log | tail -1 || true)

updates=900
shots=()
for at in $(seq 4 4 80); do shots+=(--shot "$at" "${shot%.png}-${at}s.png"); done
status=0
KELVO_FRAME_LIMIT=$updates KELVO_FIXED_STEP=0.0666667 KELVO_INPUT_SCRIPT="$here/flow.script" \
  bash "$root/scripts/window-screenshot.sh" "${shots[@]}" "$shot" "" \
  bash -c '"$@"; echo "Exit status $?."' _ "$program" >"$log" 2>&1 </dev/null || status=1

grep -q "^Exit status 0\.$" "$log" || { echo "the game did not end with status 0" >&2; status=1; }
grep -q "^Engine Shutdown Complete!$" "$log" || { echo "the game did not shut down" >&2; status=1; }
laps=$(grep -o 'LAP!' "$log" | wc -l)
[ "$laps" = 1 ] || { echo "the lap was announced $laps times, not once" >&2; status=1; }
ended=$(grep -o 'Removing [0-9]* entities' "$log" | tail -1 || true)
[ -n "$lobby" ] && [ "$ended" = "$lobby" ] ||
  { echo "the game ended with '$ended', the lobby's level alone with '$lobby'" >&2; status=1; }
[ $status = 0 ] || grep -v 'Internal Failure' "$log" | tail -40 >&2
[ $status = 0 ] && echo "game flow screenshots ${shot%.png}-*.png and log $log"
exit $status
