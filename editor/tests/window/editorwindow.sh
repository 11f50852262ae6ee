# Shared by the editor's window tests, sourced after they set $root (the
# source tree) and $status (0 so far), from the folder of the editor's
# program.

fail() {  # MESSAGE: the test fails with it
  echo "$1" >&2
  status=1
}

# One editor run on a 1600 x 900 screen of its own through
# window-screenshot.sh with the given steps; its output goes to LOG, its
# first screenshot to START, and it must end with exit status 0.
run_editor() {  # LOG START [STEP...] -- PROGRAM [ARGS...]
  local log=$1 start=$2
  shift 2
  local steps=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do steps+=("$1"); shift; done
  shift
  bash "$root/scripts/window-screenshot.sh" --screen 1600x900x24 --expect-exit 0 "${steps[@]}" "$start" "" "$@" \
    >"$log" 2>&1
}

expect_shots() {  # PREFIX NAME...: each PREFIX-NAME.png was taken
  local prefix=$1 shot
  shift
  for shot in "$@"; do [ -f "$prefix-$shot.png" ] || fail "no screenshot '$shot'"; done
}

expect_shutdown() {  # LOG: the run ended with the engine's shutdown
  grep -q "Engine Shutdown Complete!" "$1" || fail "no engine shutdown in the run"
}
