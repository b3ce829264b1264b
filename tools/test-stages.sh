# The stages of tools/test.sh and their summary, sourced by it (and by its
# test, which runs them on a small project of its own). Each stage prints one
# line; a failing test's whole output follows its stage's line. The last
# line, from test_summary, is "N passed, N failed" (", N skipped" when tests
# were skipped) over every stage.
#
# What counts: each ctest test once (passed, failed or skipped); a build that
# does not configure or compile counts as one failed test and its tests are
# not run; each fuzz target counts once, failed when it found an input that
# fails or could not be built.
#
# The caller sets `jobs`, the number of parallel jobs of builds and tests.

test_passed=0
test_failed=0
test_skipped=0

# Seconds since `start` as "1m05s" or "42s".
_stage_time() {
  local seconds=$((SECONDS - $1))
  if [ "$seconds" -ge 60 ]; then
    printf '%dm%02ds' $((seconds / 60)) $((seconds % 60))
  else
    printf '%ds' "$seconds"
  fi
}

# Reads the list of tests of `ctest -N` ($1) and the log of their run with
# --output-on-failure ($2) and prints "PASSED FAILED SKIPPED" on its first
# line, then the failed tests' blocks: each status line other than Passed,
# Skipped or Disabled and the output under it (less ctest's "Start" lines),
# up to the next status line or ctest's closing figures. A status or Start
# line is ctest's only when it names a test of the list by its number and
# name, so that the output of a failed test that shows another ctest run is
# shown, not counted.
_read_ctest_log() {
  awk '
    FNR == NR {
      if (match($0, /^ *Test +#[0-9]+: /)) {
        number = $0; sub(/^ *Test +#/, "", number); number = number + 0
        text = $0; sub(/^ *Test +#[0-9]+: /, "", text); name[number] = text
      }
      next
    }
    match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
      number = substr($0, index($0, "#") + 1) + 0
      rest = substr($0, RLENGTH + 1)
      if ((number in name) && index(rest, name[number] " ") == 1 && !(number in seen)) {
        seen[number] = 1
        showing = 0
        if ($0 ~ /   Passed +[0-9.]+ sec$/) passed++
        else if ($0 ~ /\*\*\*(Skipped|Not Run \(Disabled\)) +[0-9.]+ sec$/) skipped++
        else { failed++; showing = 1; blocks = blocks $0 "\n" }
        next
      }
    }
    match($0, /^ *Start +[0-9]+: /) {
      number = substr($0, index($0, "Start") + 6) + 0
      if ((number in name) && substr($0, RLENGTH + 1) == name[number]) next
    }
    /^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+$/ { showing = 0 }
    showing { blocks = blocks $0 "\n" }
    END { printf "%d %d %d\n%s", passed, failed, skipped, blocks }
  ' "$1" "$2"
}

# build_and_test NAME DIR CMAKE-ARGUMENT...: configures DIR with Ninja from
# the project in the current folder, builds everything and runs every test.
# The logs stay in DIR: configure.log, build.log, tests.list and test.log.
build_and_test() {
  local name=$1 dir=$2 start=$SECONDS
  shift 2
  mkdir -p "$dir"
  if ! cmake -S . -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1; then
    test_failed=$((test_failed + 1))
    echo "$name: FAILED to configure, $(_stage_time "$start"); $dir/configure.log:"
    cat "$dir/configure.log"
    return 0
  fi
  if ! ninja -C "$dir" -j "$jobs" >"$dir/build.log" 2>&1; then
    test_failed=$((test_failed + 1))
    echo "$name: FAILED to build, $(_stage_time "$start"); $dir/build.log less its progress lines:"
    grep -v '^\[[0-9]*/[0-9]*\] ' "$dir/build.log"
    return 0
  fi
  run_tests "$name" "$dir" "$start"
}

# run_tests NAME DIR [START]: runs the tests of the built DIR with ctest and
# counts them from its log; START is when the stage began (default: now).
run_tests() {
  local name=$1 dir=$2 start=${3:-$SECONDS} status=0 total report passed failures skipped
  ctest --test-dir "$dir" -N >"$dir/tests.list" 2>&1
  total=$(grep -cE '^ *Test +#[0-9]+: ' "$dir/tests.list")
  if [ "$total" -eq 0 ]; then
    test_failed=$((test_failed + 1))
    echo "$name: FAILED, no test to run, $(_stage_time "$start"); $dir/tests.list:"
    cat "$dir/tests.list"
    return 0
  fi
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure >"$dir/test.log" 2>&1 || status=$?
  report=$(_read_ctest_log "$dir/tests.list" "$dir/test.log")
  read -r passed failures skipped <<<"$(head -n 1 <<<"$report")"
  if [ $((passed + failures + skipped)) -ne "$total" ] || { [ "$status" -ne 0 ] && [ "$failures" -eq 0 ]; }; then
    # ctest ended otherwise than its lines tell: one failure more.
    report+=$'\n'"ctest ended with status $status after $((passed + failures + skipped)) of $total tests"
    failures=$((failures + 1))
  fi
  test_passed=$((test_passed + passed))
  test_failed=$((test_failed + failures))
  test_skipped=$((test_skipped + skipped))
  local line="$name: $passed tests passed, $failures failed"
  [ "$skipped" -eq 0 ] || line+=", $skipped skipped"
  echo "$line, $(_stage_time "$start")"
  if [ "$failures" -gt 0 ]; then
    tail -n +2 <<<"$report"
    echo "($dir/test.log holds the whole ctest run)"
  fi
}

# fuzz_targets SECONDS: builds and runs every fuzz target with tools/fuzz.sh
# (at most `jobs` at once), one line each as fuzz.sh prints it; a failing
# target's report follows its line.
fuzz_targets() {
  local output status=0 line counted=0
  output=$(MENDER_JOBS=$jobs bash tools/fuzz.sh "$1" 2>&1) || status=$?
  while IFS= read -r line; do
    if [[ $line =~ ^fuzz\ [a-z_]+:\  ]]; then
      test_passed=$((test_passed + 1))
      counted=$((counted + 1))
    elif [[ $line =~ ^fuzz\ [a-z_]+\ FAILED ]]; then
      test_failed=$((test_failed + 1))
      counted=$((counted + 1))
    fi
  done <<<"$output"
  if [ "$status" -ne 0 ] && ! grep -q '^fuzz [a-z_]* FAILED' <<<"$output"; then
    # The targets were not built (or fuzz.sh failed otherwise).
    test_failed=$((test_failed + 1))
    echo "fuzz targets: FAILED (tools/fuzz.sh ended with status $status):"
  elif [ "$counted" -eq 0 ]; then
    test_failed=$((test_failed + 1))
    echo "fuzz targets: FAILED, no target ran:"
  fi
  printf '%s\n' "$output"
}

# command_stage NAME COMMAND...: a stage that is one command, counted as one
# test; its whole output is shown when it fails.
command_stage() {
  local name=$1 start=$SECONDS output status=0
  shift
  output=$("$@" 2>&1) || status=$?
  if [ "$status" -eq 0 ]; then
    test_passed=$((test_passed + 1))
    echo "$name: passed, $(_stage_time "$start")"
  else
    test_failed=$((test_failed + 1))
    echo "$name: FAILED with status $status, $(_stage_time "$start"):"
    printf '%s\n' "$output"
  fi
}

# test_summary: the closing line; returns 1 when anything failed.
test_summary() {
  local line="$test_passed passed, $test_failed failed"
  [ "$test_skipped" -eq 0 ] || line+=", $test_skipped skipped"
  echo "$line"
  [ "$test_failed" -eq 0 ]
}
