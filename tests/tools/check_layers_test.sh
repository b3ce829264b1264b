#!/usr/bin/env bash
# Tests of tools/check-layers.sh on small trees: a clean one passes; an
# upward include, an include between datafiles/ and textui/, an include of
# tools/ or tests/ from a layer and a circle in platform/ each fail with the
# file or the modules named.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/tools/check-layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# Makes a tree in $scratch/$1 from "path|include ..." lines on stdin.
tree() {
  local root="$scratch/$1" path includes
  mkdir -p "$root"
  while IFS='|' read -r path includes; do
    mkdir -p "$root/$(dirname "$path")"
    : >"$root/$path"
    for include in $includes; do echo "#include \"$include\"" >>"$root/$path"; done
  done
  echo "$root"
}

# expect NAME STATUS PATTERN ROOT: the check ends with STATUS and, when it
# fails, says PATTERN.
expect() {
  local name=$1 want=$2 pattern=$3 root=$4 got=0 out
  out=$(bash "$check" "$root" 2>&1) || got=$?
  if [ "$got" != "$want" ] || { [ -n "$pattern" ] && ! grep -q -- "$pattern" <<<"$out"; }; then
    echo "FAIL $name: status $got (want $want), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

clean=$(tree clean <<'EOF_TREE'
platform/a.h|
platform/b.h|platform/a.h
platform/b.cpp|platform/b.h platform/a.h
datafiles/d.cpp|platform/b.h
textui/t.cpp|platform/b.h
names/n.cpp|datafiles/d.h textui/t.h
review/r.cpp|names/n.h
driver/m.cpp|review/r.h names/n.h platform/a.h
tests/x_test.cpp|driver/m.h
tools/y.cpp|driver/m.h
EOF_TREE
)
expect clean 0 "" "$clean"

upward=$(tree upward <<'EOF_TREE'
names/n.cpp|platform/a.h driver/gauge.h
EOF_TREE
)
expect upward 1 "names/n.cpp:2: names/ must not include from driver/" "$upward"

sideways=$(tree sideways <<'EOF_TREE'
datafiles/d.h|textui/t.h
EOF_TREE
)
expect sideways 1 "datafiles/d.h:1: datafiles/ must not include from textui/" "$sideways"

outside=$(tree outside <<'EOF_TREE'
names/capitalize.cpp|platform/a.h tools/sampledb.h
review/r.cpp|tests/test_support.h
EOF_TREE
)
expect outside-tools 1 "names/capitalize.cpp:2: names/ must not include from tools/" "$outside"
expect outside-tests 1 "review/r.cpp:1: review/ must not include from tests/" "$outside"

circle=$(tree circle <<'EOF_TREE'
platform/keyboard.h|platform/codes.h
platform/keyboard.cpp|platform/keyboard.h platform/terminal.h
platform/terminal.h|platform/keyboard.h
platform/codes.h|
EOF_TREE
)
expect circle 1 "keyboard" "$circle"
expect circle-names-both 1 "terminal" "$circle"

exit $((failures > 0))
