#!/usr/bin/env bash
# Builds the programs, makes a fresh sample database in a scratch folder and
# starts mender-mem on it in this terminal (at least 80x25). The scratch
# folder goes when the demo ends; --keep keeps it and says where it is.
# Never touches any other data. Without a terminal on stdin and stdout it
# says so and ends with status 1 before building anything.
#   bash tools/demo.sh
#   bash tools/demo.sh --keep
set -euo pipefail
keep=0
for argument in "$@"; do
  case $argument in
    --keep) keep=1 ;;
    *)
      echo "usage: bash tools/demo.sh [--keep]" >&2
      exit 2
      ;;
  esac
done
if ! [ -t 0 ] || ! [ -t 1 ]; then
  echo "tools/demo.sh needs a terminal: run \`bash tools/demo.sh\` in a terminal of at least 80x25" >&2
  exit 1
fi
cd "$(dirname "$0")/.."
# The build takes tools/test.sh's lock of the checkout, so that it never
# builds in build/ beside a test run or another demo's build; the lock goes
# once the programs are built.
mkdir -p build
exec 9>build/test-sh.lock
if ! flock -n 9; then
  echo "waiting for tools/test.sh or another demo to finish building in this checkout" >&2
  flock 9
fi
bash tools/install-deps.sh 9>&-
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null 9>&-
ninja -C build mender-mem mender-disk mender-sampledb 9>&-
exec 9>&-
scratch=$(mktemp -d "${TMPDIR:-/tmp}/mender-demo-XXXXXX")
if [ "$keep" = 1 ]; then
  trap 'echo "the sample database is kept in $scratch"' EXIT
else
  trap 'rm -rf "$scratch"' EXIT
fi
# A signal ends the script through its EXIT trap.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
build/mender-sampledb --names 2000 --individuals 3000 --marriages 1000 --seed 1 --search-tree \
  --out-of-range-percent 0 "$scratch"
build/mender-mem "$scratch"
