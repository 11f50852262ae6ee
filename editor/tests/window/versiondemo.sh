#!/usr/bin/env bash
# The new-version check in a window: a loopback web server serves
# "files/games/Vey/Vey_Version.txt" with "Version 2.0", the editor
# (`Varnisk --open-editor -l Valhalla` on a 1600 x 900 screen of its own,
# KELVO_VERSION_SERVER set to the server) downloads it after the first level
# and shows the "New Version" warning in its pop-up at the frame's bottom
# right (screenshot), then closes on request.
# Usage: versiondemo.sh VARNISK CLOSEREQUEST SHOTS_DIR
set -euo pipefail
varnisk=$(realpath "$1") close=$(realpath "$2") shots=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/../../.." && pwd)
source "$(dirname "$0")/editorwindow.sh"
work=$(mktemp -d)
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$shots" "$work/www/files/games/Vey"
printf 'Version 2.0\n' > "$work/www/files/games/Vey/Vey_Version.txt"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.2
done
export KELVO_CLOSE_REQUEST=$close GDK_BACKEND=x11 NO_AT_BRIDGE=1 KELVO_VERSION_SERVER=127.0.0.1:$port
cd "$(dirname "$varnisk")"

# The frame (1250 x 600) is centred: the pop-up's 300 x 165 stand with their
# right and bottom edges 5 pixels inside the frame's.
popup="300x165+$((175 + 1250 - 5 - 300))+$((150 + 600 - 5 - 165))"
title="Vey Reactor - Valhalla"
status=0
run_editor "$shots/editor-version.log" "$shots/editor-version-start.png" \
  --xdotool 0 "search --sync --onlyvisible --name ^Vey.Reactor.-.Valhalla$ search --sync --onlyvisible --name ^PopUp$ sleep 4" \
  --shot 0 "$shots/editor-version.png" --close 0 "$title" -- \
  "./$(basename "$varnisk")" --open-editor -l Valhalla || fail "the editor's run failed"

grep -q "GET /files/games/Vey/Vey_Version.txt" "$work/server.log" ||
  { echo "the editor never asked the server for the version file" >&2; cat "$work/server.log" >&2; status=1; }
# The warning's amber triangle in the pop-up.
amber=0
[ -f "$shots/editor-version.png" ] &&
  amber=$(convert "$shots/editor-version.png[$popup]" -fuzz 12% -fill white -opaque '#EBAF1E' \
          -fill black +opaque white -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0)
[ "$amber" -ge 100 ] || fail "no warning pop-up at the frame's bottom right ($amber amber pixels)"
expect_shutdown "$shots/editor-version.log"
[ $status = 0 ] || cat "$shots/editor-version.log" >&2
[ $status = 0 ] && echo "the editor found version 2.0 on the loopback server and showed the New Version pop-up"
exit $status
