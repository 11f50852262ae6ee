# Screenshot helpers for window tests, sourced by the scripts that run a
# program on its own Xvfb server (DISPLAY set).

# screenshot_matches SHOT '#RRGGBB=PIXELS[,...]': true when the picture holds
# exactly that many pixels of each colour; prints what it found otherwise.
screenshot_matches() {
  local shot=$1 colours=$2 histogram expected colour pixels found
  histogram=$(convert "$shot" -format %c histogram:info: 2>/dev/null) || return 1
  for expected in ${colours//,/ }; do
    colour=${expected%=*} pixels=${expected#*=}
    found=$(grep -i "$colour" <<<"$histogram" | awk -F: '{gsub(/ /, "", $1); print $1}' || true)
    if [ "${found:-0}" != "$pixels" ]; then
      echo "screenshot $shot: ${found:-0} pixels of $colour, expected $pixels"
      return 1
    fi
  done
}

# screenshot_until SHOT COLOURS PID [SECONDS]: takes a screenshot of the whole
# screen every half second until it matches or the process ends (at most
# SECONDS, default 20). The last mismatch is printed on failure.
screenshot_until() {
  local shot=$1 colours=$2 pid=$3 limit=${4:-20} tries=0 why=""
  while kill -0 "$pid" 2>/dev/null && [ $tries -lt $((limit * 2)) ]; do
    sleep 0.5
    tries=$((tries + 1))
    import -window root "$shot" 2>/dev/null || continue
    why=$(screenshot_matches "$shot" "$colours") && return 0
  done
  echo "${why:-no screenshot taken while the program ran}" >&2
  return 1
}

# screenshot_foreground SHOT GEOMETRY: prints how many pixels of the region
# (WIDTHxHEIGHT+X+Y) differ from its most common colour, its background.
screenshot_foreground() {
  local counts
  counts=$(convert "$1" -crop "$2" +repage -format %c histogram:info: 2>/dev/null |
           awk -F: '{gsub(/ /, "", $1); print $1}' | sort -rn) || return 1
  awk 'NR == 1 {top = $1} {all += $1} END {print all - top}' <<<"$counts"
}
