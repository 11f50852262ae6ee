#!/usr/bin/env bash
# The main menu in the game's window ("-l MainMenu") on its own X server
# through window-screenshot.sh, at 60 fixed steps a second (the rate its
# revving is made for: it adds per frame and drains per second) until its
# frame limit ends it: Space held down with xdotool revs the engine prop (the fan
# turning, the gauge filling), starts it, fades to the logo and hands over to
# the lobby in the hangar. The screenshots taken along the way and the log are
# kept for a person to look at; one must show the prop over the view's
# background. Checks the run ended with status 0 and "Engine Shutdown
# Complete!". Run from the program's folder.
# Usage: mainmenu.sh VARNISK SHOT.png
set -euo pipefail
program=$1 shot=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
mkdir -p "$(dirname "$shot")"
log=${shot%.png}.log

shots=()
for at in 8 16 24 32 40 48; do shots+=(--shot $at "${shot%.png}-${at}s.png"); done
status=0
KELVO_FRAME_LIMIT=700 KELVO_FIXED_STEP=0.0166667 bash "$root/scripts/window-screenshot.sh" \
  --xdotool 0 'search --sync --onlyvisible --name Vey windowfocus --sync keydown space' "${shots[@]}" \
  --xdotool 49 'keyup space' \
  "$shot" "" bash -c '"$@"; echo "Exit status $?."' _ "$program" -l MainMenu >"$log" 2>&1 || status=1

grep -q "^Exit status 0\.$" "$log" || { echo "the menu did not end with status 0" >&2; status=1; }
grep -q "^Engine Shutdown Complete!$" "$log" || { echo "the menu did not shut down" >&2; status=1; }
source "$root/scripts/screenshot-lib.sh"
shown=0
for ((i = 1; i < ${#shots[@]}; i += 3)); do
  others=$(screenshot_foreground "${shots[i+1]}" 640x480+0+0) || continue
  [ "$others" -gt $shown ] && shown=$others
done
[ $shown -ge 2000 ] || { echo "the window showed $shown pixels besides its background, not the prop" >&2; status=1; }
[ $status = 0 ] || tail -40 "$log" >&2
[ $status = 0 ] && echo "main menu screenshots ${shot%.png}-*.png and log $log"
exit $status
