#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: packages already present are left as they are.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-14 libclang-rt-14-dev clang-format-14
  qt6-base-dev libgl-dev qt6-translations-l10n
  libsqlite3-dev sqlite3
  libcurl4-openssl-dev libssl-dev ca-certificates
  zlib1g-dev libminizip-dev libjson-c-dev libboost-regex-dev
  libcups2-dev cups-daemon cups-client cups-filters
  libjpeg-dev libpng-dev libzint-dev libpugixml-dev libexpat1-dev unixodbc-dev libsqliteodbc
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-qpa-plugins xvfb xauth fonts-noto-cjk fonts-hanazono xdg-utils nodejs poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
