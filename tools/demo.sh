#!/usr/bin/env bash
# Builds the programs, makes a fresh sample database in a scratch folder and
# starts mender-mem on it (in the terminal; headless with a short key script
# when there is no terminal). Never touches any other data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build mender-mem mender-disk mender-sampledb
scratch=$(mktemp -d "${TMPDIR:-/tmp}/mender-demo-XXXXXX")
build/mender-sampledb --names 2000 --individuals 3000 --marriages 1000 --seed 1 --search-tree \
  --out-of-range-percent 0 "$scratch"
echo "sample database in $scratch"
if [ -t 0 ] && [ -t 1 ]; then
  build/mender-mem "$scratch"
else
  printf 'F1 Down Down Ctrl+F10 Esc\n' >"$scratch/demo.keys"
  build/mender-mem --keys "$scratch/demo.keys" --screen-log "$scratch/screen.log" "$scratch"
  echo "headless run done; screens in $scratch/screen.log"
fi
ls -l "$scratch"
