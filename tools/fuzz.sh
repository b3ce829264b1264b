#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each one for
# SECONDS (default 20), all at once under nice, starting from the seed corpus
# in fuzz/corpus/<target>. New inputs go to build-fuzz/corpus/<target>, the
# fuzzer's output to build-fuzz/logs/<target>.log; an input that makes a
# target fail is kept as build-fuzz/crash-<target>-*. Exits non-zero when any
# target failed.
#   bash tools/fuzz.sh          # the short run of the test suite
#   bash tools/fuzz.sh 600      # ten minutes each
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
targets=(header_count records capitalize key_script whole_run decisions_file)
declare -A maxLength=([header_count]=32 [records]=128 [capitalize]=17 [key_script]=4096
  [whole_run]=16384 [decisions_file]=4096)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMENDER_FUZZ=ON -DBUILD_TESTING=OFF -DMENDER_BENCH=OFF >/dev/null
ninja -C build-fuzz "${targets[@]/%/_fuzz}"

mkdir -p build-fuzz/logs
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  # Sanitizer reports end the target at once; stdout and stderr of the runs
  # themselves are closed (close_fd_mask), the fuzzer's own report is not.
  nice -n 10 "build-fuzz/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 \
    -max_len="${maxLength[$t]}" -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crash-$t-" "build-fuzz/corpus/$t" "fuzz/corpus/$t" \
    >"build-fuzz/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/logs/$t.log" | grep -o '[0-9]*$')
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "build-fuzz/logs/$t.log" | grep -o '[0-9]*$')
    units=$(find "build-fuzz/corpus/$t" "fuzz/corpus/$t" -type f | wc -l)
    echo "fuzz $t: ${seconds}s, $runs runs, $speed/s, corpus $units inputs"
  else
    failed=1
    echo "fuzz $t FAILED; the end of build-fuzz/logs/$t.log:"
    tail -n 40 "build-fuzz/logs/$t.log"
  fi
done
exit $failed
