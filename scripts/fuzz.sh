#!/usr/bin/env bash
# The fuzz targets of fuzz/ (libFuzzer, clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), built in their own folder.
#
#   fuzz.sh build                     configure and build the targets
#   fuzz.sh replay                    run every target once over its committed corpus (CI)
#   fuzz.sh run <seconds> [target..]  fuzz each target (all by default) for that long, at
#                                     once and at the lowest priority; new inputs and
#                                     findings go to <build>/fuzz-runs/<target>/
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KELVO_FUZZ_BUILD_DIR:-build-fuzz}
all=(xmldocument serializer particleeffect level modelfile shapefile photoshop fbxbinary fbxascii brimconfig
     registry commandline textureanimation fontmetrics eventproject)
# What a run may take: the limits the readers promise.
limits=(-rss_limit_mb=2048 -timeout=10 -close_fd_mask=3)

build_targets() {
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_BUILD_FUZZERS=ON \
    -DKELVO_BUILD_TESTS=OFF > /dev/null
  cmake --build "$build" -j "$(nproc)" --target "${all[@]/#/fuzz_}"
}

case "${1:-}" in
  build)
    build_targets
    ;;
  replay)
    build_targets
    for target in "${all[@]}"; do
      echo "Replaying the corpus of $target"
      status=0
      output=$(ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_$target" -runs=0 "${limits[@]}" \
               "fuzz/$target/corpus" 2>&1) || status=$?
      grep -E "ERROR|SUMMARY|Done|INFO: seed corpus" <<<"$output" || true
      [ "$status" -eq 0 ] || { echo "fuzz target $target failed on its corpus"; exit 1; }
    done
    ;;
  run)
    seconds=${2:?"fuzz.sh run <seconds> [target...]"}
    shift 2
    targets=("$@")
    [ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
    build_targets
    for target in "${targets[@]}"; do
      work="$build/fuzz-runs/$target"
      mkdir -p "$work/corpus"
      nice -n 19 "$build/fuzz/fuzz_$target" -max_total_time="$seconds" "${limits[@]}" -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/corpus" "fuzz/$target/corpus" > "$work/log" 2>&1 &
    done
    wait
    for target in "${targets[@]}"; do
      work="$build/fuzz-runs/$target"
      echo "$target: $(grep -E '^stat::number_of_executed_units' "$work/log" | awk '{print $2}') inputs," \
           "$(ls "$work" | grep -cE '^(crash|leak|oom|timeout|slow-unit)-' || true) findings"
    done
    ;;
  *)
    echo "usage: fuzz.sh build | replay | run <seconds> [target...]" >&2
    exit 2
    ;;
esac
