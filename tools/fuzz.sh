#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each one for
# SECONDS (default 20) under nice, at most MENDER_JOBS at once (default:
# every core), starting from the seed corpus in fuzz/corpus/<target>. New
# inputs go to build-fuzz/corpus/<target>, the fuzzer's output to
# build-fuzz/logs/<target>.log; an input that makes a target fail is kept as
# build-fuzz/crash-<target>-*. Prints one line per target ("fuzz TARGET: ..."
# or "fuzz TARGET FAILED; ..." and the fuzzer's report); exits non-zero when
# any target failed or the targets could not be built.
#   bash tools/fuzz.sh          # the short run of the test suite
#   bash tools/fuzz.sh 600      # ten minutes each
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
targets=(header_count records capitalize key_script whole_run decisions_file)
declare -A maxLength=([header_count]=32 [records]=128 [capitalize]=17 [key_script]=4096
  [whole_run]=16384 [decisions_file]=4096)

jobs=${MENDER_JOBS:-$(nproc 2>/dev/null || echo 2)}

mkdir -p build-fuzz
if ! cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMENDER_FUZZ=ON -DBUILD_TESTING=OFF -DMENDER_BENCH=OFF \
  >build-fuzz/configure.log 2>&1; then
  echo "the fuzz targets do not configure; build-fuzz/configure.log:"
  cat build-fuzz/configure.log
  exit 1
fi
if ! ninja -C build-fuzz -j "$jobs" "${targets[@]/%/_fuzz}" >build-fuzz/build.log 2>&1; then
  echo "the fuzz targets do not build; build-fuzz/build.log less its progress lines:"
  grep -v '^\[[0-9]*/[0-9]*\] ' build-fuzz/build.log
  exit 1
fi

mkdir -p build-fuzz/logs
pids=()
statuses=()
# Waits for the run of target number $1 and keeps its exit status.
finish() {
  local status=0
  wait "${pids[$1]}" || status=$?
  statuses[$1]=$status
}
for i in "${!targets[@]}"; do
  [ "$i" -lt "$jobs" ] || finish $((i - jobs))
  t=${targets[$i]}
  mkdir -p "build-fuzz/corpus/$t"
  # Sanitizer reports end the target at once; stdout and stderr of the runs
  # themselves are closed (close_fd_mask), the fuzzer's own report is not.
  nice -n 10 "build-fuzz/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 \
    -max_len="${maxLength[$t]}" -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crash-$t-" "build-fuzz/corpus/$t" "fuzz/corpus/$t" \
    >"build-fuzz/logs/$t.log" 2>&1 &
  pids[$i]=$!
done
for i in "${!targets[@]}"; do
  [ -n "${statuses[$i]:-}" ] || finish "$i"
done
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if [ "${statuses[$i]}" -eq 0 ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/logs/$t.log" | grep -o '[0-9]*$')
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "build-fuzz/logs/$t.log" | grep -o '[0-9]*$')
    units=$(find "build-fuzz/corpus/$t" "fuzz/corpus/$t" -type f | wc -l)
    echo "fuzz $t: ${seconds}s, $runs runs, $speed/s, corpus $units inputs"
  else
    failed=1
    # The whole report but the progress lines ("#1234 NEW ...").
    echo "fuzz $t FAILED; build-fuzz/logs/$t.log less its progress lines:"
    grep -v '^#[0-9]' "build-fuzz/logs/$t.log"
  fi
done
exit $failed
