#!/usr/bin/env bash
# The sandbox's gameplay level on its own X server through
# window-screenshot.sh, at 15 fixed steps a second with collision printing:
# the first sphere falls through the switch box (the lamp lights, the door
# rises) into the kill box, whose kill leaves the explosion, an effect entity
# that ends itself 4 s later ("Time kill"). Screenshots before and after the
# drop are kept for a person to look at, with the run's log beside them. Run
# from the sandbox's working folder.
# Usage: gameplay.sh SANDBOX SHOT.png
set -euo pipefail
program=$1 shot=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$(dirname "$shot")"
log=${shot%.png}.log

status=0
KELVO_FRAME_LIMIT=130 KELVO_FIXED_STEP=0.0666667 \
  bash "$root/scripts/window-screenshot.sh" --shot 8 "${shot%.png}-8s.png" --shot 12 "${shot%.png}-12s.png" \
  "$shot" "#000000=389120" "$program" --load-level SandboxGameplay --print-collisions >"$log" 2>&1 || status=1

for line in '^Sphere1: OnCollisionEnter DoorSwitch at ' '^Sphere1: OnCollisionEnter KillPit at ' '^Time kill$' \
            '^Ran 130 updates\.$'; do
  grep -q "$line" "$log" || { echo "the log $log holds no line like '$line'" >&2; status=1; }
done
# The sphere dies in the kill box: it never reaches the floor below it.
if grep -q '^Sphere1: OnCollisionEnter Floor ' "$log"; then echo "Sphere1 reached the floor" >&2; status=1; fi
[ $status = 0 ] || grep -v 'Internal Failure' "$log" | tail -40 >&2
[ $status = 0 ] && echo "gameplay screenshots ${shot%.png}*.png and log $log"
exit $status
