#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, each fuzz target briefly,
# and the Windows build under Wine (tools/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build
ctest --test-dir build --output-on-failure -j "$jobs"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMENDER_SANITIZE=ON \
  -DMENDER_BENCH=OFF >/dev/null
ninja -C build-sanitize
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
# Every fuzz target for a short while (tools/fuzz.sh SECONDS runs them longer).
bash tools/fuzz.sh 20
# The Windows build, its tests under Wine and its results against this build's.
bash tools/test-windows.sh build
