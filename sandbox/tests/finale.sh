#!/usr/bin/env bash
# The sandbox's race on the finale course on its own X server through
# window-screenshot.sh, at 15 fixed steps a second with the four pads of
# finale.script, from the start to the end of the race and on in the menu
# level it loads. The first screenshot (the four views, the rest of the
# screen black) is checked as the race's is; those taken 45, 60 and 75 s in
# (the finale camera climbing over the course, the dragon on its rail) and the
# run's trace are kept for a person to look at. Checks that the run lasted its updates, that the
# finisher's lap was announced once and that the menu level was loaded after
# the race. Run from the sandbox's working folder.
# Usage: finale.sh SANDBOX SHOT.png
set -euo pipefail
program=$1 shot=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mkdir -p "$(dirname "$shot")"
trace=${shot%.png}.log
updates=420

status=0
KELVO_FRAME_LIMIT=$updates KELVO_FIXED_STEP=0.0666667 KELVO_INPUT_SCRIPT="$here/finale.script" \
  bash "$root/scripts/window-screenshot.sh" --shot 45 "${shot%.png}-45s.png" --shot 60 "${shot%.png}-60s.png" \
  --shot 75 "${shot%.png}-75s.png" "$shot" "#000000=389120,#010000=0" "$program" -r -f >"$trace" 2>&1 || status=1

grep -q "^Ran $updates updates\.$" "$trace" || { echo "the run did not last its $updates updates" >&2; status=1; }
laps=$(grep -o 'LAP!' "$trace" | wc -l)
[ "$laps" = 1 ] || { echo "the lap was announced $laps times, not once" >&2; status=1; }
grep -q "^The race is over: loaded level 'VeyMenu'\.$" "$trace" || { echo "the race did not end in the menu level" >&2; status=1; }
[ $status = 0 ] || grep -v 'Internal Failure' "$trace" | tail -40 >&2
[ $status = 0 ] && echo "finale screenshot $shot and trace $trace"
exit $status
