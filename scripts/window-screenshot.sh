#!/usr/bin/env bash
# Runs a window program on its own Xvfb server and takes screenshots of the
# whole screen while it presents frames, until one holds the given number of
# pixels of each colour.
# Usage: window-screenshot.sh [OPTION...] [STEP...] OUTPUT.png '#RRGGBB=PIXELS[,#RRGGBB=PIXELS...]' PROGRAM [ARGS...]
#
# Options:
#   --screen WxHxD             the server's screen (default 1280x1024x24)
#   --expect-exit STATUS       the program must end with this exit status
#   --output FILE              the program's standard output and error go to
#                              FILE (which wait steps read)
#
# Optional timed steps run after that, in the order given, each once its time
# (seconds after the program started) has come:
#   --xdotool SECONDS 'ARGS'   runs xdotool with these arguments (split at
#                              spaces, never through a shell), e.g.
#                              --xdotool 3 'type --delay 100 abc'
#   --shot SECONDS NAME.png    a further screenshot (not checked) under its own
#                              name
#   --clipboard SECONDS FILE   writes the text of the server's clipboard
#                              (xclip) into FILE
#   --close SECONDS 'TITLE'    asks the windows of exactly that title to close
#                              (the close program named by KELVO_CLOSE_REQUEST)
#   --wait SECONDS 'N TEXT'    waits until the --output file holds N lines with
#                              TEXT (or the program ended, or 120 s passed); the
#                              seconds of the steps after it count from then
# Without steps it runs as it always did.
set -euo pipefail

steps="" screen=1280x1024x24 expect="" output=""
while [ $# -gt 0 ]; do
  case $1 in
    --screen)
      [[ ${2:-} =~ ^[0-9]+x[0-9]+x[0-9]+$ ]] || { echo "window-screenshot.sh: --screen needs WxHxD" >&2; exit 2; }
      screen=$2
      shift 2 ;;
    --expect-exit)
      [[ ${2:-} =~ ^[0-9]+$ ]] || { echo "window-screenshot.sh: --expect-exit needs a status" >&2; exit 2; }
      expect=$2
      shift 2 ;;
    --output)
      [ -n "${2:-}" ] || { echo "window-screenshot.sh: --output needs a file" >&2; exit 2; }
      output=$2
      shift 2 ;;
    --xdotool|--shot|--clipboard|--close|--wait)
      [ $# -ge 3 ] || { echo "window-screenshot.sh: $1 needs SECONDS and a value" >&2; exit 2; }
      [[ $2 =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "window-screenshot.sh: '$2' is not a number of seconds" >&2; exit 2; }
      [[ $3 != *$'\t'* && $3 != *$'\n'* ]] || { echo "window-screenshot.sh: a step holds a tab or a line break" >&2; exit 2; }
      if [ "$1" = --shot ] || [ "$1" = --clipboard ]; then mkdir -p "$(dirname "$3")"; fi
      if [ "$1" = --wait ] && ! [[ $3 =~ ^[0-9]+\ .+$ ]]; then
        echo "window-screenshot.sh: --wait needs a count and a text" >&2; exit 2
      fi
      if [ "$1" = --close ] && [ -z "${KELVO_CLOSE_REQUEST:-}" ]; then
        echo "window-screenshot.sh: --close needs KELVO_CLOSE_REQUEST" >&2; exit 2
      fi
      steps+="${1#--}"$'\t'"$2"$'\t'"$3"$'\n'
      shift 3 ;;
    *) break ;;
  esac
done
[ $# -ge 3 ] || { echo "usage: window-screenshot.sh [STEP...] OUTPUT.png COLOURS PROGRAM [ARGS...]" >&2; exit 2; }
if [[ $steps == *wait$'\t'* ]] && [ -z "$output" ]; then echo "window-screenshot.sh: --wait needs --output" >&2; exit 2; fi

shot=$1 colours=$2
shift 2
mkdir -p "$(dirname "$shot")"
root=$(cd "$(dirname "$0")/.." && pwd)
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"

xvfb-run -a -s "-screen 0 $screen" bash -c '
  source "$1"; shot=$2 colours=$3 steps=$4 expect=$5 output=$6; shift 6
  start=$(date +%s.%N)
  if [ -n "$output" ]; then "$@" >"$output" 2>&1 & pid=$!; else "$@" & pid=$!; fi
  matched=0
  screenshot_until "$shot" "$colours" $pid && matched=1
  while IFS=$'"'"'\t'"'"' read -r kind at what; do
    [ -n "$kind" ] || continue
    wait_for=$(awk -v at="$at" -v start="$start" -v now="$(date +%s.%N)" "BEGIN { print at - (now - start) }")
    if awk -v w="$wait_for" "BEGIN { exit !(w > 0) }"; then sleep "$wait_for"; fi
    case $kind in
      xdotool) read -r -a words <<<"$what"; xdotool "${words[@]}" ;;
      shot) import -window root "$what" ;;
      clipboard) xclip -o -selection clipboard >"$what" 2>/dev/null || : >"$what" ;;
      close) "$KELVO_CLOSE_REQUEST" "$what" ;;
      wait)
        tries=0
        while kill -0 $pid 2>/dev/null && [ $tries -lt 600 ] &&
              [ "$(grep -cF -- "${what#* }" "$output" || true)" -lt "${what%% *}" ]; do
          sleep 0.2
          tries=$((tries + 1))
        done
        start=$(date +%s.%N) ;;
    esac
  done <<<"$steps"
  status=0
  wait $pid || status=$?
  if [ -n "$expect" ] && [ "$status" != "$expect" ]; then
    echo "the program ended with exit status $status, expected $expect" >&2
    matched=0
  fi
  [ $matched = 1 ]
' _ "$root/scripts/screenshot-lib.sh" "$shot" "$colours" "$steps" "$expect" "$output" "$@"
echo "screenshot $shot holds $colours"
