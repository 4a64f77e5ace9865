#!/usr/bin/env bash
# Configures and builds one build folder: build.sh [release|sanitize] [target...]
# (every target when none is named).
set -euo pipefail
cd "$(dirname "$0")"
kind=${1:-release}
shift || true
case "$kind" in
  release)  dir=build;          flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) dir=build-sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug -DORDWELL_SANITIZE=ON) ;;
  *) echo "usage: build.sh [release|sanitize] [target...]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
