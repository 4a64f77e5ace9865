#!/usr/bin/env bash
# Sets everything up, builds the program directory build/dist/ and starts the desk.
# Started through sudo, it installs the packages as root and then builds and starts
# the desk as the user who called sudo: the program directory must be writable by the
# user who works in it, and the desk is no program to run as root.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  user=$SUDO_USER
  # The build folder becomes the user's, also when an earlier run made it as root.
  mkdir -p build
  chown -R "$user": build
  runtime="/run/user/$(id -u "$user")"
  if [ -d "$runtime" ]; then export XDG_RUNTIME_DIR="$runtime"; else unset XDG_RUNTIME_DIR; fi
  unset SUDO_USER SUDO_UID SUDO_GID SUDO_COMMAND
  exec runuser -u "$user" -- "$PWD/$(basename "$0")" "$@"
fi
./build.sh release programs
cd build/dist
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the desk on a virtual display (Xvfb)."
  echo "To see it, run this from a desktop session or set DISPLAY."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./vellumprint "$@"
fi
exec ./vellumprint "$@"
