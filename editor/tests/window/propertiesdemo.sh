#!/usr/bin/env bash
# The inspector in the editor on a 1600 x 900 screen of its own, started from
# the build's bin folder as `Varnisk --open-editor -l Valhalla`: "Enter
# Editor" switches to the editor camera (a screenshot); a click on the line
# "CheckPoint0" of the "Objects" page and the "Properties" page show its
# members (a screenshot); a new z typed into its translation row changes the
# level (the title's "*") and the row (a screenshot); the Undo button gives
# the row its value back (a screenshot, the row as before the edit, once the
# selection moved to another row); "Enter Game" returns to play. The close
# question is answered No.
# Usage: propertiesdemo.sh VARNISK CLOSEREQUEST SHOTS_DIR
set -euo pipefail
varnisk=$(realpath "$1") close=$(realpath "$2") shots=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/../../.." && pwd)
source "$(dirname "$0")/editorwindow.sh"
export KELVO_CLOSE_REQUEST=$close GDK_BACKEND=x11 NO_AT_BRIDGE=1
mkdir -p "$shots"
cd "$(dirname "$varnisk")"

# The frame (1250 x 600) is centred: its tool buttons sit on y = 194 (Undo at
# x = 349, Enter Game at 783, Enter Editor at 830), the side notebook's tabs
# on y = 253 ("Properties" at x = 233, "Objects" at 321); the Objects page's
# sixth line (CheckPoint0) at (249, 385); on the Properties page the value of
# the translation's z row at (396, 476), its value within 140 x 18 + 328 + 467;
# the label of the scale's x row at (244, 520).
rows="140x18+328+467"
shown="search --sync --onlyvisible --name ^Vey.Reactor.-.Valhalla$ windowfocus --sync %1 sleep 4"
steps=(
  --xdotool 0 "$shown mousemove 830 194 click 1 sleep 2"
  --shot 0 "$shots/editor-properties-editmode.png"
  --xdotool 0 "mousemove 700 450 mousedown 3 sleep 0.3 keydown w sleep 1 keyup w sleep 0.2 mouseup 3 sleep 1"
  --shot 0 "$shots/editor-properties-flown.png"
  --xdotool 0 "mousemove 321 253 click 1 sleep 1 mousemove 249 385 click 1 sleep 1 mousemove 233 253 click 1 sleep 2"
  --shot 0 "$shots/editor-properties-members.png"
  --xdotool 0 "mousemove 396 476 click 1 sleep 1 key ctrl+a"
  --xdotool 0 "type 400"
  --xdotool 0.5 "key Return sleep 1"
  --xdotool 0 "search --sync --onlyvisible --name ^Vey.Reactor.-.Valhalla\*$ sleep 1"
  --shot 0 "$shots/editor-properties-edited.png"
  --xdotool 0 "mousemove 349 194 click 1 sleep 1 mousemove 244 520 click 1 sleep 1"
  --shot 0 "$shots/editor-properties-undone.png"
  --xdotool 0 "mousemove 783 194 click 1 sleep 2"
  --shot 0 "$shots/editor-properties-play.png"
  --close 0 "Vey Reactor - Valhalla*"
  --xdotool 0 "search --sync --onlyvisible --name ^Unsaved.Changes.Detected!$ windowfocus --sync %1 sleep 1 key alt+n"
)
status=0
run_editor "$shots/editor-properties.log" "$shots/editor-properties-start.png" "${steps[@]}" -- \
  "./$(basename "$varnisk")" --open-editor -l Valhalla || fail "the editor's run failed"
expect_shots "$shots/editor-properties" editmode flown members edited undone play
if [ $status = 0 ]; then
  differ() {  # A.png B.png: the pixels of the z row's value that differ
    compare -metric AE -fuzz 2% "$1[$rows]" "$2[$rows]" null: 2>&1 || true
  }
  edited=$(differ "$shots/editor-properties-members.png" "$shots/editor-properties-edited.png")
  undone=$(differ "$shots/editor-properties-members.png" "$shots/editor-properties-undone.png")
  flown=$(compare -metric AE -fuzz 10% "$shots/editor-properties-editmode.png[935x485+485+240]" \
           "$shots/editor-properties-flown.png[935x485+485+240]" null: 2>&1 || true)
  [ "${flown%%.*}" -gt 5000 ] || fail "the flight changed nothing in the viewport ($flown pixels)"
  [ "${edited%%.*}" -gt 40 ] || fail "the typed value did not show in its row ($edited pixels)"
  [ "${undone%%.*}" -le 10 ] || fail "the undo did not give the row its value back ($undone pixels)"
fi
[ $status = 0 ] || cat "$shots/editor-properties.log" >&2
[ $status = 0 ] && echo "the inspector showed CheckPoint0's members, took a new translation and undid it"
exit $status
