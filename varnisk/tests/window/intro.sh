#!/usr/bin/env bash
# The game with "-w" from the build's bin folder on its own X server through
# window-screenshot.sh: the start-up transcript, the 640 x 480 window "Vey" at
# the top left of the black screen drawn all over by the intro (no black
# pixel in it, whichever of its pictures it shows by then), then focus and
# Alt+F4, which end it with status 0, "Engine Shutdown Complete!" and
# profile.txt. Run from the program's folder.
# Usage: intro.sh VARNISK SHOT.png
set -euo pipefail
program=$1 shot=$2
root=$(cd "$(dirname "$0")/../../.." && pwd)
mkdir -p "$(dirname "$shot")"
log=${shot%.png}.log
rm -f profile.txt

status=0
bash "$root/scripts/window-screenshot.sh" \
  --xdotool 0 'search --sync --onlyvisible --name Vey windowfocus --sync' \
  --xdotool 0 'key alt+F4' \
  "$shot" "#000000=1003520" \
  bash -c '"$@"; echo "Exit status $?."' _ "$program" -w >"$log" 2>&1 || status=1

for step in "Engine Created." "Creating main engine injector...Done! " "Setting up Graphics system...Done! " \
            "Setting up the game...Done! "; do
  grep -qF "$step" "$log" || { echo "the transcript lacks '$step'" >&2; status=1; }
done
grep -q "^Exit status 0\.$" "$log" || { echo "the game did not end with status 0" >&2; status=1; }
grep -q "^Engine Shutdown Complete!$" "$log" || { echo "the game did not shut down" >&2; status=1; }
[ -f profile.txt ] || { echo "no profile.txt" >&2; status=1; }
[ $status = 0 ] || tail -40 "$log" >&2
exit $status
