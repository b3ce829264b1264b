#!/usr/bin/env bash
# Leaving and pausing in a real terminal (a tmux pane): SIGTERM, SIGHUP,
# Ctrl+C (SIGINT) and Ctrl+\ (SIGQUIT) on the review screen end the program
# with exit status 1, the database files as they were, no work file left
# behind and the terminal given back; Ctrl+Z gives the shell its terminal,
# and fg brings the screen back drawn whole and the run goes on. A file size
# limit reached while the changes are applied ends the run with its report,
# the terminal given back.
#
# Usage: e2e_signals.sh MEM_EXE DISK_EXE SAMPLEDB_EXE
# Exit 0 on success, 1 on a failure (with a message), 77 when tmux is missing.
set -u -o pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tmux_common.bash
source "$here/tmux_common.bash"

take_programs "$@"
require_tmux
make_scratch

REVIEW_HELP="<Esc> to quit, <Ctrl-F10> to delete the highlighted name,"
WARNING_LINE="Push the F1 key to continue, any other key to abort."

"$SAMPLEDB_EXE" --names 300 --individuals 500 --marriages 200 --seed 11 "$SCRATCH/pristine" \
  >/dev/null || fail "the sample database could not be made"

# The program's process: the one child of the pane's shell.
program_pid() {
  pgrep -P "$(pane_value '#{pane_pid}')" | head -n 1
}

program_gone() {
  [[ -z "$(program_pid)" ]]
}

prompt_is_last_line() {
  [[ "$(pane_text | sed '/^$/d' | tail -n 1)" == '$' ]]
}

# start_program EXE DIR: saves the terminal modes, then starts EXE on DIR.
start_program() {
  send_line "stty -g >'$SCRATCH/modes.before'"
  send_line "clear; '$1' '$2'"
}

# check_back_in_shell LABEL STATUS: the program is gone with exit status
# STATUS and the terminal is as it was before it started.
check_back_in_shell() {
  local label=$1 status=$2
  wait_until 20 program_gone || fail "$label: the program did not end"
  wait_until 10 prompt_is_last_line || fail "$label: no shell prompt after the program"
  send_line "echo \"STATUS\"=\$?; stty -g >'$SCRATCH/modes.after'"
  wait_for_line '^STATUS=[0-9]+$'
  pane_has_line "^STATUS=$status\$" || fail "$label: exit status is not $status"
  wait_until 10 test -s "$SCRATCH/modes.after" || fail "$label: the modes were not saved"
  cmp -s "$SCRATCH/modes.before" "$SCRATCH/modes.after" ||
    fail "$label: the terminal modes were not restored"
  rm -f "$SCRATCH/modes.after"
  [[ "$(pane_value '#{alternate_on}')" == 0 ]] || fail "$label: left on the program's screen"
  [[ "$(pane_value '#{cursor_flag}')" == 1 ]] || fail "$label: the cursor stayed hidden"
  [[ "$(pane_value '#{keypad_cursor_flag}')" == 0 ]] || fail "$label: cursor keys left in application mode"
  pane_has_text "$REVIEW_HELP" && fail "$label: the review screen was left on the terminal"
  pane_styled | grep -qE -- "$(sgr_pattern '41|44|48;5;1|48;5;4')" &&
    fail "$label: colours left on the screen"
  return 0
}

# stop_case LABEL EXE HOW: a run stopped on the review screen by HOW
# ("kill SIGNAL" or "key TMUXKEY").
stop_case() {
  local label=$1 exe=$2 how=$3
  local dir="$SCRATCH/$label"
  cp -r "$SCRATCH/pristine" "$dir"
  start_tmux 100 30
  start_program "$exe" "$dir"
  wait_for_text "$WARNING_LINE"
  send F1
  wait_for_text "$REVIEW_HELP" 30
  case "$how" in
    kill\ *) kill -s "${how#kill }" "$(program_pid)" || fail "$label: no program to signal" ;;
    key\ *) send "${how#key }" ;;
  esac
  check_back_in_shell "$label" 1
  local file
  for file in NAME2.DAT INDIV2.DAT MARR2.DAT; do
    cmp -s "$dir/$file" "$SCRATCH/pristine/$file" || fail "$label: $file was changed"
  done
  # Stopped before any change: the work files the run made are gone.
  for file in CHANGES.LST NAME2.NEW NAME2.XXX NAME2.XXY NAME2.DXX; do
    [[ -e "$dir/$file" ]] && fail "$label: $file was left behind"
  done
  tmux -S "$TMUX_SOCKET" kill-server
  unset TMUX_SOCKET
  echo "$label: ok"
}

# pause_case LABEL EXE: Ctrl+Z on the warning screen, fg, then F1 and Esc on
# the review screen finish the run.
pause_case() {
  local label=$1 exe=$2
  local dir="$SCRATCH/$label"
  cp -r "$SCRATCH/pristine" "$dir"
  start_tmux 100 30
  start_program "$exe" "$dir"
  wait_for_text "$WARNING_LINE"
  send C-z
  wait_for_text "Stopped"
  [[ "$(pane_value '#{alternate_on}')" == 0 ]] || fail "$label: the stopped program kept the screen"
  [[ "$(pane_value '#{cursor_flag}')" == 1 ]] || fail "$label: the cursor stayed hidden while stopped"
  pane_has_text "$WARNING_LINE" && fail "$label: the warning stayed on the shell's screen"
  wait_until 10 prompt_is_last_line || fail "$label: no prompt after Ctrl+Z"
  send_line "fg"
  wait_for_text "$WARNING_LINE"
  wait_until 10 row_starts_in 1 "$FG_YELLOW" "$BG_RED" || fail "$label: the screen was not redrawn"
  [[ "$(pane_row 5)" == "         W A R N I N G ! ! !"* ]] || fail "$label: the headlines were not redrawn"
  send F1
  wait_for_text "$REVIEW_HELP" 30
  send Escape
  check_back_in_shell "$label" 0
  cmp -s "$dir/NAME2.DAT" "$SCRATCH/pristine/NAME2.DAT" && fail "$label: the run did not finish"
  tmux -S "$TMUX_SOCKET" kill-server
  unset TMUX_SOCKET
  echo "$label: ok"
}

# limit_case LABEL EXE: under a file size limit (ulimit -f) below the size of
# INDIV2.DAT, deletions on the review screen make the change application
# write past the limit: "Disk full" on the screen, not death by SIGXFSZ; a
# key then gives the terminal back with exit status 1 and the data files are
# as they were.
limit_case() {
  local label=$1 exe=$2
  local dir="$SCRATCH/$label"
  cp -r "$SCRATCH/pristine" "$dir"
  start_tmux 100 30
  send_line "stty -g >'$SCRATCH/modes.before'"
  send_line "clear; bash -c 'ulimit -f 20; exec \"\$0\" \"\$1\"' '$exe' '$dir'"
  wait_for_text "$WARNING_LINE"
  send F1
  wait_for_text "$REVIEW_HELP" 30
  local i
  for i in 1 2 3 4 5; do
    send C-d
    send Down
  done
  send Escape
  wait_for_text "Hit any key to return to system" 30
  pane_has_text "Disk full" || fail "$label: the report does not say Disk full"
  send Space
  check_back_in_shell "$label" 1
  local file
  for file in NAME2.DAT INDIV2.DAT MARR2.DAT; do
    cmp -s "$dir/$file" "$SCRATCH/pristine/$file" || fail "$label: $file was changed"
  done
  tmux -S "$TMUX_SOCKET" kill-server
  unset TMUX_SOCKET
  echo "$label: ok"
}

stop_case mem-term "$MEM_EXE" "kill TERM"
stop_case disk-hup "$DISK_EXE" "kill HUP"
stop_case mem-int "$MEM_EXE" "key C-c"
stop_case disk-quit "$DISK_EXE" 'key C-\'
pause_case mem-pause "$MEM_EXE"
limit_case mem-limit "$MEM_EXE"
limit_case disk-limit "$DISK_EXE"
echo "PASS"
