#!/usr/bin/env bash
# The sandbox's options menu on its own X server, driven with xdotool: O opens
# it over the level, Down and Enter check its second box (music off), which
# the printing option shows as the music volume 0; a screenshot of the window
# shows the menu with that box checked (its mark filled); then Escape closes
# the menu, and Escape and Enter confirm the exit. Each key is held for a
# moment and pressed again only while the program has not printed it, so slow
# frames lose none. Run from the sandbox's working folder.
# Usage: optionsmenu.sh SANDBOX SCREENSHOT.png
set -euo pipefail
program=$1 shot=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
mkdir -p "$(dirname "$shot")"
rm -f "$shot"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

status=0
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  program=$1 shot=$2 log=$3
  KELVO_FRAME_LIMIT=100000 "$program" --print-input >"$log" 2>&1 & pid=$!
  seen() { grep -c "$1" "$log" || true; }
  # press KEY PATTERN COUNT: until the log holds COUNT lines matching PATTERN.
  press() {
    local tries=0
    while [ "$(seen "$2")" -lt "$3" ] && [ $tries -lt 8 ] && kill -0 $pid 2>/dev/null; do
      xdotool keydown "$1"; sleep 0.3; xdotool keyup "$1"
      for _ in $(seq 20); do [ "$(seen "$2")" -ge "$3" ] && break; sleep 0.25; done
      tries=$((tries + 1))
    done
    [ "$(seen "$2")" -ge "$3" ]
  }
  window=$(timeout 60 xdotool search --sync --onlyvisible --name Vey | head -n 1)
  ok=0
  if [ -n "$window" ] && press o "key 0x4F$" 1 && press Down "key 0x28$" 1 && press Return "key 0x0D$" 1; then
    for _ in $(seq 40); do [ "$(seen "music volume 0")" -ge 1 ] && break; sleep 0.25; done
    sleep 0.5
    import -window "$window" "$shot"
    press Escape "key 0x1B$" 1 && press Escape "key 0x1B$" 2 && press Return "key 0x0D$" 2 && ok=1
  fi
  for _ in $(seq 120); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
  kill $pid 2>/dev/null && ok=0
  wait $pid || ok=0
  [ $ok = 1 ]
' _ "$program" "$shot" "$log" || status=1

grep -q "music volume 0, effects volume 1$" "$log" || { echo "the sandbox did not print the music volume 0" >&2; status=1; }
grep -q '^Ran [0-9]* updates\.$' "$log" || { echo "the exit confirmation did not end the sandbox" >&2; status=1; }
# The music box hangs from the window's centre (640, 360): 256 x 30 from
# x 512, its mark's middle at (533, 375), white while checked and selected.
if [ -f "$shot" ]; then
  pixel=$(convert "$shot" -format '%[fx:int(255*p{533,375}.r)] %[fx:int(255*p{533,375}.g)] %[fx:int(255*p{533,375}.b)]' info:)
  read -r r g b <<<"$pixel"
  if [ "$r" -lt 230 ] || [ "$g" -lt 230 ] || [ "$b" -lt 230 ]; then
    echo "screenshot $shot: the music box's mark is ($r, $g, $b), not filled" >&2
    status=1
  fi
else
  echo "no screenshot $shot was taken" >&2
  status=1
fi
[ $status = 0 ] || cat "$log" >&2
exit $status
