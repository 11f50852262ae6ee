#!/usr/bin/env bash
# The game in its window on the race fixture's tree, on its own X server
# through window-screenshot.sh: `Varnisk -l Valhalla` from the tree's
# Game/Bin, its window given the focus with xdotool. Screenshots during the
# start ride, after the start with the overlay, after the key 0 (a second
# player joins: the view is split) and of the pause menu after Escape; then
# Alt+F4. The first screenshot is checked: the screen outside the window
# black and nothing black inside it (the race's white fade). Checks that the
# game ended with status 0 after its shutdown, with no picture missing. The screenshots and the run's output are kept for a person to look
# at.
# Usage: racewindow.sh RACETREE VARNISK SHOT.png
set -euo pipefail
writer=$1 program=$2 shot=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
mkdir -p "$(dirname "$shot")"
trace=${shot%.png}.log
stem=${shot%.png}

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
"$writer" "$tree" >/dev/null
cd "$tree/Game/Bin"

# Seconds after the program started; the game steps by the wall clock.
status=0
bash "$root/scripts/window-screenshot.sh" \
  --xdotool 0 'search --sync --name ^Vey$ windowfocus --sync' \
  --shot 6 "$stem-ride.png" \
  --shot 18 "$stem-hud.png" \
  --xdotool 19 'key 0' \
  --shot 22 "$stem-split.png" \
  --xdotool 23 'key Escape' \
  --shot 25 "$stem-pause.png" \
  --xdotool 26 'key alt+F4' \
  "$shot" "#000000=1003520" bash -c '"$0" "$@"; echo "Exit status $?."' "$program" -l Valhalla >"$trace" 2>&1 ||
  status=1

grep -q "Engine Shutdown Complete!" "$trace" || { echo "the game did not shut down" >&2; status=1; }
grep -q "^Exit status 0\.$" "$trace" || { echo "the game did not exit with status 0" >&2; status=1; }
if grep -q "Warning: Could not load texture!" "$trace"; then echo "a picture is missing" >&2; status=1; fi
[ $status = 0 ] || grep -v 'Internal Failure' "$trace" | tail -40 >&2
[ $status = 0 ] && echo "race window screenshots $stem-*.png and trace $trace"
exit $status
