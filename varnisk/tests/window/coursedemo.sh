#!/usr/bin/env bash
# The course demo in the game's window ("-l CourseDemo") on its own X server
# through window-screenshot.sh, at 30 fixed steps a second with the keys of
# coursedemo.script, until its frame limit ends it: the rabbit seen by the fly
# camera, three spot lights circling it, one taken away. One of the
# screenshots taken 8, 12 and 16 s in must show the rabbit over the view's
# background (the most common colour of the window); they and the log are
# kept for a person to look at.
# Checks the mesh loaded, the run ended with status 0 after its updates and
# "Engine Shutdown Complete!". Run from the program's folder.
# Usage: coursedemo.sh VARNISK SHOT.png
set -euo pipefail
program=$1 shot=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
mkdir -p "$(dirname "$shot")"
log=${shot%.png}.log

status=0
KELVO_FRAME_LIMIT=300 KELVO_FIXED_STEP=0.0333333 KELVO_INPUT_SCRIPT="$here/coursedemo.script" \
  bash "$root/scripts/window-screenshot.sh" \
  --shot 8 "${shot%.png}-8s.png" --shot 12 "${shot%.png}-12s.png" --shot 16 "${shot%.png}-16s.png" \
  "$shot" "" bash -c '"$@"; echo "Exit status $?."' _ "$program" -l CourseDemo >"$log" 2>&1 || status=1

grep -q "^SUCCESS$" "$log" || { echo "the rabbit did not load" >&2; status=1; }
grep -q "^Exit status 0\.$" "$log" || { echo "the demo did not end with status 0" >&2; status=1; }
grep -q "^Engine Shutdown Complete!$" "$log" || { echo "the demo did not shut down" >&2; status=1; }
source "$root/scripts/screenshot-lib.sh"
shown=0
for picture in "${shot%.png}-8s.png" "${shot%.png}-12s.png" "${shot%.png}-16s.png"; do
  [ -f "$picture" ] || continue
  others=$(screenshot_foreground "$picture" 640x480+0+0) || continue
  [ "$others" -gt $shown ] && shown=$others
done
[ $shown -ge 2000 ] || { echo "the window showed $shown pixels besides its background, not the rabbit" >&2; status=1; }
[ $status = 0 ] || tail -40 "$log" >&2
[ $status = 0 ] && echo "course demo screenshots ${shot%.png}*.png ($shown pixels besides the background) and log $log"
exit $status
