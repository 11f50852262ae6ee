#!/usr/bin/env bash
# The sandbox on its own X server with its collision printing: spheres drop
# onto the floor and the crates, each collision callback is printed, and a
# screenshot taken once the first sphere lies on the floor shows the models
# (the whole window drawn, no black left in it) and the spheres' shapes (pure
# red debug lines). Escape and Enter on the exit confirmation end the
# program. Run from the sandbox's working folder.
# Usage: spheres.sh SANDBOX SCREENSHOT.png
set -euo pipefail
program=$1 shot=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
mkdir -p "$(dirname "$shot")"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"

# The game window is 1280 x 720 at the top of the 1280 x 1024 screen: only
# the 1280 x 304 pixels below it stay black once the scene is drawn.
status=0
KELVO_FRAME_LIMIT=100000 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  source "$1"; shot=$2 log=$3; shift 3
  "$@" >"$log" 2>&1 & pid=$!
  ok=0
  if screenshot_until "${shot%.png}-first.png" "#000000=389120" $pid; then
    for _ in $(seq 240); do
      grep -q "^Sphere1: OnCollisionStay Floor at " "$log" && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.5
    done
    import -window root "$shot" && ok=1
  fi
  # Escape opens the exit confirmation, Enter confirms (frames are slow).
  xdotool search --onlyvisible --name Vey key Escape || true
  sleep 2
  xdotool search --onlyvisible --name Vey key Return || true
  wait $pid || ok=0
  [ $ok = 1 ]
' _ "$root/scripts/screenshot-lib.sh" "$shot" "$log" "$program" --load-level SandboxPhysics --print-collisions || status=1

grep -q '^Sphere1: OnCollisionEnter Floor at ' "$log" || { echo "no collision of Sphere1 with the floor was printed" >&2; status=1; }
grep -q '^Sphere1: OnCollisionStay Floor at ' "$log" || { echo "Sphere1 did not stay on the floor" >&2; status=1; }
red=$(convert "$shot" -format %c histogram:info: 2>/dev/null | grep -i '#FF0000' | awk -F: '{gsub(/ /, "", $1); print $1}' || true)
[ "${red:-0}" -gt 0 ] || { echo "the screenshot $shot shows no body shapes (no #FF0000 pixels)" >&2; status=1; }
grep -q '^Ran [0-9]* updates\.$' "$log" || { echo "the sandbox did not end" >&2; status=1; }
[ $status = 0 ] || grep -v '^Internal Failure' "$log" | tail -40 >&2
exit $status
