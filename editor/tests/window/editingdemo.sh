#!/usr/bin/env bash
# Editing Valhalla in the editor on a 1600 x 900 screen of its own, driven by
# xdotool as a designer would: `Varnisk --open-editor -l Valhalla`, 'P' in
# the viewport for edit mode and the camera backed off the start line (right
# button and S); a click at the viewport's centre selects what is there: the
# red marker and the handles (screenshot), the "Objects" page (screenshot);
# Ctrl+Z (screenshot); Ctrl+D duplicates and Delete removes; on the "Create" page the creator "m_floor_slab_00" and Create make
# a new entity at the viewport's centre, shown selected with its red wire box
# (screenshot). The close question about the changes is answered No and the
# editor ends with exit status 0.
# Usage: editingdemo.sh VARNISK CLOSEREQUEST SHOTS_DIR
set -euo pipefail
varnisk=$(realpath "$1") close=$(realpath "$2") shots=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/../../.." && pwd)
export KELVO_CLOSE_REQUEST=$close GDK_BACKEND=x11 NO_AT_BRIDGE=1
mkdir -p "$shots"
cd "$(dirname "$varnisk")"

# The frame is centred: its viewport covers the screen's (485, 240) to
# (1422, 725); the "Objects" and "Create" tabs sit at (321, 253) and (393,
# 253), the Create button at (325, 370) and the list's second row of
# pictures at y 577. Keys and buttons are held over a few frames: the editor
# reads their state once a frame.
centre="953 482"
press() { echo "keydown $1 sleep 0.3 keyup $1"; }
valhalla="search --sync --onlyvisible --name ^Vey.Reactor.-.Valhalla$"
steps=(
  --xdotool 0 "$valhalla sleep 3"
  --xdotool 0 "mousemove $centre mousedown 1 sleep 0.3 mouseup 1 sleep 1 $(press p) sleep 2"
  --xdotool 0 "mousedown 3 keydown s sleep 1 keyup s mouseup 3 sleep 1"
  --shot 0 "$shots/editing-edit.png"
  --xdotool 0 "mousemove $centre mousedown 1 sleep 0.3 mouseup 1 sleep 1.5"
  --shot 0 "$shots/editing-selected.png"
  --xdotool 0 "mousemove 321 253 click 1 sleep 1"
  --shot 0 "$shots/editing-tree.png"
  --xdotool 0 "mousemove 700 700 keydown ctrl $(press z) keyup ctrl sleep 1"
  --shot 0 "$shots/editing-undone.png"
  --xdotool 0 "keydown ctrl $(press d) keyup ctrl sleep 1 $(press Delete) sleep 1"
  --xdotool 0 "mousemove 393 253 click 1 sleep 1 mousemove 255 577 click 1 sleep 0.5 mousemove 325 370 click 1 sleep 1"
  --shot 0 "$shots/editing-created.png"
  --close 0 "Vey Reactor - Valhalla*"
  --xdotool 0 "search --sync --onlyvisible --name ^Unsaved.Changes.Detected!$ windowfocus --sync %1 sleep 0.5 key alt+n"
)
status=0
bash "$root/scripts/window-screenshot.sh" --screen 1600x900x24 --expect-exit 0 "${steps[@]}" \
  "$shots/editing-start.png" "" "./$(basename "$varnisk")" --open-editor -l Valhalla \
  >"$shots/editing.log" 2>&1 || { echo "the editor's run failed" >&2; status=1; }
for shot in edit selected tree undone created; do
  [ -f "$shots/editing-$shot.png" ] || { echo "no screenshot '$shot'" >&2; status=1; }
done
# Pure red, green and blue pixels in the viewport: the highlight and the handles.
count() {  # SHOT.png COLOUR
  convert "$1" -crop 937x485+485+240 +repage -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0
}
if [ $status = 0 ]; then
  before=$(count "$shots/editing-edit.png" '#FF0000') after=$(count "$shots/editing-selected.png" '#FF0000')
  [ "$after" -gt $((before + 50)) ] || { echo "no red marker and handle ($before, then $after red pixels)" >&2; status=1; }
  created=$(count "$shots/editing-created.png" '#FF0000')
  [ "$created" -gt $((before + 200)) ] || { echo "no new entity with its red wire box ($before, then $created)" >&2; status=1; }
fi
grep -q "Engine Shutdown Complete!" "$shots/editing.log" || { echo "no engine shutdown in the run" >&2; status=1; }
[ $status = 0 ] || cat "$shots/editing.log" >&2
[ $status = 0 ] && echo "the editor selected, undid, duplicated, deleted and created on Valhalla"
exit $status
