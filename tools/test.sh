#!/usr/bin/env bash
# Builds everything and runs every test, stage by stage: a normal build, a
# build under AddressSanitizer and UndefinedBehaviorSanitizer, a Release
# build, an optimised clang build under both sanitizers, each fuzz target
# briefly, and the Windows build under Wine (tools/test-windows.sh);
# tools/build-configs.sh builds every configuration. One line
# per stage (per fuzz target), a failing test's whole output after its
# stage's line, and last "N passed, N failed" over all stages
# (tools/test-stages.sh tells what counts). Exits non-zero when anything
# failed. MENDER_JOBS sets the parallel jobs of builds and tests (default:
# every core).
#   bash tools/test.sh
#   MENDER_JOBS=4 bash tools/test.sh
set -uo pipefail
# Read whole before it runs (the braces, to the exit at the end): a rebase
# or an edit while the tests run does not change what runs.
{
cd "$(dirname "$0")/.."
source tools/test-stages.sh
jobs=${MENDER_JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "MENDER_JOBS must be a number of jobs, 1 or more, not \"$jobs\"" >&2
  exit 2
fi
# One run at a time in a checkout: two would build in the same folders.
mkdir -p build
exec 9>build/test-sh.lock
if ! flock -n 9; then
  echo "another tools/test.sh (or a demo's build) is running in this checkout; wait for it to end" >&2
  exit 1
fi
bash tools/install-deps.sh 9>&- || exit 1
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1

# One line a stage. The stages' commands do not get the lock's descriptor,
# so that nothing they leave running holds it.
{
  build_and_test "normal build" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  build_and_test "sanitizer build" build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMENDER_SANITIZE=ON \
    -DMENDER_BENCH=OFF
  # The configuration the README installs from.
  build_and_test "release build" build-release -DCMAKE_BUILD_TYPE=Release
  build_and_test "clang optimised sanitizer build" build-clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMENDER_SANITIZE=ON
  # Every fuzz target for a short while (tools/fuzz.sh SECONDS runs them longer).
  fuzz_targets 20
  # The Windows build, its tests under Wine and its results against this
  # build's, counted as one.
  command_stage "windows build" bash tools/test-windows.sh build
} 9>&-

test_summary
exit
}
