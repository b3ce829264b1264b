#!/usr/bin/env bash
# End-to-end run of the Windows programs in a real console: each program
# under Wine in an 80x25 tmux pane, keys sent one by one (F1, moves,
# Ctrl+F10, Enter with a name typed that merges, F9, Esc), and the pane
# compared at every key with the screen the program's screen log holds for
# that key. The run's own screen log must be the one a headless run of the
# same keys writes, and its files those of the Linux program. Then the
# console tests of the Windows test program run in the pane, where they have
# a console.
#
# Usage: console_run.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
# Exit 0 on success, 1 on a failure (with a message), 77 when tmux or Wine
# is missing.
set -u -o pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../terminal/tmux_common.bash
source "$here/../terminal/tmux_common.bash"

if (($# != 2)); then
  echo "usage: $0 WINDOWS_BUILD_DIR LINUX_BUILD_DIR" >&2
  exit 1
fi
windows=$(realpath "$1")
linux=$(realpath "$2")
require_tmux
if ! command -v wine >/dev/null 2>&1; then
  echo "SKIP: wine is not installed" >&2
  exit 77
fi
export WINEPREFIX=${WINEPREFIX:-$windows/wineprefix}
export WINEDEBUG=-all
make_scratch

# The keys, as tmux names them and as a key script names them; typed
# characters go one by one.
tmux_keys=(F1 Down Right PageDown Ctrl+F10 End Enter s m i t h Enter Home Down Enter s m i t h
  Enter F9 Escape)
script_keys='F1 Down Right PageDown Ctrl+F10 End Enter "smith" Enter Home Down Enter "smith" Enter F9 Esc'

# send_key KEY: one key of tmux_keys. Wine's console in a terminal reads
# Home and End only in their xterm forms, which tmux does not send for
# them: those go as bytes.
send_key() {
  case $1 in
    Ctrl+F10) send C-F10 ;;
    End) send_bytes 1b 5b 46 ;;
    Home) send_bytes 1b 5b 48 ;;
    ?) send_text "$1" ;;
    *) send "$1" ;;
  esac
}

# The text rows of snapshot N (1-based: the screen as key N was taken; the
# last is the screen the run ended with) of screen log LOG, trailing blanks
# cut as the pane shows them.
snapshot_rows() {
  awk -v want="$2" '
    /^@(key|end)/ { n++; row = 0; next }
    n == want && row < 25 { row++; sub(/ +$/, ""); print }
  ' "$1"
}

pane_rows() {
  pane_text | head -25 | sed -E 's/ +$//'
}

pane_shows() {
  [[ "$(pane_rows)" == "$(cat "$1")" ]]
}

# wait_for_snapshot LOG N: the pane must come to show snapshot N (blinking
# cells show in turns, so the pane is looked at until it matches).
wait_for_snapshot() {
  snapshot_rows "$1" "$2" >"$SCRATCH/expected"
  if ! wait_until 20 pane_shows "$SCRATCH/expected"; then
    diff <(pane_rows) "$SCRATCH/expected" >&2
    fail "the pane did not show the screen of key $2"
  fi
}

windows_path() {
  # A start that Wine ends at once (now and then, on a loaded machine) is
  # tried again, twice at the most.
  local tries path
  for tries in 1 2 3; do
    path=$(wine winepath -w "$1" 2>/dev/null | tr -d '\r') || true
    if [[ -n $path ]]; then
      printf '%s' "$path"
      return 0
    fi
  done
  echo "console_run: winepath gave no Windows form of $1" >&2
  return 1
}

run_program() {
  local program=$1
  local case_dir=$SCRATCH/$program
  mkdir -p "$case_dir"/{console,headless,linux}
  "$linux/mender-sampledb" --names 300 --individuals 500 --marriages 200 --seed 7 \
    "$case_dir/pristine" >/dev/null || fail "the sample database could not be made"
  local where
  for where in console headless linux; do cp -r "$case_dir/pristine" "$case_dir/$where/DATA"; done
  printf '%s\n' "$script_keys" >"$case_dir/keys.txt"
  cp "$case_dir/keys.txt" "$case_dir/headless/"
  cp "$case_dir/keys.txt" "$case_dir/linux/"
  (cd "$case_dir/linux" && MENDER_DRIVE_D=$PWD "$linux/$program" --keys keys.txt \
    --screen-log log.txt 'D:\DATA' >out </dev/null) || fail "$program: the Linux run failed"
  (cd "$case_dir/headless" && MENDER_DRIVE_D=$(windows_path "$PWD") wine "$windows/$program.exe" \
    --keys keys.txt --screen-log log.txt 'D:\DATA' >out </dev/null) ||
    fail "$program: the headless Windows run failed"

  start_tmux 80 25
  send_line "cd '$case_dir/console' && export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all \
MENDER_DRIVE_D='$(windows_path "$case_dir/console")' && clear && wine '$windows/$program.exe' \
--screen-log log.txt 'D:\\DATA'; echo \"STATUS\"=\$?"
  local log=$case_dir/headless/log.txt n=1 key
  for key in "${tmux_keys[@]}"; do
    wait_for_snapshot "$log" "$n"
    send_key "$key"
    n=$((n + 1))
  done
  wait_for_line '^STATUS=[0-9]+' 60
  [[ "$(pane_text | grep -oE '^STATUS=[0-9]+')" == STATUS=0 ]] || fail "$program: the console run failed"
  # The summary shows in the user's own screen, given back; a line longer
  # than the pane is wide goes on in the next row.
  local line shown
  shown=$(pane_text | tr -d '\n')
  while IFS= read -r line; do
    [[ $shown == *"$line"* ]] || fail "$program: the summary line \"$line\" did not show"
  done <"$case_dir/linux/out"
  tmux -S "$TMUX_SOCKET" kill-server
  TMUX_SOCKET=

  cmp -s "$case_dir/console/log.txt" "$log" ||
    fail "$program: the console run's screen log is not the headless run's"
  local file
  for file in NAME2.DAT INDIV2.DAT MARR2.DAT; do
    cmp -s "$case_dir/console/DATA/$file" "$case_dir/linux/DATA/$file" ||
      fail "$program: $file is not the Linux run's"
  done
  cmp -s "$case_dir/console/DATA/NAME2.DAT" "$case_dir/pristine/NAME2.DAT" &&
    fail "$program: NAME2.DAT was not replaced"
  echo "$program: $((n - 1)) keys, every screen as its screen log says, files as on Linux"
}

run_program mender-mem
run_program mender-disk

# Ctrl+C in the review: the run stops as on SIGINT, with status 1 and the
# files as they were.
stop_dir=$SCRATCH/stop
"$linux/mender-sampledb" --names 300 --seed 9 "$stop_dir/pristine" >/dev/null
cp -r "$stop_dir/pristine" "$stop_dir/DATA"
start_tmux 80 25
send_line "cd '$stop_dir' && export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all \
MENDER_DRIVE_D='$(windows_path "$stop_dir")' && clear && wine '$windows/mender-mem.exe' 'D:\\DATA'; \
echo \"STATUS\"=\$?"
wait_for_text "Push the F1 key to continue" 20
send F1
wait_for_text "<Esc> to quit, <Ctrl-F10> to delete the highlighted name," 20
send C-F10
send C-c
wait_for_line '^STATUS=[0-9]+' 30
[[ "$(pane_text | grep -oE '^STATUS=[0-9]+')" == STATUS=1 ]] || fail "Ctrl+C did not stop the run"
for file in NAME2.DAT INDIV2.DAT MARR2.DAT; do
  cmp -s "$stop_dir/DATA/$file" "$stop_dir/pristine/$file" || fail "Ctrl+C: $file changed"
done
[[ "$(ls "$stop_dir/DATA")" == "$(ls "$stop_dir/pristine")" ]] || fail "Ctrl+C: files left behind"
tmux -S "$TMUX_SOCKET" kill-server
TMUX_SOCKET=
echo "Ctrl+C: the run stopped with status 1, the files as they were"

# A console smaller than 80x25 shows the notice and drops the keys typed;
# Ctrl+C still stops the run. (Wine's console in a terminal never learns of
# a later resize, so a window made larger is not tried here.)
cp -r "$stop_dir/pristine/." "$stop_dir/DATA/"
start_tmux 70 20
send_line "cd '$stop_dir' && export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all \
MENDER_DRIVE_D='$(windows_path "$stop_dir")' && clear && wine '$windows/mender-disk.exe' \
--screen-log small.log 'D:\\DATA'; \
echo \"STATUS\"=\$?"
wait_for_text "Please make this window larger:" 20
wait_for_text "(now 70 x 20)"
send F1
sleep 1
send C-c
wait_for_line '^STATUS=[0-9]+' 30
[[ "$(pane_text | grep -oE '^STATUS=[0-9]+')" == STATUS=1 ]] || fail "Ctrl+C did not stop the run"
[[ "$(ls "$stop_dir/DATA")" == "$(ls "$stop_dir/pristine")" ]] || fail "too small: files left behind"
# The run ended where it began: no key was taken, and the warning stood.
grep -q '^@key' "$stop_dir/small.log" && fail "a key typed in too small a window was taken"
snapshot_rows "$stop_dir/small.log" 1 | grep -qF "Push the F1 key to continue" ||
  fail "too small: the run did not end on the warning screen"
tmux -S "$TMUX_SOCKET" kill-server
TMUX_SOCKET=
echo "too small: the notice showed, the key was dropped, Ctrl+C stopped the run"

# The console tests, in a console of 80x25 whose output is the console.
start_tmux 80 25
results=$SCRATCH/unit.xml
send_line "export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all && wine '$windows/mender_tests.exe' \
--gtest_filter='ConsoleTerminal.*:ConsoleStops.*' --gtest_output='xml:$(windows_path "$results")' \
; status=\$?; clear; echo \"UNIT\"=\$status"
wait_for_line '^UNIT=[0-9]+' 120
if [[ "$(pane_text | grep -oE '^UNIT=[0-9]+')" != UNIT=0 ]] || grep -q 'result="skipped"' "$results" ||
  ! grep -q '<testsuites tests="4" failures="0"' "$results"; then
  cat "$results" >&2
  fail "the console tests did not all pass in a console"
fi
echo "console tests: 4 passed in a console"
