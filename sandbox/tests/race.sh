#!/usr/bin/env bash
# The sandbox's race on its own X server through window-screenshot.sh: 30 s of
# game time at 15 fixed steps a second with the four pads of race.script,
# whose players fire at each other. The screenshot (the four views, the rest
# of the screen black) is kept for a person to look at, with one taken 20 s
# in, player 0's chase view cut from it, one taken 30 s in (missiles, trails
# and flak mid-fight) and the run's trace beside them.
# Checks that the window's whole area shows the scene (no black, no clear
# colour left in it), that the race ran its 451 updates (the level's load,
# then 450 steps) to the end and that every ship was traced. Run from the
# sandbox's working folder.
# Usage: race.sh SANDBOX SHOT.png
set -euo pipefail
program=$1 shot=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mkdir -p "$(dirname "$shot")"
trace=${shot%.png}.log

status=0
KELVO_FRAME_LIMIT=451 KELVO_FIXED_STEP=0.0666667 KELVO_INPUT_SCRIPT="$here/race.script" \
  bash "$root/scripts/window-screenshot.sh" --shot 20 "${shot%.png}-later.png" --shot 30 "${shot%.png}-fight.png" \
  "$shot" "#000000=389120,#010000=0" "$program" -r >"$trace" 2>&1 || status=1

grep -q '^Ran 451 updates\.$' "$trace" || { echo "the race did not run its 451 updates" >&2; status=1; }
for player in 0 1 2 3; do
  grep -q "^t=30.00 P$player pos=" "$trace" || { echo "no trace of player $player at 30 s" >&2; status=1; }
done
# Player 0's chase view: the top left quarter of the window.
convert "${shot%.png}-later.png" -crop 640x360+0+0 +repage "${shot%.png}-player0.png" 2>/dev/null || true
[ $status = 0 ] || grep -v 'Internal Failure' "$trace" | tail -40 >&2
[ $status = 0 ] && echo "race screenshot $shot and trace $trace"
exit $status
