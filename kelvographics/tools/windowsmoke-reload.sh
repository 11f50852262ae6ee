#!/usr/bin/env bash
# Runs kelvo_window_smoke on its own Xvfb server from a working folder below a
# resource tree; once its picture shows, replaces the picture file and checks
# that the program reports the reload and then shows the new picture.
# Usage: windowsmoke-reload.sh OUTPUT.png '#RRGGBB=PIXELS[,...]' '#RRGGBB=PIXELS[,...]' NEW.png PROGRAM
set -euo pipefail

shot=$1 before=$2 after=$3 replacement=$4 program=$5
mkdir -p "$(dirname "$shot")"
root=$(cd "$(dirname "$0")/../.." && pwd)
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
picture=../../Resources/Textures/WindowSmoke.png
original=$(mktemp)
cp "$picture" "$original"
log=$(mktemp)
trap 'cp "$original" "$picture"; rm -f "$original" "$log"' EXIT

status=0
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  source "$1"; shot=$2 before=$3 after=$4 replacement=$5 picture=$6 log=$7 program=$8
  "$program" --seconds 20 >"$log" & pid=$!
  ok=0
  if screenshot_until "$shot" "$before" $pid; then
    cp "$replacement" "$picture"
    screenshot_until "$shot" "$after" $pid && ok=1
  fi
  kill $pid 2>/dev/null || true
  wait $pid || true
  [ $ok = 1 ]
' _ "$root/scripts/screenshot-lib.sh" "$shot" "$before" "$after" "$replacement" "$picture" "$log" "$program" || status=1

cat "$log"
if ! grep -qF 'Reloaded ..\..\Resources\Textures\WindowSmoke.png' "$log"; then
  echo "the program did not report the reload" >&2
  status=1
fi
[ $status = 0 ] && echo "screenshot $shot holds $after after the reload"
exit $status
