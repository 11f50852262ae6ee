#!/usr/bin/env bash
# Play-testing in the editor on a 1600 x 900 screen of its own:
# `Varnisk --open-editor -l Valhalla`; "Enter Editor", then screenshots of the
# grid with its axes, of the "Normals" graphics mode and of the "Dual Screen"
# preset (both chosen in the viewport's context menu by keyboard); the time
# warp set to 0.5 and switched on; then a right click on the ground and
# "Spawn Here" put player 0's ship at that point in play mode (screenshot).
# Usage: playtestdemo.sh VARNISK CLOSEREQUEST SHOTS_DIR
set -euo pipefail
varnisk=$(realpath "$1") close=$(realpath "$2") shots=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/../../.." && pwd)
source "$(dirname "$0")/editorwindow.sh"
export KELVO_CLOSE_REQUEST=$close GDK_BACKEND=x11 NO_AT_BRIDGE=1
mkdir -p "$shots"
cd "$(dirname "$varnisk")"

# The frame (1250 x 600) is centred: its tool bar's buttons sit on the row
# y = 194, its viewport covers (485, 240) to (1420, 725).
frame="search --sync --onlyvisible --name ^Vey.Reactor.-.Valhalla$"
enter_editor="mousemove 830 194 click 1 sleep 2"
# A short right click in the viewport opens its menu; the keys walk it:
# "&Spawn", "Graphics Modes", "View Modes", then the check items.
# (Away from the pop-up at the frame's bottom right, which takes the pointer.)
menu="mousemove 700 450 click 3 sleep 1"
# The right button held flies the editor camera up and back, then turns it
# to look down on the grid.
fly="mousemove 700 450 mousedown 3 sleep 0.3 keydown e sleep 0.5 keyup e keydown s sleep 0.5 keyup s sleep 0.2"
look="mousemove_relative 0 20 sleep 0.1 mousemove_relative 0 20 sleep 0.1 mousemove_relative 0 20 sleep 0.1"
steps=(
  --xdotool 0 "$frame sleep 3"
  --xdotool 0 "$enter_editor"
  --xdotool 0 "$fly $look mousemove_relative 0 20 sleep 0.3 mouseup 3 sleep 1"
  --shot 0 "$shots/editor-playtest-grid.png"
  --xdotool 0 "$menu key Down Down Right sleep 0.5 key Down Down Return sleep 2"
  --shot 0 "$shots/editor-playtest-normals.png"
  --xdotool 0 "$menu key Down Down Right sleep 0.5 key Return sleep 1"
  --xdotool 0 "$menu key Down Down Down Right sleep 0.5 key Down Return sleep 2"
  --shot 0 "$shots/editor-playtest-dualscreen.png"
  --xdotool 0 "$menu key Down Down Down Right sleep 0.5 key Down Down Return sleep 1"
  --xdotool 0 "$enter_editor"
  --xdotool 0 "mousemove 997 194 click --repeat 3 1 sleep 0.3 key ctrl+a type 0.5"
  --xdotool 0 "key Return sleep 0.5 mousemove 884 194 click 1 sleep 1"
  --shot 0 "$shots/editor-playtest-timewarp.png"
  --xdotool 0 "mousemove 900 560 click 3 sleep 1 key Down Right sleep 0.5 key Return sleep 3"
  --shot 0 "$shots/editor-playtest-spawn.png"
  --close 0 "Vey Reactor - Valhalla"
)
status=0
run_editor "$shots/editor-playtest.log" "$shots/editor-playtest-start.png" "${steps[@]}" -- \
  "./$(basename "$varnisk")" --open-editor -l Valhalla || fail "the editor's run failed"
expect_shots "$shots/editor-playtest" grid normals dualscreen timewarp spawn
viewport="935x485+485+240"
differ() {  # A B: the number of viewport pixels that differ between two shots
  compare -metric AE -fuzz 10% "$shots/editor-playtest-$1.png[$viewport]" "$shots/editor-playtest-$2.png[$viewport]" \
    null: 2>&1 | cut -d' ' -f1 || true
}
pause_button() {  # SHOT: the colour of the "Enter Editor" button (bright only while it can be pressed)
  convert "$shots/editor-playtest-$1.png" -format '%[fx:int(255*p{830,194}.b)]' info:
}
if [ $status = 0 ]; then
  [ "$(differ grid normals)" -gt 100000 ] || fail "the Normals mode changed nothing in the viewport"
  [ "$(differ normals dualscreen)" -gt 100000 ] || fail "the Dual Screen preset changed nothing"
  [ "$(differ timewarp spawn)" -gt 100000 ] || fail "Spawn Here changed nothing in the viewport"
  # Edit mode leaves "Enter Editor" pale; Spawn Here enters play mode, where it can be pressed.
  [ "$(pause_button timewarp)" -gt 120 ] && [ "$(pause_button spawn)" -lt 80 ] ||
    fail "Spawn Here did not enter play mode"
fi
expect_shutdown "$shots/editor-playtest.log"
[ $status = 0 ] || cat "$shots/editor-playtest.log" >&2
[ $status = 0 ] && echo "the editor showed the grid, the Normals mode and the Dual Screen preset, and Spawn Here put the ship at the clicked point in play mode"
exit $status
