#!/usr/bin/env bash
# Tests of the stages and summary of tools/test.sh (tools/test-stages.sh) on
# small projects of their own: a ctest run with a passing, a failing and a
# skipped test; a project that does not configure; fuzz targets of which one
# fails; a failing one-command stage; and a run where everything passes.
set -euo pipefail
stages="$(cd "$(dirname "$0")/../.." && pwd)/tools/test-stages.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL $1"
  shift
  printf '%s\n' "$@"
  failures=$((failures + 1))
}

# run NAME SCRIPT: runs SCRIPT (stage calls, then test_summary) in a fresh
# shell with the stages sourced, in the project folder $scratch/NAME; sets
# `out` and `status`.
run() {
  status=0
  out=$(cd "$scratch/$1" && jobs=2 bash -c "set -uo pipefail; source '$stages'; $2" 2>&1) ||
    status=$?
}

# has NAME LINE: the output holds LINE as a whole line.
has() {
  grep -qxF -- "$2" <<<"$out" || fail "$1: no line \"$2\" in:" "$out"
}

# lacks NAME TEXT: the output holds TEXT nowhere.
lacks() {
  if grep -qF -- "$2" <<<"$out"; then fail "$1: \"$2\" shown in:" "$out"; fi
}

# last NAME LINE: the output ends with LINE.
last() {
  [ "$(tail -n 1 <<<"$out")" = "$2" ] || fail "$1: last line is not \"$2\":" "$out"
}

# A project whose tests pass, fail (with output of several lines, one of
# them looking like a passed test's line of another ctest run), are skipped,
# time out and cannot be started.
mkdir -p "$scratch/mixed"
cat >"$scratch/mixed/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(mixed NONE)
enable_testing()
add_test(NAME good COMMAND sh -c "echo output of the good test")
add_test(NAME bad COMMAND sh -c "echo first line of bad; echo '1/5 Test #1: fake ...   Passed    0.00 sec'; echo last line of bad; exit 3")
add_test(NAME missing COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/no-such-program)
add_test(NAME skipped COMMAND sh -c "echo output of the skipped test; exit 77")
set_tests_properties(skipped PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME slow COMMAND sh -c "echo slow begins; sleep 5")
set_tests_properties(slow PROPERTIES TIMEOUT 1)
EOF
run mixed 'build_and_test "fake build" build; test_summary'
[ "$status" -eq 1 ] || fail "mixed: status $status, not 1" "$out"
grep -qx 'fake build: 1 tests passed, 3 failed, 1 skipped, [0-9]*s' <<<"$out" ||
  fail "mixed: no stage line with the counts in:" "$out"
has mixed "first line of bad"
has mixed "1/5 Test #1: fake ...   Passed    0.00 sec"
has mixed "last line of bad"
has mixed "slow begins"
grep -q 'missing .*Not Run' <<<"$out" || fail "mixed: the test not run is not shown" "$out"
lacks mixed "output of the good test"
lacks mixed "output of the skipped test"
last mixed "1 passed, 3 failed, 1 skipped"

# The counts add up over stages; a project that does not configure is one
# failure, shown with cmake's words, and the stages after it still run.
mkdir -p "$scratch/broken"
cat >"$scratch/broken/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(broken NONE)
message(FATAL_ERROR "this project is broken")
EOF
cp "$scratch/mixed/CMakeLists.txt" "$scratch/broken/mixed.txt"
run broken 'build_and_test "broken build" build
  cp mixed.txt CMakeLists.txt
  build_and_test "second build" build-2
  test_summary'
[ "$status" -eq 1 ] || fail "broken: status $status, not 1" "$out"
grep -q '^broken build: FAILED to configure' <<<"$out" || fail "broken: no failed stage line" "$out"
grep -q 'this project is broken' <<<"$out" || fail "broken: cmake's words not shown" "$out"
grep -q '^second build: 1 tests passed, 3 failed, 1 skipped' <<<"$out" ||
  fail "broken: the second stage did not run" "$out"
last broken "1 passed, 4 failed, 1 skipped"

# Fuzz targets: one line each, a failing one with its report; the jobs are
# passed on.
mkdir -p "$scratch/fuzz/tools"
cat >"$scratch/fuzz/tools/fuzz.sh" <<'EOF'
echo "fuzz alpha: ${1}s, 100 runs, jobs $MENDER_JOBS"
echo "fuzz beta FAILED; its report:"
echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow"
echo "fuzz gamma: ${1}s, 300 runs"
exit 1
EOF
run fuzz 'fuzz_targets 3; test_summary'
[ "$status" -eq 1 ] || fail "fuzz: status $status, not 1" "$out"
has fuzz "fuzz alpha: 3s, 100 runs, jobs 2"
has fuzz "==1==ERROR: AddressSanitizer: heap-buffer-overflow"
last fuzz "2 passed, 1 failed"

# Fuzz targets that do not build are one failure.
mkdir -p "$scratch/unbuilt/tools"
printf 'echo "the fuzz targets do not build"\nexit 1\n' >"$scratch/unbuilt/tools/fuzz.sh"
run unbuilt 'fuzz_targets 3; test_summary'
[ "$status" -eq 1 ] || fail "unbuilt: status $status, not 1" "$out"
has unbuilt "the fuzz targets do not build"
last unbuilt "0 passed, 1 failed"

# A one-command stage: its output shown only when it fails.
mkdir -p "$scratch/command"
run command 'command_stage "quiet" sh -c "echo hidden"
  command_stage "loud" sh -c "echo shown; exit 4"
  test_summary'
[ "$status" -eq 1 ] || fail "command: status $status, not 1" "$out"
grep -q '^loud: FAILED with status 4' <<<"$out" || fail "command: no failed stage line" "$out"
has command "shown"
lacks command "hidden"
last command "1 passed, 1 failed"

# Everything passes: status 0, no skipped count.
mkdir -p "$scratch/green"
cat >"$scratch/green/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(green NONE)
enable_testing()
add_test(NAME one COMMAND true)
add_test(NAME two COMMAND true)
EOF
run green 'build_and_test "green build" build; test_summary'
[ "$status" -eq 0 ] || fail "green: status $status, not 0" "$out"
last green "2 passed, 0 failed"

# A build with no tests at all is a failure, not a pass.
mkdir -p "$scratch/empty"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(empty NONE)\nenable_testing()\n' \
  >"$scratch/empty/CMakeLists.txt"
run empty 'build_and_test "empty build" build; test_summary'
[ "$status" -eq 1 ] || fail "empty: status $status, not 1" "$out"
grep -q '^empty build: FAILED, no test to run' <<<"$out" || fail "empty: no failed stage line" "$out"
last empty "0 passed, 1 failed"

exit $((failures > 0))
