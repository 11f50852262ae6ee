#!/usr/bin/env bash
# The whole game on its own resource tree (the repo's Resources, which the
# content target fills), with the input of valhalla.script at 15 fixed steps
# a second: the intro, the lobby on "Hangar", the race on "Valhalla" driven
# through its nine checkpoints to the finale, the score, the results on
# "VeyMenu" and the lobby again, until the frame limit ends it. Run from a
# working folder two levels below a link to the tree.
#   headless: on the test road (SDL offscreen, the real GL device over EGL)
#             at 320 x 240;
#   window:   in the game's window on its own X server through
#             window-screenshot.sh, with screenshots of the lobby, the race's
#             start, the race with its overlay, the finale (a few seconds
#             after the last checkpoint), the results and the lobby again,
#             each timed from the moment the output shows; kept for a person
#             to look at.
# Checks the run ended with status 0 after its shutdown; the nine
# checkpoints arrived at in order, then one lap scored; the levels, from the
# entities each level change removed: the intro's, the lobby's, the race's,
# the results' (as many as "VeyMenu" alone leaves), the lobby's again (as
# many as "Hangar" alone leaves) at the shutdown. In the window, that a
# screenshot of the results shows their pictures, far from the lobby after.
# Usage: valhalla.sh headless|window VARNISK SHOT.png
set -euo pipefail
mode=$1 program=$2 shot=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
stem=${shot%.png}
log=$stem.log
mkdir -p "$(dirname "$shot")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Game/Bin"
ln -s "$root/Resources" "$work/Resources"
cd "$work/Game/Bin"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
source "$root/scripts/screenshot-lib.sh"

# The entities a level alone leaves at the shutdown.
alone() {
  SDL_VIDEODRIVER=offscreen KELVO_FRAME_LIMIT=3 "$program" -r 320x240 -l "$1" 2>/dev/null </dev/null |
    grep -o 'Removing [0-9]* entities' | tail -1 | grep -o '[0-9]*' || true
}
lobby=$(alone Hangar) results=$(alone VeyMenu)
[ -n "$lobby" ] && [ -n "$results" ] || { echo "Hangar or VeyMenu did not run alone" >&2; exit 1; }

export KELVO_FRAME_LIMIT=1400 KELVO_FIXED_STEP=0.0666667 KELVO_INPUT_SCRIPT=$here/valhalla.script
status=0
if [ "$mode" = headless ]; then
  SDL_VIDEODRIVER=offscreen bash -c '"$@"; echo "Exit status $?."' _ "$program" -r 320x240 >"$log" 2>&1 </dev/null ||
    status=1
else
  bash "$root/scripts/window-screenshot.sh" --output "$log" \
    --xdotool 0 'search --sync --onlyvisible --name ^Vey$ windowfocus --sync' \
    --wait 0 '1 Removing' --shot 4 "$stem-lobby.png" \
    --wait 4 '2 Removing' --shot 4 "$stem-start-1.png" --shot 8 "$stem-start-2.png" \
    --wait 8 '1 Checkpoint arrive!' --shot 0.5 "$stem-race.png" \
    --wait 0.5 '9 Checkpoint arrive!' --shot 6 "$stem-finale-1.png" --shot 10 "$stem-finale-2.png" \
    --shot 14 "$stem-finale-3.png" \
    --wait 14 '3 Removing' --shot 0.3 "$stem-results-1.png" --shot 0.8 "$stem-results-2.png" \
    --shot 1.3 "$stem-results-3.png" \
    --wait 1.3 '4 Removing' --shot 5 "$stem-lobby-again.png" \
    "$shot" "" bash -c '"$@"; echo "Exit status $?."' _ "$program" || status=1
fi

grep -q "^Exit status 0\.$" "$log" || { echo "the game did not end with status 0" >&2; status=1; }
grep -q "^Engine Shutdown Complete!$" "$log" || { echo "the game did not shut down" >&2; status=1; }
arrived=$(grep -o 'Checkpoint arrive!\|LAP!' "$log" | tr '\n' ' ' || true)
[ "$arrived" = "$(printf 'Checkpoint arrive! %.0s' {1..9})LAP! " ] ||
  { echo "the drive went '$arrived', not nine checkpoints and one lap" >&2; status=1; }
levels=$(grep -o 'Removing [0-9]* entities' "$log" | grep -o '[0-9]*' | tr '\n' ' ' | sed 's/ $//' || true)
[[ $levels =~ ^[0-9]+\ $lobby\ ([0-9]+)\ $results\ $lobby$ ]] && [ "${BASH_REMATCH[1]}" != "$lobby" ] ||
  { echo "the levels removed '$levels' are not the intro, the lobby ($lobby), the race, the results ($results) and the lobby" >&2
    status=1; }

if [ "$mode" != headless ]; then
  shown=0
  for picture in "$stem"-results-{1,2,3}.png; do
    [ -f "$picture" ] || continue
    differ=$(compare -metric AE -fuzz 10% "$stem-lobby-again.png" "$picture" null: 2>&1 >/dev/null || true)
    [[ $differ =~ ^[0-9]+$ ]] && [ "$differ" -ge 20000 ] &&
      [ "$(screenshot_foreground "$picture" 640x480+0+0)" -ge 2000 ] && shown=1
  done
  [ $shown = 1 ] || { echo "no screenshot shows the results" >&2; status=1; }
fi
[ $status = 0 ] || grep -v 'Internal Failure\|Skipping viewport\|^ALSA\|^AL lib' "$log" | tail -40 >&2
[ $status = 0 ] && echo "Valhalla's drive: levels removed $levels; log $log"
[ $status = 0 ] && [ "$mode" != headless ] && echo "screenshots $stem-*.png"
exit $status
