#!/usr/bin/env bash
# Editing Valhalla in the editor on a 1600 x 900 screen of its own, driven by
# xdotool as a designer would: `Varnisk --open-editor -l Valhalla`, 'P' in
# the viewport for edit mode and the camera backed off the start line by
# seven wheel notches; a click at the viewport's centre selects what is there
# (the finish line): its red marker and the handles (screenshot); a drag of
# the X arrow moves it by whole grid steps and the title gains its "*"
# (screenshot); Ctrl+Z puts it back (screenshot); its line on the "Objects"
# page and its members on the "Properties" page (screenshots); Ctrl+D
# duplicates and Delete removes the copy; on the "Create" page the creator
# "m_floor_slab_00" and Create make a new entity at the viewport's centre,
# shown selected with its red wire box (screenshot). Each step's selection is
# read back as text: Ctrl+C and the clipboard. The close question about the
# changes is answered No and the editor ends with exit status 0.
# Usage: editingdemo.sh VARNISK CLOSEREQUEST SHOTS_DIR
set -euo pipefail
varnisk=$(realpath "$1") close=$(realpath "$2") shots=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/../../.." && pwd)
source "$(dirname "$0")/editorwindow.sh"
export KELVO_CLOSE_REQUEST=$close GDK_BACKEND=x11 NO_AT_BRIDGE=1
mkdir -p "$shots"
rm -f "$shots"/editing-*.xml
cd "$(dirname "$varnisk")"

# The frame is centred: its viewport covers the screen's (485, 240) to
# (1422, 725); the "Properties", "Objects" and "Create" tabs sit at (233,
# 253), (321, 253) and (393, 253), the Create button at (325, 370) and the
# list's second row of pictures at y 577; the "Objects" page's tree lies
# within 165 x 450 + 165 + 265. Keys and buttons are held over a few frames:
# the editor reads their state once a frame. A click on a page takes the
# keyboard from the viewport; a right press held longer than a click there
# gives it back without the context menu.
centre="953 482"
press() { echo "keydown $1 sleep 0.3 keyup $1"; }
copy() { echo "keydown ctrl $(press c) keyup ctrl sleep 0.5"; }
viewport="mousemove 700 450 mousedown 3 sleep 0.5 mouseup 3 sleep 0.5"
title="search --name ^Vey.Reactor getwindowname %@"
valhalla="search --sync --onlyvisible --name ^Vey.Reactor.-.Valhalla$"
# The camera is the start line's once the race has begun: the X arrow's first
# quarter (its pick box, about a pixel either side of the axis in height, as
# the camera looks steeply down on the arrow's vertical drag plane) then lies
# on the screen's y 510 from x 960 to 1010. The drag takes it 100 pixels
# along the arrow in small steps, as a hand would.
drag="mousemove 985 510 sleep 0.5 mousedown 1 sleep 0.5"
for x in 1005 1025 1045 1065 1085; do drag+=" mousemove $x 510 sleep 0.3"; done
drag+=" sleep 0.3 mouseup 1 sleep 1"
steps=(
  --xdotool 0 "$valhalla sleep 8"
  --xdotool 0 "mousemove $centre mousedown 1 sleep 0.3 mouseup 1 sleep 1 $(press p) sleep 2"
  --xdotool 0 "click --repeat 7 --delay 150 5 sleep 1"
  --shot 0 "$shots/editing-edit.png"
  --xdotool 0 "mousemove $centre mousedown 1 sleep 0.3 mouseup 1 sleep 1.5 $(copy) $title"
  --shot 0 "$shots/editing-selected.png"
  --clipboard 0 "$shots/editing-selected.xml"
  --xdotool 0 "$drag $(copy) $title"
  --shot 0 "$shots/editing-moved.png"
  --clipboard 0 "$shots/editing-moved.xml"
  --xdotool 0 "keydown ctrl $(press z) keyup ctrl sleep 1 $(copy)"
  --shot 0 "$shots/editing-undone.png"
  --clipboard 0 "$shots/editing-undone.xml"
  --xdotool 0 "mousemove 321 253 click 1 sleep 1"
  --shot 0 "$shots/editing-tree.png"
  --xdotool 0 "mousemove 233 253 click 1 sleep 1"
  --shot 0 "$shots/editing-inspector.png"
  --xdotool 0 "$viewport keydown ctrl $(press d) keyup ctrl sleep 1 $(copy)"
  --clipboard 0 "$shots/editing-duplicated.xml"
  --xdotool 0 "$(press Delete) sleep 1 $(copy)"
  --clipboard 0 "$shots/editing-deleted.xml"
  --xdotool 0 "mousemove 393 253 click 1 sleep 1 mousemove 255 577 click 1 sleep 0.5 mousemove 325 370 click 1 sleep 1"
  --shot 0 "$shots/editing-created.png"
  --xdotool 0 "$viewport $(copy)"
  --clipboard 0 "$shots/editing-created.xml"
  --close 0 "Vey Reactor - Valhalla*"
  --xdotool 0 "search --sync --onlyvisible --name ^Unsaved.Changes.Detected!$ windowfocus --sync %1 sleep 0.5 key alt+n"
)
status=0
run_editor "$shots/editing.log" "$shots/editing-start.png" "${steps[@]}" -- \
  "./$(basename "$varnisk")" --open-editor -l Valhalla || fail "the editor's run failed"
expect_shots "$shots/editing" edit selected moved undone tree inspector created
# Pixels of one colour in the viewport (pure red: the highlight and the
# handles) or in another part of the screen.
count() {  # SHOT.png COLOUR [GEOMETRY]
  convert "$1" -crop "${3:-937x485+485+240}" +repage -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0
}
# The names of the entities in a copied level text, one a line.
names() { grep -o '<Entity name="[^"]*"' "$1" 2>/dev/null | sed 's/.*name="//; s/"$//' || true; }
# The first entity's translation in a copied level text: "x y z" as whole numbers.
place() {
  grep -A4 '<Vector3 name="m_translation">' "$1" 2>/dev/null | grep -o '>[-0-9.]*<' | tr -d '<>' |
    head -3 | awk '{ printf "%s%d", (NR > 1 ? " " : ""), $1 }' || true
}
if [ $status = 0 ]; then
  before=$(count "$shots/editing-edit.png" '#FF0000') after=$(count "$shots/editing-selected.png" '#FF0000')
  [ "$after" -gt $((before + 50)) ] || fail "no red marker and handle ($before, then $after red pixels)"
  created=$(count "$shots/editing-created.png" '#FF0000')
  [ "$created" -gt $((before + 200)) ] || fail "no new entity with its red wire box ($before, then $created)"

  lit=$(count "$shots/editing-tree.png" '#3584E4' 165x450+165+265)
  [ "$lit" -gt 300 ] || fail "no selected line in sight on the \"Objects\" page ($lit pixels)"

  picked=$(names "$shots/editing-selected.xml")
  [ "$(echo "$picked" | grep -c .)" = 1 ] || fail "the click did not select one entity: '$picked'"
  read -r x0 y0 _ <<<"$(place "$shots/editing-selected.xml")"
  read -r x1 y1 _ <<<"$(place "$shots/editing-moved.xml")"
  [ "$(names "$shots/editing-moved.xml")" = "$picked" ] || fail "the drag changed the selection"
  if [ -z "${x0:-}" ] || [ -z "${x1:-}" ] || [ "$x1" = "$x0" ] || [ $(((x1 - x0) % 25)) != 0 ] || [ "$y1" != "$y0" ]; then
    fail "the drag did not move '$picked' along X by whole grid steps of 25: ($x0, $y0) to (${x1:-}, ${y1:-})"
  fi
  grep -qx "Vey Reactor - Valhalla" "$shots/editing.log" && grep -qx "Vey Reactor - Valhalla\*" "$shots/editing.log" ||
    fail "the title did not gain its '*' with the drag"
  # The translation only: a moved check point of the race turns towards the
  # next one, and the turn is not part of the move.
  [ "$(names "$shots/editing-undone.xml")" = "$picked" ] &&
    [ "$(place "$shots/editing-undone.xml")" = "$(place "$shots/editing-selected.xml")" ] ||
    fail "Ctrl+Z did not put '$picked' back: ($(place "$shots/editing-undone.xml"))"
  [ "$(names "$shots/editing-duplicated.xml")" = UniqueName_ ] || fail "Ctrl+D did not select a copy 'UniqueName_'"
  [ "$(place "$shots/editing-duplicated.xml")" = "$(place "$shots/editing-selected.xml")" ] ||
    fail "the copy is not where '$picked' is"
  [ -s "$shots/editing-deleted.xml" ] && [ -z "$(names "$shots/editing-deleted.xml")" ] ||
    fail "Delete left a selection: '$(names "$shots/editing-deleted.xml")'"
  grep -qF 'Models\m_floor_slab_00.kmb' "$shots/editing-created.xml" || fail "Create selected no floor slab"
fi
expect_shutdown "$shots/editing.log"
[ $status = 0 ] || cat "$shots/editing.log" >&2
[ $status = 0 ] && echo "the editor selected, moved, undid, duplicated, deleted and created on Valhalla"
exit $status
