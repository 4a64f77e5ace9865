#!/usr/bin/env bash
# Builds the fuzzing programs with clang into build-fuzz/ and runs each for a while:
#   fuzz/run.sh [seconds-per-target [target...]]     (default 60 s, every target)
# Targets run side by side, FUZZ_JOBS at a time (default: the number of cores). The
# committed seeds (fuzz/corpus/<target>) and regression inputs (fuzz/regressions/
# <target>) are only read; the inputs libFuzzer adds, its log and any crash file stay
# in build-fuzz/fuzz-runs/<target>/. Exits non-zero when a target crashes, hangs, runs
# out of memory or breaks a property.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
dir=build-fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for folder in fuzz/corpus/*/; do
    targets+=("$(basename "$folder")")
  done
fi

CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORDWELL_FUZZ=ON -DORDWELL_REGISTER_COMPONENTS=OFF >/dev/null
build_targets=()
for target in "${targets[@]}"; do
  build_targets+=(--target "fuzz_$target")
done
cmake --build "$dir" --parallel "$(nproc)" "${build_targets[@]}"

# One target: a fresh working corpus seeded from the committed inputs; the scratch
# files of the parsers that read files go to its own temporary folder.
run_target() {
  local target=$1 work=$dir/fuzz-runs/$1
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts" "$work/tmp"
  local inputs=(fuzz/corpus/"$target")
  if [ -d fuzz/regressions/"$target" ]; then
    inputs+=(fuzz/regressions/"$target")
  fi
  local status=0
  TMPDIR=$work/tmp "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "${inputs[@]}" >"$work/log" 2>&1 || status=$?
  echo "$status" >"$work/status"
}

jobs=${FUZZ_JOBS:-$(nproc)}
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_target "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
  work=$dir/fuzz-runs/$target
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  if [ "$(cat "$work/status")" = 0 ]; then
    echo "fuzz $target: ok, ${runs:-?} runs"
  else
    echo "fuzz $target: FAILED; log and crash input in $work/"
    tail -n 60 "$work/log"
    status=1
  fi
done
exit $status
