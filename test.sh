#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite: once in the normal
# build and once in the address/undefined-sanitizer build; then fuzzes each parser
# of outside input briefly.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
./build.sh release
./build.sh sanitize
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
status=0
# A short fuzzing run of every parser of outside input (clang build in build-fuzz/).
./fuzz/run.sh 30 || status=1
(cd build-sanitize && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) || status=1
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) || status=1
exit $status
