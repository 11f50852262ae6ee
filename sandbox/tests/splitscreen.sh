#!/usr/bin/env bash
# Two players on the sandbox's own X server: the level's spline camera rides
# over the whole window first, then the split screen shows player 0 above in
# the level's default fog and player 1 below inside the fog volume's green
# fog. Screenshots during the ride and of the split screen; Escape and Enter
# (the exit confirmation) end it.
# Fixed steps of 0.2 s make the ride about 40 frames long however slow the
# frames are. Run from the sandbox's working folder.
# Usage: splitscreen.sh SANDBOX RIDE.png SPLIT.png
set -euo pipefail
program=$1 ride=$2 split=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$(dirname "$ride")" "$(dirname "$split")"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The 1280 x 720 window at the top of a 1280 x 1024 screen: the ride fills it
# with the default fog colour; the split screen gives each player 1280 x 360.
status=0
KELVO_FIXED_STEP=0.2 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  source "$1"; ride=$2 split=$3 log=$4; shift 4
  "$@" >"$log" & pid=$!
  ok=0
  if screenshot_until "$ride" "#004073=921600" $pid 60; then
    screenshot_until "$split" "#004073=460800,#4C9933=460800" $pid 120 && ok=1
  fi
  xdotool key Escape || true
  sleep 2
  xdotool key Return || true
  for _ in $(seq 60); do kill -0 $pid 2>/dev/null || break; sleep 0.5; done
  kill $pid 2>/dev/null && ok=0
  wait $pid || ok=0
  [ $ok = 1 ]
' _ "$root/scripts/screenshot-lib.sh" "$ride" "$split" "$log" "$program" -n 2 || status=1

grep -q '^Ran [0-9]* updates\.$' "$log" || { echo "the sandbox did not end" >&2; status=1; }
[ $status = 0 ] || cat "$log" >&2
[ $status = 0 ] && echo "screenshots $ride (the ride) and $split (the split screen) hold their colours"
exit $status
