#!/usr/bin/env bash
# The programs cmake --install puts below a prefix carry nothing of the
# tests' support library: none of the routines and data it defines but those
# it defines in place of the library's own (the count of file operations, the
# way pages are drawn). The test program, linked with the same library,
# carries its setFileFault, so that the check looks for what is there to
# find. (A stripped program holds the same code without the names.)
# Usage: programs_without_test_code.sh NM BUILD_DIR SUPPORT_LIBRARY LIBRARY TEST_PROGRAM
set -euo pipefail
nm=$1 build=$2 support=$3 library=$4 tests=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The global code and data an archive or a program defines, one name a line.
defined() {
  "$nm" -C --defined-only "$1" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
    sort -u
}

defined "$library" >"$scratch/library"
defined "$support" >"$scratch/support"
# What the support library defines and the library does not.
comm -23 "$scratch/support" "$scratch/library" >"$scratch/own"
grep -q '^setFileFault(' "$scratch/own" || fail "the support library defines no setFileFault of its own"
defined "$tests" >"$scratch/tests"
grep -q '^setFileFault(' <(comm -12 "$scratch/own" "$scratch/tests") ||
  fail "$(basename "$tests") carries no setFileFault: the check would find nothing"

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
programs=$(find "$scratch/prefix" -type f -name 'mender-*' -perm -u+x | sort)
[ "$(wc -l <<<"$programs")" = 2 ] || fail "cmake --install installed not two programs: $programs"
for program in $programs; do
  name="$(basename "$program") (installed)"
  defined "$program" >"$scratch/program"
  grep -q '^runMender(' <(comm -12 "$scratch/library" "$scratch/program") ||
    fail "$name shows no runMender: nm finds none of its names"
  found=$(comm -12 "$scratch/own" "$scratch/program" | sed -n 1,5p)
  [ -z "$found" ] || fail "$name carries the tests' support code: $found"
done

[ "$failures" = 0 ] || exit 1
echo "ok: neither program carries the tests' support code"
