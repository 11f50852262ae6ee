#!/usr/bin/env bash
# Runs a window program on its own Xvfb server and takes screenshots of the
# whole screen while it presents frames, until one holds the given number of
# pixels of each colour.
# Usage: window-screenshot.sh OUTPUT.png '#RRGGBB=PIXELS[,#RRGGBB=PIXELS...]' PROGRAM [ARGS...]
set -euo pipefail

shot=$1 colours=$2
shift 2
mkdir -p "$(dirname "$shot")"
root=$(cd "$(dirname "$0")/.." && pwd)
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  source "$1"; shot=$2 colours=$3; shift 3
  "$@" & pid=$!
  matched=0
  screenshot_until "$shot" "$colours" $pid && matched=1
  wait $pid
  [ $matched = 1 ]
' _ "$root/scripts/screenshot-lib.sh" "$shot" "$colours" "$@"
echo "screenshot $shot holds $colours"
