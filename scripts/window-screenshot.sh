#!/usr/bin/env bash
# Runs a window program on its own Xvfb server, takes a screenshot of the whole
# screen while it presents frames, and checks that the picture holds the given
# number of pixels of each colour.
# Usage: window-screenshot.sh OUTPUT.png '#RRGGBB=PIXELS[,#RRGGBB=PIXELS...]' PROGRAM [ARGS...]
set -euo pipefail

shot=$1 colours=$2
shift 2
mkdir -p "$(dirname "$shot")"
root=$(cd "$(dirname "$0")/.." && pwd)
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  shot=$1; shift
  "$@" & pid=$!
  sleep 2
  import -window root "$shot"
  wait $pid
' _ "$shot" "$@"

histogram=$(convert "$shot" -format %c histogram:info:)
for expected in ${colours//,/ }; do
  colour=${expected%=*} pixels=${expected#*=}
  found=$(grep -i "$colour" <<<"$histogram" | awk -F: '{gsub(/ /, "", $1); print $1}')
  if [ "${found:-0}" != "$pixels" ]; then
    echo "screenshot $shot: ${found:-0} pixels of $colour, expected $pixels" >&2
    exit 1
  fi
done
echo "screenshot $shot holds $colours"
