#!/usr/bin/env bash
# Sets everything up, builds the program directory build/dist/ and starts the desk.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
./build.sh release programs
cd build/dist
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the desk on a virtual display (Xvfb)."
  echo "To see it, run this from a desktop session or set DISPLAY."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./vellumprint "$@"
fi
exec ./vellumprint "$@"
