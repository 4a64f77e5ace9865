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
(cd build-sanitize && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) || status=1
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) || status=1
# A short fuzzing run of the parsers of outside input (clang build in build-fuzz/). The
# .xls reader is left out while it reads through libfreexl, which reads out of bounds
# on damaged files.
./fuzz/run.sh 30 order_page receiver_address layout ini xlsx text_source criteria version manifest text_conversion || status=1
exit $status
