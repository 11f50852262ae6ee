#!/usr/bin/env bash
# The sandbox on its own X server with its input printing: keys typed with
# xdotool reach it as their virtual-key codes, Escape and Enter (the exit
# confirmation, two seconds later: the frames are slow) end it, and a
# screenshot shows its window. Run from the sandbox's working folder.
# Usage: typekeys.sh SANDBOX SCREENSHOT.png
set -euo pipefail
program=$1 shot=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The level holds nothing to see but its fog: the 1280 x 720 window at the
# top of the black screen is all the default environment's fog colour, seen
# by the spline camera's ride and then by the player's camera. The keys wait
# for the window ("Vey") to be shown, and a second more for the program to
# take the focus.
KELVO_FRAME_LIMIT=100000 bash "$root/scripts/window-screenshot.sh" \
  --xdotool 1 'search --sync --onlyvisible --name Vey sleep 1' \
  --xdotool 3 'type --delay 100 ab1' \
  --shot 4 "${shot%.png}-typed.png" \
  --xdotool 5 'key Escape' \
  --xdotool 6 'sleep 2 key Return' \
  "$shot" "#004073=921600,#000000=389120" "$program" --print-input >"$log"

status=0
for code in 0x41 0x42 0x31 0x1B 0x0D; do
  grep -q "key $code\$" "$log" || { echo "the sandbox did not print key $code" >&2; status=1; }
done
grep -q '^Ran [0-9]* updates\.$' "$log" || { echo "the sandbox did not end" >&2; status=1; }
if grep -q '^Ran 100000 updates\.$' "$log"; then echo "Escape and Enter did not end the sandbox" >&2; status=1; fi
[ $status = 0 ] || cat "$log" >&2
exit $status
