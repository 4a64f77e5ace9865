#!/usr/bin/env bash
# The configure-time check of the platform boundary on small source trees: which files
# may include the operating system's headers, and which may not.
set -uo pipefail
cmake=$1
check=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

status=0
# case <what> <file> <line> <refused: yes|no>
case_() {
  local what=$1 file=$2 line=$3 refused=$4
  local root=$dir/tree
  rm -rf "$root"
  mkdir -p "$root/common" "$(dirname "$root/$file")"
  printf '#include <string>\n' > "$root/common/clean.cpp"
  printf '// a file\n%s\nint x;\n' "$line" > "$root/$file"
  local output
  output=$("$cmake" -D ORDWELL_BOUNDARY_ROOT="$root" -P "$check" 2>&1)
  local result=$?
  if [ "$refused" = yes ]; then
    if [ $result -eq 0 ] || ! grep -qF "$file includes" <<<"$output"; then
      echo "$what: expected $file to be refused; got ($result): $output"
      status=1
    fi
  elif [ $result -ne 0 ]; then
    echo "$what: expected the tree to pass; got ($result): $output"
    status=1
  fi
}

case_ "POSIX header in common"          common/a.cpp        '#include <unistd.h>'        yes
case_ "indented, in a header"           desk/x/b.h          '  #  include <sys/stat.h>'  yes
case_ "Linux header"                    updater/c.cpp       '#include <linux/limits.h>'  yes
case_ "quoted system header"            report/d.cpp        '#include "fcntl.h"'         yes
case_ "signals"                         extractor/e.cpp     '#include <signal.h>'        yes
case_ "fuzzing harness"                 fuzz/f.cpp          '#include <arpa/inet.h>'     yes
case_ "generated header template"       desk/app/g.h.in     '#include <pwd.h>'           yes
case_ "platform itself"                 platform/h.cpp      '#include <unistd.h>'        no
case_ "platform's subfolder"            platform/ado/i.cpp  '#include <sys/mman.h>'      no
case_ "test fixture"                    tests/support/j.cpp '#include <sys/socket.h>'    no
case_ "benchmark"                       bench/k.cpp         '#include <sys/resource.h>'  no
case_ "standard headers"                common/l.cpp        '#include <csignal>'         no
case_ "Qt header"                       common/m.cpp        '#include <QFile>'           no
case_ "a comment naming a header"       common/n.cpp        '// #include <unistd.h>'     no
case_ "a text file"                     common/o.txt        '#include <unistd.h>'        no

# A build tree inside the sources (its CMakeCache.txt marks it) is not looked at.
root=$dir/tree
rm -rf "$root"
mkdir -p "$root/build/common"
touch "$root/build/CMakeCache.txt"
printf '#include <unistd.h>\n' > "$root/build/common/moc.cpp"
if ! "$cmake" -D ORDWELL_BOUNDARY_ROOT="$root" -P "$check" >/dev/null 2>&1; then
  echo "build tree: expected to be skipped"
  status=1
fi
exit $status
