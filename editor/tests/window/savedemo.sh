#!/usr/bin/env bash
# Saving a new level in the editor on a 1600 x 900 screen of its own:
# `Varnisk --open-editor -d LEVELS` on "Empty", with a temporary home and a
# temporary copy of the level folder. Screenshots of the "Loaded" pop-up at
# the frame's bottom right; then File > Save from the keyboard (F10, the arrow
# keys), "Canyon" typed into the name question and Return: a screenshot of the
# "Saved" pop-up; a click on its close mark hides it at once (a screenshot
# without it). The level "Canyon\Canyon.xml" and its history copy under
# Documents/Norwick/Vey/Level_History/Canyon/ must exist and be equal.
# Usage: savedemo.sh VARNISK CLOSEREQUEST SHOTS_DIR
set -euo pipefail
varnisk=$(realpath "$1") close=$(realpath "$2") shots=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/../../.." && pwd)
source "$(dirname "$0")/editorwindow.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots" "$work/home"
cp -r "$root/Resources/Levels" "$work/Levels"
export KELVO_CLOSE_REQUEST=$close GDK_BACKEND=x11 NO_AT_BRIDGE=1 HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
unset XDG_DOCUMENTS_DIR
cd "$(dirname "$varnisk")"

# The frame (1250 x 600) is centred on the screen: the pop-up's 300 x 165
# stand with their right and bottom edges 5 pixels inside the frame's.
frame_x=175 frame_y=150
popup="300x165+$((frame_x + 1250 - 5 - 300))+$((frame_y + 600 - 5 - 165))"
empty="search --sync --onlyvisible --name ^Vey.Reactor.-.Empty$"
steps=(
  --xdotool 0 "$empty search --sync --onlyvisible --name ^PopUp$ sleep 3"
  --shot 0 "$shots/editor-save-loaded.png"
  --xdotool 0 "$empty windowfocus --sync %1 sleep 2 key F10 sleep 1 key Down sleep 0.5 key Down sleep 0.5 key Return"
  --xdotool 0 "search --sync --onlyvisible --name ^Save.Level$ windowfocus --sync %1 sleep 0.5 type Canyon"
  --xdotool 0 "key Return sleep 2.5"
  --shot 0 "$shots/editor-save-saved.png"
  --xdotool 0 "search --onlyvisible --name ^PopUp$ mousemove --window %1 292 6 click 1 sleep 0.5"
  --shot 0 "$shots/editor-save-closed.png"
  --close 0 "Vey Reactor - Canyon"
)
status=0
run_editor "$shots/editor-save.log" "$shots/editor-save-start.png" "${steps[@]}" -- \
  "./$(basename "$varnisk")" --open-editor -d "$work/Levels" || fail "the editor's run failed"

# The pop-up's white panel fills its rectangle in the two pop-up shots, and
# nothing of it is left once the close mark was pressed.
white() {  # SHOT.png: the share of the pop-up's rectangle that is white, in percent
  convert "$1[$popup]" -fill black +opaque white -format '%[fx:int(mean*100)]' info:
}
expect_shots "$shots/editor-save" loaded saved closed
if [ $status = 0 ]; then
  for shot in loaded saved; do
    w=$(white "$shots/editor-save-$shot.png")
    [ "$w" -ge 25 ] || fail "no '$shot' pop-up at the frame's bottom right ($w% white)"
  done
  w=$(white "$shots/editor-save-closed.png")
  [ "$w" -le 2 ] || fail "the close mark did not hide the pop-up ($w% white)"
fi

level="$work/Levels/Canyon/Canyon.xml"
history=("$HOME"/Documents/Norwick/Vey/Level_History/Canyon/Canyon--*.xml)
[ -f "$level" ] || fail "no $level"
[ ${#history[@]} = 1 ] && [ -f "${history[0]}" ] || fail "no single history copy: ${history[*]}"
[ $status = 0 ] && { cmp "$level" "${history[0]}" || fail "the history copy differs"; }
expect_shutdown "$shots/editor-save.log"
[ $status = 0 ] || cat "$shots/editor-save.log" >&2
[ $status = 0 ] && echo "the editor saved Empty as Canyon with its history copy; the Saved pop-up showed and its close mark hid it"
exit $status
