#!/usr/bin/env bash
# Fails when a C++ file of a layer includes a header from any folder but its
# own layer and the layers below it (a layer above, a sibling, or tools/,
# tests/, bench/, fuzz/), or when the modules of platform/ include each other
# in a circle. The folders are layers, bottom up: platform; datafiles and
# textui (neither uses the other); names; review; driver. tools/, bench/,
# tests/ and fuzz/ are no layers and may use any.
# Usage: check-layers.sh [ROOT] (default: the repository this script is in).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The folders a file in folder $1 may include from.
usable() {
  case $1 in
    platform) echo "platform" ;;
    datafiles) echo "platform datafiles" ;;
    textui) echo "platform textui" ;;
    names) echo "platform datafiles textui names" ;;
    review) echo "platform datafiles textui names review" ;;
    driver) echo "platform datafiles textui names review driver" ;;
    *) return 1 ;;
  esac
}

layers="platform datafiles textui names review driver"
status=0
for folder in $layers; do
  [ -d "$folder" ] || continue
  allowed=" $(usable "$folder") "
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
    if [[ $allowed != *" $target "* ]]; then
      echo "$file:$line: $folder/ must not include from $target/: ${text#"${text%%[![:space:]]*}"}"
      status=1
    fi
  done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' \
    --include='*.cpp' --include='*.h' -r "$folder" || true)
done

# Each module of platform/ (a .h and its .cpp) as a node, each include of
# another module as an edge; tsort fails on a circle and names its modules.
if [ -d platform ]; then
  edges=$(grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/[^"]+"' \
      --include='*.cpp' --include='*.h' -r platform |
    sed -E 's#^platform/([^.]+)\.[a-z]+:.*"platform/([^.]+)\.[a-z]+"#\1 \2#' |
    awk '$1 != $2' | sort -u || true)
  if [ -n "$edges" ] && ! loop=$(tsort <<<"$edges" 2>&1 >/dev/null); then
    echo "platform/ includes in a circle:"
    grep -v 'input contains a loop' <<<"$loop" | sed 's/^tsort: /  /'
    status=1
  fi
fi
exit $status
