#!/usr/bin/env bash
# Runs kelvo_window_smoke on its own Xvfb server from a working folder below a
# resource tree, replaces its picture while it runs, then checks that the
# program reported the reload and that a screenshot taken afterwards shows the
# new picture.
# Usage: windowsmoke-reload.sh OUTPUT.png '#RRGGBB=PIXELS[,...]' NEW.png PROGRAM
set -euo pipefail

shot=$1 colours=$2 replacement=$3 program=$4
mkdir -p "$(dirname "$shot")"
root=$(cd "$(dirname "$0")/../.." && pwd)
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
picture=../../Resources/Textures/WindowSmoke.png
original=$(mktemp)
cp "$picture" "$original"
log=$(mktemp)
trap 'cp "$original" "$picture"; rm -f "$original" "$log"' EXIT

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  shot=$1 replacement=$2 picture=$3 log=$4 program=$5
  "$program" --seconds 5 >"$log" & pid=$!
  sleep 1.5
  cp "$replacement" "$picture"
  sleep 1.5
  import -window root "$shot"
  wait $pid
' _ "$shot" "$replacement" "$picture" "$log" "$program"

cat "$log"
if ! grep -qF 'Reloaded ..\..\Resources\Textures\WindowSmoke.png' "$log"; then
  echo "the program did not report the reload" >&2
  exit 1
fi
histogram=$(convert "$shot" -format %c histogram:info:)
for expected in ${colours//,/ }; do
  colour=${expected%=*} pixels=${expected#*=}
  found=$(grep -i "$colour" <<<"$histogram" | awk -F: '{gsub(/ /, "", $1); print $1}')
  if [ "${found:-0}" != "$pixels" ]; then
    echo "screenshot $shot: ${found:-0} pixels of $colour, expected $pixels" >&2
    exit 1
  fi
done
echo "screenshot $shot holds $colours after the reload"
