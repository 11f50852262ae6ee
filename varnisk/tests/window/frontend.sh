#!/usr/bin/env bash
# The front end played by keys, as a person would, in the game's window on
# the flow's fixture tree (varnisk_flowtree), each run on its own X server
# through window-screenshot.sh with xdotool steps; the game steps by the wall
# clock. The steps' seconds count from the game's set-up and from each level
# change (waits for the run's output), so a slow load delays what follows.
#  1. `Varnisk`: the intro with the school logo (about 3 s into it) and with
#     the game's logo and prompt (about 21 s); Enter: the lobby with slot 0
#     joined; Enter: ready and the countdown; the race after its start;
#     Escape, Down four times to "quit to hangar", Enter, Up to the
#     confirmation, Enter: the lobby again; Escape, Up, Enter: exit status 0.
#  2. `Varnisk -l VeyMenu`: the results screen with no winner (the atlas's
#     top-left picture); Enter leads to the lobby; Alt+F4.
#  3. `Varnisk -l TitleMenu`: the title menu's logos and its blinking prompt;
#     Alt+F4.
# Checks each run ended with status 0 after its shutdown and no picture was
# missing; which levels ran, from the entities each level change removed (the
# lobby's level as a short headless run of "-l Hangar" on the same tree
# leaves it); the pictures the steps should show, in the window's 640 x 480:
# the school logo on the white screen, the dark backdrop behind the game's
# logo, the lobby after the race and after the results as it first looked,
# the results' pictures over the view, the title menu's prompt changing. The
# screenshots and the logs are kept for a person to look at.
# Usage: frontend.sh VARNISK FLOWTREE SHOT.png
set -euo pipefail
program=$1 flowtree=$2 shot=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
stem=${shot%.png}
mkdir -p "$(dirname "$shot")"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
source "$root/scripts/screenshot-lib.sh"

"$flowtree" "$tree" >"$stem-tree.log" 2>&1 || { cat "$stem-tree.log" >&2; exit 1; }
cd "$tree/Game/Bin"
SDL_VIDEODRIVER=offscreen KELVO_FRAME_LIMIT=5 "$program" -l Hangar >lobby.log 2>&1 </dev/null || true
lobby=$(grep -o 'Removing [0-9]* entities' lobby.log | tail -1 | grep -o '[0-9]*' || true)
[ -n "$lobby" ] || { echo "the lobby's level did not run headless" >&2; cat lobby.log >&2; exit 1; }

status=0
focus='search --sync --onlyvisible --name ^Vey$ windowfocus --sync'
# run NAME STEP... -- ARGS...: the game with ARGS under window-screenshot.sh,
# the steps timed from its set-up, its output in $stem-NAME.log.
run() {
  local name=$1 steps=()
  shift
  while [ "$1" != -- ]; do
    case $1 in keydown_* | keyup_*) steps+=("${1/_/ }") ;; *) steps+=("$1") ;; esac
    shift
  done
  shift
  bash "$root/scripts/window-screenshot.sh" --output "$stem-$name.log" --xdotool 0 "$focus" \
    --wait 0 "1 Setting up the game" "${steps[@]}" "$stem-$name.png" "" \
    bash -c '"$@"; echo "Exit status $?."' _ "$program" "$@" </dev/null || { echo "the $name run failed" >&2; status=1; }
  grep -q "^Exit status 0\.$" "$stem-$name.log" || { echo "the $name run did not end with status 0" >&2; status=1; }
  grep -q "^Engine Shutdown Complete!$" "$stem-$name.log" || { echo "the $name run did not shut down" >&2; status=1; }
  if grep -q "Could not load texture" "$stem-$name.log"; then echo "the $name run missed a picture" >&2; status=1; fi
}
# removed NAME: the entity counts of the run's level changes and shutdown.
removed() { grep -o 'Removing [0-9]* entities' "$stem-$1.log" | grep -o '[0-9]*' | tr '\n' ' ' | sed 's/ $//'; }
# common SHOT: the window's most common colour.
common() {
  convert "$1" -crop 640x480+0+0 +repage -format %c histogram:info: 2>/dev/null | sort -rn |
    awk 'NR == 1 { match($0, /#[0-9A-F]+/); print substr($0, RSTART, RLENGTH) }'
}
# same A B: true when two screenshots' windows differ in at most 200 pixels.
same() {
  local differ
  differ=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 >/dev/null || true)
  [[ $differ =~ ^[0-9]+$ ]] && [ "$differ" -le 200 ]
}
# bright HEX: true for a colour whose channels are all above 0xE0.
bright() { local c=${1#\#}; [ $((16#${c:0:2})) -gt 224 ] && [ $((16#${c:2:2})) -gt 224 ] && [ $((16#${c:4:2})) -gt 224 ]; }
# dark SHOT GEOMETRY / light SHOT GEOMETRY: how many pixels of the region are
# darker / lighter than 60 % grey.
dark() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 60% -negate -format '%[fx:round(mean*w*h)]' info:; }
light() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 60% -format '%[fx:round(mean*w*h)]' info:; }
# The prompt's place: a fifth of the window wide, a fifth of its height above
# the bottom, centred.
prompt=200x60+220+354
# shots NAME SECONDS...: --shot steps for $stem-NAME-<seconds>s.png.
shots() {
  local name=$1 at
  shift
  for at in "$@"; do echo "--shot $at $stem-$name-${at}s.png"; done
}
# press SECONDS KEY: the key held down for 0.6 s (a slow frame sees it).
press() { echo "--xdotool $1 keydown_$2 --xdotool $(awk -v t="$1" 'BEGIN { print t + 0.6 }') keyup_$2"; }
school=(3 4.5 6) logo=(22 23 24 25 26) title=(12 12.8 13.6 14.4 15.2) results=(4 7 10)

# The waits: "N Removing" is the N-th level change (the old level's entities
# removed).
# shellcheck disable=SC2046  # the steps split at spaces, as written
run flow $(shots intro "${school[@]}") $(shots intro "${logo[@]}") $(press 27 Return) \
  --wait 28 '1 Removing' --shot 3 "$stem-lobby.png" $(press 4 Return) --shot 6 "$stem-countdown.png" \
  --wait 6.5 '2 Removing' --shot 20 "$stem-race.png" \
  $(press 21 Escape) --shot 23 "$stem-pause.png" \
  $(press 24 Down) $(press 25.5 Down) $(press 27 Down) $(press 28.5 Down) --shot 30 "$stem-quit-to-hangar.png" \
  $(press 31 Return) $(press 32.5 Up) --shot 34 "$stem-confirm.png" $(press 35 Return) \
  --wait 36 '3 Removing' --shot 4 "$stem-lobby-again.png" \
  $(press 5 Escape) --shot 7 "$stem-exit-prompt.png" $(press 8 Up) $(press 9.5 Return) \
  --
# The intro's level, the lobby's, the race's, then the lobby's with the exit
# prompt at the shutdown; the lobby looks as it did before the race.
levels=$(removed flow)
race=$(cut -d' ' -f3 <<<"$levels")
[[ $levels =~ ^[0-9]+\ $lobby\ [0-9]+\ [0-9]+$ ]] && [ "$race" != "$lobby" ] ||
  { echo "the levels removed '$levels' are not the intro, the lobby ($lobby), the race and the lobby" >&2; status=1; }
same "$stem-lobby.png" "$stem-lobby-again.png" ||
  { echo "quitting to the hangar did not show the lobby as it was before the race" >&2; status=1; }
# The school logo, at least half faded in, on the white screen.
shown=0
for at in "${school[@]}"; do
  picture=$stem-intro-${at}s.png
  bright "$(common "$picture")" && [ "$(dark "$picture" 640x480+0+0)" -ge 20000 ] && shown=1
done
[ $shown = 1 ] || { echo "no screenshot of the intro at ${school[*]} s shows the school logo" >&2; status=1; }
# The game's logo on its dark backdrop, the prompt lit in one of them.
shown=0
for at in "${logo[@]}"; do
  picture=$stem-intro-${at}s.png
  ! bright "$(common "$picture")" && [ "$(light "$picture" 640x480+0+0)" -ge 5000 ] &&
    [ "$(light "$picture" $prompt)" -ge 40 ] && shown=1
done
[ $shown = 1 ] || { echo "no screenshot of the intro at ${logo[*]} s shows the logo and the prompt" >&2; status=1; }

# shellcheck disable=SC2046
run results $(shots results "${results[@]}") $(press 11 Return) \
  --wait 12 '1 Removing' --shot 4 "$stem-results-lobby.png" --xdotool 5 'key alt+F4' -- -l VeyMenu
levels=$(removed results)
[[ $levels =~ ^[0-9]+\ $lobby$ ]] ||
  { echo "the levels removed '$levels' are not the results' and the lobby ($lobby)" >&2; status=1; }
shown=0
for at in "${results[@]}"; do
  [ "$(screenshot_foreground "$stem-results-${at}s.png" 640x480+0+0)" -ge 2000 ] && shown=1
done
[ $shown = 1 ] || { echo "no screenshot of the results at ${results[*]} s shows their pictures" >&2; status=1; }
same "$stem-lobby.png" "$stem-results-lobby.png" || { echo "the results did not lead to the lobby" >&2; status=1; }

# shellcheck disable=SC2046
run title $(shots title "${title[@]}") --xdotool 16 'key alt+F4' -- -l TitleMenu
[[ $(removed title) =~ ^[0-9]+$ ]] || { echo "the title menu's level was not removed at its end" >&2; status=1; }
lit=0 unlit=0
for at in "${title[@]}"; do
  picture=$stem-title-${at}s.png
  [ "$(light "$picture" 640x480+0+0)" -ge 5000 ] || { echo "$picture shows no logo" >&2; status=1; }
  if [ "$(light "$picture" $prompt)" -ge 40 ]; then lit=1; else unlit=1; fi
done
[ $lit = 1 ] && [ $unlit = 1 ] || { echo "the title menu's prompt did not blink (lit $lit, unlit $unlit)" >&2; status=1; }

if [ $status != 0 ]; then
  for name in flow results title; do
    echo "--- $name" >&2
    grep -v 'Internal Failure\|^ALSA\|^AL lib' "$stem-$name.log" | tail -20 >&2
  done
fi
[ $status = 0 ] && echo "front end screenshots $stem-*.png and logs $stem-*.log"
exit $status
