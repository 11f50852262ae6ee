#!/usr/bin/env bash
# The editor on a 1600 x 900 screen of its own, started from the build's bin
# folder as `Varnisk --open-editor -l Valhalla`. Once its frame "Vey Reactor -
# Valhalla" shows, the "Particles" page's preview camera draws the level into
# the viewport for a screenshot; the close request ends the editor with exit
# status 0 after the engine's shutdown. A second run, given -c with the pid of
# a converter's watch loop, ends that converter when the editor closes.
# Usage: editordemo.sh VARNISK BRIMHOLD CLOSEREQUEST SHOTS_DIR
set -euo pipefail
varnisk=$(realpath "$1") brimhold=$(realpath "$2") close=$(realpath "$3") shots=$(realpath -m "$4")
root=$(cd "$(dirname "$0")/../../.." && pwd)
source "$(dirname "$0")/editorwindow.sh"
export KELVO_CLOSE_REQUEST=$close GDK_BACKEND=x11 NO_AT_BRIDGE=1
mkdir -p "$shots"
work=$(mktemp -d)
brim="" keeper=""
cleanup() {
  [ -z "$brim" ] || kill "$brim" 2>/dev/null || true
  [ -z "$keeper" ] || kill "$keeper" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$(dirname "$varnisk")"
title="Vey Reactor - Valhalla"
# The frame is centred: its viewport covers the screen's (500, 250) to
# (1400, 690) and the "Particles" tab sits at (445, 253).
shown="search --sync --onlyvisible --name ^Vey.Reactor.-.Valhalla$ sleep 3"
particles="mousemove 445 253 click 1 sleep 5"

run() {  # LOG SHOT [ARGS...]: one editor run, closed once its frame shows
  local log=$1 shot=$2
  shift 2
  run_editor "$log" "$shots/editor-start.png" --xdotool 0 "$shown" --shot 0 "$shots/$shot-frame.png" \
    --xdotool 0 "$particles" --shot 0 "$shots/$shot.png" --close 0 "$title" -- \
    "./$(basename "$varnisk")" --open-editor -l Valhalla "$@"
}

status=0
run "$work/first.log" editor-valhalla || fail "the editor's run failed"
expect_shutdown "$work/first.log"
drawn=$(convert "$shots/editor-valhalla.png" -crop 900x440+500+250 +repage -fill white +opaque '#000000' \
        -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0)
[ "$drawn" -gt 200000 ] || fail "the viewport shows no drawing ($drawn pixels not black)"
[ $status = 0 ] || cat "$work/first.log" >&2

# The converter's watch loop on an empty working copy, its standard input
# kept open; the editor is given its pid.
mkdir -p "$work/Game" "$work/Resources"
exec 3< <(exec sleep 600 2>/dev/null)
keeper=$!
"$brimhold" -i "$work/Game" -o "$work/Resources" <&3 >"$work/brim.log" 2>&1 &
brim=$!
exec 3<&-
sleep 2
kill -0 "$brim" 2>/dev/null || { echo "the converter did not start" >&2; cat "$work/brim.log" >&2; exit 1; }
run "$work/second.log" editor-converter -c "$brim" || fail "the editor's run with -c failed"
ended=0
for _ in $(seq 20); do
  state=$(awk '{print $3}' "/proc/$brim/stat" 2>/dev/null || true)
  if [ -z "$state" ] || [ "$state" = Z ]; then ended=1; break; fi
  sleep 0.5
done
if [ $ended = 1 ]; then
  wait "$brim" 2>/dev/null || true
  brim=""
else
  echo "the converter (pid $brim) still runs after the editor closed" >&2
  cat "$work/second.log" >&2
  status=1
fi
[ $status = 0 ] && echo "the editor showed Valhalla, drew into its viewport, closed on request and ended the converter"
exit $status
