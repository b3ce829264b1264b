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

# Prints the failed tests' blocks of a ctest log made with
# --output-on-failure: each status line other than Passed or Skipped and the
# output under it, up to the next status line or ctest's closing figures.
_failed_test_output() {
  awk '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      showing = ($0 !~ /  Passed +[0-9.]+ sec$/ && $0 !~ /\*\*\*Skipped +[0-9.]+ sec$/)
      if (showing) print
      next
    }
    /^ *Start +[0-9]+: / { next }
    /^[0-9]+% tests passed, / { showing = 0 }
    showing { print }
  ' "$1"
}

# build_and_test NAME DIR CMAKE-ARGUMENT...: configures DIR with Ninja from
# the project in the current folder, builds everything and runs every test.
# The logs stay in DIR: configure.log, build.log, test.log and ctest.xml.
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
# counts them; START is when the stage began (default: now).
run_tests() {
  local name=$1 dir=$2 start=${3:-$SECONDS} total failures skipped
  rm -f "$dir/ctest.xml"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --output-junit ctest.xml \
    >"$dir/test.log" 2>&1
  # ctest's JUnit report gives the counts; without it nothing ran.
  total=$(grep -o -m1 '[[:space:]]tests="[0-9]*"' "$dir/ctest.xml" 2>/dev/null | grep -o '[0-9]*')
  failures=$(grep -o -m1 '[[:space:]]failures="[0-9]*"' "$dir/ctest.xml" 2>/dev/null | grep -o '[0-9]*')
  skipped=$(grep -o -m1 '[[:space:]]skipped="[0-9]*"' "$dir/ctest.xml" 2>/dev/null | grep -o '[0-9]*')
  if [ -z "$total" ] || [ -z "$failures" ] || [ -z "$skipped" ] || [ "$total" -eq 0 ]; then
    test_failed=$((test_failed + 1))
    echo "$name: FAILED, no test ran, $(_stage_time "$start"); $dir/test.log:"
    cat "$dir/test.log"
    return 0
  fi
  local passed=$((total - failures - skipped))
  test_passed=$((test_passed + passed))
  test_failed=$((test_failed + failures))
  test_skipped=$((test_skipped + skipped))
  local line="$name: $passed tests passed, $failures failed"
  [ "$skipped" -eq 0 ] || line+=", $skipped skipped"
  echo "$line, $(_stage_time "$start")"
  if [ "$failures" -gt 0 ]; then
    _failed_test_output "$dir/test.log"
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
