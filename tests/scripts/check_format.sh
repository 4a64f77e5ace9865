#!/usr/bin/env bash
# The project's own C and C++ sources are laid out as .clang-format says; every line
# that differs is named and the check fails. Build trees (build*/ at the top) and hidden
# folders are not looked at.
#   check_format.sh <clang-format program> <source tree>
set -euo pipefail
formatter=$1
cd "$2"
find . \( -path './build*' -o -name '.?*' \) -prune -o -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) \
  -print0 | xargs -0 "$formatter" --dry-run --Werror
