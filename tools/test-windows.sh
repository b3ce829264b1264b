#!/usr/bin/env bash
# The Windows stage of the tests: the MinGW-w64 build of both programs and
# their tests, the tests run under Wine, the same results as the Linux build
# in LINUX_BUILD_DIR on generated cases, a run in a console, and the zip.
# Usage: test-windows.sh LINUX_BUILD_DIR (built already)
set -Eeuo pipefail
# A step that ends the stage says which it was: under -e it would end it
# without a word.
trap 'echo "test-windows: line $LINENO: \"$BASH_COMMAND\" ended with status $?" >&2' ERR
cd "$(dirname "$0")/.."
linux_build=$(realpath "$1")
jobs=${MENDER_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
# A prefix of the build's own; made at the first start, without the .NET and
# HTML engines no test needs.
export WINEPREFIX="$PWD/build-windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
# A test that fails is run once more: now and then Wine ends a start of the
# test program at once (a failure in 0.01 s with no output of the test), which
# a second start does not repeat. A test that fails twice fails the stage.
ctest --preset windows -j "$jobs" --repeat until-pass:2
bash tools/compare-windows.sh "$linux_build" build-windows
bash tests/windows/console_run.sh build-windows "$linux_build"
cmake --build --preset windows --target package
