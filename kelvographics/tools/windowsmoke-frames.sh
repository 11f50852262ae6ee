#!/usr/bin/env bash
# Runs the smoke program's default 60 frames and checks what it printed: the
# covered camera's warning once in every frame and the frame statistics at
# exit.
#   windowsmoke-frames.sh <program> [arguments...]
set -euo pipefail
out=$("$@")
printf '%s\n' "$out"
warnings=$(grep -c "^WARNING: Skipping viewport because it is covered by another! Don't forget to call SetEnabled(false)$" <<<"$out" || true)
if [ "$warnings" -ne 60 ]; then
  echo "expected 60 covered-viewport warnings, saw $warnings" >&2
  exit 1
fi
for line in "Frames presented: 60" "Frames rendered: 60" "Peak draw calls: 0"; do
  if ! grep -qx "$line" <<<"$out"; then
    echo "missing \"$line\"" >&2
    exit 1
  fi
done
grep -q "^Present: .* s average, .*% of the frame$" <<<"$out" || { echo "missing the present time" >&2; exit 1; }
