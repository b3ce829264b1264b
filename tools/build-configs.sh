#!/usr/bin/env bash
# Builds the whole project (programs, tools, tests, benchmark, fuzz targets)
# in every configuration it supports, warnings as errors: Debug, Release and
# RelWithDebInfo, each with and without MENDER_SANITIZE, with GCC and with
# clang, twelve builds in build-configs/<compiler>-<type>[-sanitize]/. Prints
# one line per build and the failing build's errors; exits non-zero when any
# build failed. Runs no test. MENDER_JOBS sets the parallel jobs (default:
# every core); a configuration's name, such as clang-Release-sanitize, given
# as an argument builds only the ones named.
#   bash tools/build-configs.sh
#   MENDER_JOBS=4 bash tools/build-configs.sh gcc-RelWithDebInfo-sanitize
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${MENDER_JOBS:-$(nproc 2>/dev/null || echo 2)}
declare -A compilers=([gcc]=g++ [clang]=clang++)
failed=0
for compiler in gcc clang; do
  for type in Debug Release RelWithDebInfo; do
    for sanitize in OFF ON; do
      name=$compiler-$type
      [ "$sanitize" = OFF ] || name+=-sanitize
      if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx -- "$name"; then continue; fi
      dir=build-configs/$name
      start=$SECONDS
      mkdir -p "$dir"
      if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="${compilers[$compiler]}" \
        -DCMAKE_BUILD_TYPE="$type" -DMENDER_SANITIZE="$sanitize" -DMENDER_BENCH=ON \
        >"$dir/configure.log" 2>&1; then
        failed=1
        echo "$name: FAILED to configure ($dir/configure.log):"
        cat "$dir/configure.log"
      elif ! ninja -C "$dir" -j "$jobs" -k 0 >"$dir/build.log" 2>&1; then
        failed=1
        echo "$name: FAILED to build ($dir/build.log):"
        grep -v '^\[[0-9]*/[0-9]*\] ' "$dir/build.log"
      else
        echo "$name: built in $((SECONDS - start))s"
      fi
    done
  done
done
exit $failed
