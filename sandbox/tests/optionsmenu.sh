#!/usr/bin/env bash
# The sandbox's options menu on its own X server, driven with xdotool: O opens
# it over the level, Down and Enter check its second box (music off), which
# the printing option shows as the music volume 0; a screenshot of the window
# shows the menu with that box checked (its mark filled); then Escape closes
# the menu, and Escape and Enter confirm the exit. Run from the sandbox's
# working folder.
# Usage: optionsmenu.sh SANDBOX SCREENSHOT.png
set -euo pipefail
program=$1 shot=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
mkdir -p "$(dirname "$shot")"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  program=$1 shot=$2 log=$3
  KELVO_FRAME_LIMIT=100000 "$program" --print-input >"$log" 2>&1 & pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name Vey | head -n 1)
  sleep 1
  xdotool key o; sleep 1
  xdotool key Down; sleep 0.5
  xdotool key Return; sleep 1
  import -window "$window" "$shot"
  xdotool key Escape; sleep 0.5
  xdotool key Escape; sleep 0.5
  xdotool key Return
  wait $pid
' _ "$program" "$shot" "$log"

status=0
grep -q "music volume 0, effects volume 1$" "$log" || { echo "the sandbox did not print the music volume 0" >&2; status=1; }
grep -q '^Ran [0-9]* updates\.$' "$log" || { echo "the sandbox did not end" >&2; status=1; }
if grep -q '^Ran 100000 updates\.$' "$log"; then echo "the exit confirmation did not end the sandbox" >&2; status=1; fi
# The music box hangs from the window's centre (640, 360): 256 x 30 from
# x 512, its mark's middle at (533, 375), white while checked and selected.
pixel=$(convert "$shot" -format '%[fx:int(255*p{533,375}.r)] %[fx:int(255*p{533,375}.g)] %[fx:int(255*p{533,375}.b)]' info:)
read -r r g b <<<"$pixel"
if [ "$r" -lt 230 ] || [ "$g" -lt 230 ] || [ "$b" -lt 230 ]; then
  echo "screenshot $shot: the music box's mark is ($r, $g, $b), not filled" >&2
  status=1
fi
[ $status = 0 ] || cat "$log" >&2
exit $status
