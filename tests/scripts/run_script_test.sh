#!/usr/bin/env bash
# ./run.sh started through sudo, in a temporary copy with stand-ins for setup.sh,
# build.sh and the desk: the packages are set up as root, then the build folder (also
# one an earlier run left to root), the build and the desk belong to the user who
# called sudo. Changing user needs root: skipped (77) otherwise.
set -euo pipefail
run_script=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "needs root to change user"
  exit 77
fi
user=nobody
home=$(getent passwd "$user" | cut -d: -f6)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
log=$dir/log
mkdir "$log"
touch "$log/setup" "$log/build" "$log/desk"
chmod 777 "$log"
chmod 666 "$log"/*

cp "$run_script" "$dir/run.sh"
cat > "$dir/setup.sh" <<STUB
#!/bin/sh
id -un >> "$log/setup"
STUB
cat > "$dir/build.sh" <<STUB
#!/bin/sh
id -un >> "$log/build"
mkdir -p build/dist
printf '#!/bin/sh\necho "\$(id -un) \$HOME \$*" > "$log/desk"\n' > build/dist/vellumprint
chmod +x build/dist/vellumprint
STUB
chmod 755 "$dir/setup.sh" "$dir/build.sh" "$dir/run.sh"
# What an earlier run as root left behind.
mkdir -p "$dir/build/dist"
touch "$dir/build/dist/old"

env SUDO_USER="$user" SUDO_UID=65534 DISPLAY=:none "$dir/run.sh" first second

status=0
expect() {
  if [ "$2" != "$3" ]; then
    echo "$1: expected '$3', got '$2'"
    status=1
  fi
}
expect "setup first as root" "$(head -n 1 "$log/setup")" root
expect "build" "$(cat "$log/build")" "$user"
expect "desk" "$(cat "$log/desk")" "$user $home first second"
expect "earlier root file" "$(stat -c %U "$dir/build/dist/old")" "$user"
exit $status
