#!/usr/bin/env bash
# End-to-end run of both programs in a real terminal (a tmux pane) on a
# generated sample database: the warning screen's texts and colours, F1, the
# review page, its highlight and its key bar, a highlight move made while the
# window is too small (dropped), a Ctrl+F10 deletion sent as the terminal's
# escape sequence, an Enter with a name typed and edited (Ctrl+Left, Ctrl+Right, Delete, End,
# Home, Insert, Left, a character beyond ASCII and one code page 437 cannot
# hold, which names itself on row 25), F3 with a text, F4, F9 taking the new
# text back, Esc, and a directory
# typed at the prompt of the location menu; then the result files are
# compared byte for byte with a headless run of the same keys (--keys), and
# the terminal is checked to be as it was. mender-disk is driven with the stand-in keys
# Ctrl+O (F1) and Ctrl+D (Ctrl+F10). A name holding escape sequences must
# show as glyphs and leave the terminal alone.
#
# Usage: e2e_run.sh MEM_EXE DISK_EXE SAMPLEDB_EXE
# Exit 0 on success, 1 on a failure (with a message), 77 when tmux is missing.
set -u -o pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tmux_common.bash
source "$here/tmux_common.bash"

take_programs "$@"
require_tmux
make_scratch

# A name field (record 6 of NAME2.DAT) that tries to clear the screen, turn
# the text red and set the window title.
HOSTILE_NAME=$'\033[31m\033]2;PWN\a'

# make_database DIR: the sample database with the hostile name written in.
make_database() {
  "$SAMPLEDB_EXE" --names 300 --individuals 500 --marriages 200 --seed 7 "$1" >/dev/null ||
    fail "the sample database could not be made"
  printf '%s\0\0\0' "$HOSTILE_NAME" |
    dd of="$1/NAME2.DAT" bs=1 seek=$((5 * 21 + 2)) count=17 conv=notrunc status=none ||
    fail "the hostile name could not be written"
}

# The text of the first list slot (columns 1-20) of screen row ROW.
slot_text() {
  pane_row "$1" | cut -c1-20
}

slot_count_negative() {
  slot_text "$1" | grep -qE -- '-[0-9]+ *$'
}

slot_count_not_negative() {
  slot_text "$1" | grep -qE -- ' [0-9]+ *$'
}

terminal_is_back() {
  [[ "$(pane_value '#{alternate_on}')" == 0 ]]
}

# run_case LABEL EXE F1_KIND CTRLF10_KIND EDIT_KIND: one terminal run and its
# headless twin. F1_KIND is "key" (F1) or "stand-in" (Ctrl+O); CTRLF10_KIND is
# "sequence" (the xterm bytes) or "stand-in" (Ctrl+D); EDIT_KIND is "tmux"
# (tmux's own key names) or "bytes" (rxvt and Linux console sequences).
run_case() {
  local label=$1 exe=$2 f1_kind=$3 ctrl_f10_kind=$4 edit_kind=$5
  local term_dir="$SCRATCH/$label-terminal" headless_dir="$SCRATCH/$label-headless"
  local pristine="$SCRATCH/$label-pristine"
  make_database "$pristine"
  cp -r "$pristine" "$term_dir"
  cp -r "$pristine" "$headless_dir"

  start_tmux 100 30
  # Everything the pane is sent, as sent.
  tmux -S "$TMUX_SOCKET" pipe-pane -o -t "$TMUX_TARGET" "cat >>'$SCRATCH/$label.raw'"
  # The words the run's end prints are split in the command line itself, so
  # that only the output matches them.
  send_line "before=\$(stty -g); '$exe' '$term_dir'; echo \"STATUS\"=\$?; \
[ \"\$(stty -g)\" = \"\$before\" ] && echo TTY\"=same\" || echo TTY\"=changed\""

  # The warning screen: yellow on red, the headlines blinking.
  wait_for_text "Push the F1 key to continue, any other key to abort."
  local row
  row=$(row_of_text "Push the F1 key")
  [[ "$row" == 20 ]] || fail "$label: the F1 line is on row $row, not 20"
  row_starts_in 20 "$FG_YELLOW" "$BG_RED" || fail "$label: the warning is not yellow on red"
  row_starts_in 1 "$FG_YELLOW" "$BG_RED" || fail "$label: the warning screen is not red"
  row_has_sgr 5 "$BLINK" || fail "$label: the headlines do not blink"
  row_has_sgr 20 "$BLINK" && fail "$label: the F1 line blinks"
  [[ "$(pane_row 5)" == "         W A R N I N G ! ! !"* ]] || fail "$label: headline misplaced"

  if [[ "$f1_kind" == key ]]; then send F1; else send C-o; fi

  # The review page: light grey on blue, the first entry highlighted.
  wait_for_text "<Esc> to quit, <Ctrl-F10> to delete the highlighted name," 30
  row_starts_in 1 "$FG_YELLOW" "$BG_RED" || fail "$label: the first entry is not highlighted"
  row_starts_in 2 "$FG_LIGHT_GREY" "$BG_BLUE" || fail "$label: the list is not light grey on blue"
  pane_has_text "↑ ↓ → ←" || fail "$label: the arrows of the help line are not shown as glyphs"

  # The hostile name shows as glyphs; the title and colours stay untouched.
  pane_text | grep -qiF -- "←[31m←]2;PWN•" || fail "$label: the name with escape bytes is not shown"
  [[ "$(pane_value '#{pane_title}')" != *[Pp][Ww][Nn]* ]] || fail "$label: a name set the title"
  pane_styled | grep -qE -- "$(sgr_pattern '31|38;5;1')" && fail "$label: a name turned text red"

  # The key bar on row 25: the key names yellow on blue, the words light
  # grey.
  [[ "$(pane_row 25)" == " F2 Merge same  F3 Find  F4 Sounds alike  F9 Undo  Esc Save & end  Ctrl+C Quit"* ]] ||
    fail "$label: row 25 is not the key bar: $(pane_row 25)"
  row_starts_in 25 "$FG_LIGHT_GREY" "$BG_BLUE" || fail "$label: the key bar is not on blue"
  pane_row_styled 25 | grep -qE -- "$(sgr_pattern "$FG_YELLOW")("$'\033'"\\[[0-9;]*m)*F2" ||
    fail "$label: the key names of the bar are not yellow"
  pane_row_styled 25 | grep -qE -- "$(sgr_pattern "$FG_LIGHT_GREY")("$'\033'"\\[[0-9;]*m)* Merge" ||
    fail "$label: the words of the bar are not light grey"

  # Too small a window: a notice; the Down typed meanwhile is dropped, not
  # acted on unseen once the window is large enough again.
  tmux -S "$TMUX_SOCKET" resize-window -t test -x 60 -y 20
  wait_for_text "at least 80 columns"
  send Down
  sleep 0.5
  tmux -S "$TMUX_SOCKET" resize-window -t test -x 100 -y 30
  wait_for_text "<Esc> to quit, <Ctrl-F10> to delete the highlighted name,"
  sleep 0.5
  row_starts_in 1 "$FG_YELLOW" "$BG_RED" ||
    fail "$label: the Down typed in the small window moved the highlight"
  send Down
  wait_until 10 row_starts_in 2 "$FG_YELLOW" "$BG_RED" ||
    fail "$label: Down did not move the highlight after the resize"
  row_starts_in 1 "$FG_LIGHT_GREY" "$BG_BLUE" || fail "$label: the old highlight stayed"

  # Ctrl+F10 deletes the highlighted name: its count turns negative.
  slot_count_not_negative 2 || fail "$label: row 2 does not start with a positive count"
  if [[ "$ctrl_f10_kind" == sequence ]]; then
    send_bytes 1b 5b 32 31 3b 35 7e
  else
    send C-d
  fi
  wait_until 10 slot_count_negative 2 || fail "$label: Ctrl+F10 did not delete the name"

  # Enter on the next name, then a text typed and edited with the editing
  # keys (as tmux sends them, or as the bytes of other terminals).
  send Down
  wait_until 10 row_starts_in 3 "$FG_YELLOW" "$BG_RED" || fail "$label: Down did not move"
  send Enter
  wait_for_text "Old Name:"
  send_text "ab cd"
  wait_for_text "ab cd"
  if [[ "$edit_kind" == tmux ]]; then
    send C-Left
    send_text "X"
    send C-Right DC End
  else
    send_bytes 1b 4f 64 # rxvt Ctrl+Left
    send_text "X"
    send_bytes 1b 4f 63 # rxvt Ctrl+Right
    send_bytes 1b 5b 33 7e # Delete
    send_bytes 1b 5b 34 7e # End, Linux console, screen and tmux
  fi
  send_text "ë"
  wait_for_text "ë"
  # A character these files cannot hold beeps, names itself on row 25 and
  # is gone from there at the next key.
  send_text "ł"
  wait_for_text "ł cannot be stored in these files"
  [[ "$(pane_row 25)" == "ł cannot be stored in these files"* ]] ||
    fail "$label: the notice is not on row 25: $(pane_row 25)"
  pane_row 14 | grep -qF "ł" && fail "$label: the character was typed"
  if [[ "$edit_kind" == tmux ]]; then
    send Home IC
  else
    send_bytes 1b 5b 31 7e # Home, Linux console, screen and tmux
    send_bytes 1b 5b 32 7e # Insert
  fi
  send_text "Z"
  wait_for_gone "cannot be stored in these files"
  [[ "$(pane_row 25)" == " F2 Merge same"* ]] || fail "$label: the key bar did not come back"
  send Left Enter
  wait_for_gone "Old Name:"

  # F3 finds a name from the prompt on row 25; F9 then takes back the text
  # just typed (tmux's key names, or the bytes rxvt sends for F3 and F9).
  if [[ "$edit_kind" == tmux ]]; then send F3; else send_bytes 1b 5b 31 33 7e; fi
  wait_for_text "Find:"
  send_text "b"
  send Enter
  wait_for_gone "Find:"
  # F4 moves to the next name that sounds alike.
  if [[ "$edit_kind" == tmux ]]; then send F4; else send_bytes 1b 5b 31 34 7e; fi
  if [[ "$edit_kind" == tmux ]]; then send F9; else send_bytes 1b 5b 32 30 7e; fi

  # Esc ends the review; the run ends and the shell is back.
  send Escape
  wait_for_line '^STATUS=[0-9]+$' 60
  wait_for_line '^TTY=(same|changed)$'
  pane_has_line '^STATUS=0$' || fail "$label: the run did not end with status 0"
  pane_has_line '^TTY=same$' || fail "$label: the terminal modes were not restored"
  wait_until 10 terminal_is_back || fail "$label: the terminal stayed on the program's screen"
  [[ "$(pane_value '#{cursor_flag}')" == 1 ]] || fail "$label: the cursor stayed hidden"
  [[ "$(pane_value '#{keypad_cursor_flag}')" == 0 ]] || fail "$label: cursor keys left in application mode"
  [[ "$(pane_value '#{keypad_flag}')" == 0 ]] || fail "$label: the keypad left in application mode"
  [[ "$(pane_value '#{mouse_any_flag}')" == 0 ]] || fail "$label: mouse reporting left on"
  # The status line starts in column 1 and the prompt follows the TTY line.
  local status_row
  status_row=$(row_of_line '^STATUS=0$')
  # (capture-pane drops the blank that ends the prompt "$ ")
  wait_until 10 eval '[[ "$(pane_row $((status_row + 2)))" == "\$" ]]' ||
    fail "$label: no shell prompt on a clean line after the run"
  for leftover in "W A R N I N G" "<Esc> to quit" "Old Name:" "▓"; do
    pane_has_text "$leftover" && fail "$label: \"$leftover\" left on the screen"
  done
  pane_styled | grep -qE -- "$(sgr_pattern '41|44|48;5;1|48;5;4')" &&
    fail "$label: colours left on the screen"
  tmux -S "$TMUX_SOCKET" kill-server
  unset TMUX_SOCKET

  # What the program sent: never the bytes of a name, and the cursor shapes
  # of the name editor (underline to insert, block to overwrite) where the
  # terminal type has cursor styles, given back before the screen is left.
  local raw="$SCRATCH/$label.raw"
  grep -qaF $'\033]2;PWN' "$raw" && fail "$label: the bytes of a name reached the terminal"
  if infocmp -x "$(pane_terminal_type)" 2>/dev/null | grep -q 'Ss='; then
    # The styles sent, in order, and L for leaving the screen: an underline,
    # later a block, and the terminal's own style (a block) just before L.
    local styles
    styles=$(grep -aoE $'\033\\[[0-9] q|\033\\[\\?1049l' "$raw" |
      sed -E $'s/\033\\[([0-9]) q/\\1/; s/\033\\[\\?1049l/L/' | tr '\n' ' ')
    [[ "$styles" =~ 4\ (.*\ )?2\ (.*\ )?2\ L\ $ ]] ||
      fail "$label: cursor styles sent were \"$styles\", not underline, block, given back"
  fi

  # The same keys headless.
  printf '%s\n' 'F1 Down Ctrl+F10 Down Enter' \
    '"ab cd" Ctrl+Left "X" Ctrl+Right Delete End "ë" Home Insert "Z" Left Enter' \
    'F3 "b" Enter F4 F9 Esc' >"$SCRATCH/$label.keys"
  "$exe" --keys "$SCRATCH/$label.keys" "$headless_dir" </dev/null >"$SCRATCH/$label.out" 2>&1 ||
    fail "$label: the headless run failed: $(cat "$SCRATCH/$label.out")"

  local file
  for file in NAME2.DAT INDIV2.DAT MARR2.DAT; do
    cmp "$term_dir/$file" "$headless_dir/$file" ||
      fail "$label: $file of the terminal run differs from the headless run"
  done
  diff <(ls "$term_dir") <(ls "$headless_dir") >/dev/null ||
    fail "$label: the terminal run left other files than the headless run"
  if cmp -s "$term_dir/INDIV2.DAT" "$pristine/INDIV2.DAT" &&
    cmp -s "$term_dir/MARR2.DAT" "$pristine/MARR2.DAT"; then
    fail "$label: the deletion did not reach the individual or marriage file"
  fi
  echo "$label: ok"
}

# typed_case LABEL EXE: no directory on the command line: Esc in the location
# menu, then the directory typed at the prompt with a slip mended by
# Backspace; the run goes on to the review screen and Esc ends it.
typed_case() {
  local label=$1 exe=$2
  # Short relative names, so that the typed text fits on its row.
  local term_name="${label}t" headless_name="${label}h"
  make_database "$SCRATCH/$term_name"
  cp -r "$SCRATCH/$term_name" "$SCRATCH/$headless_name"

  start_tmux 100 30
  send_line "cd '$SCRATCH'; '$exe'; echo \"STATUS\"=\$?"
  wait_for_text "Push the F1 key to continue"
  send F1
  wait_for_text "Where is NAME2.DAT located?"
  send Escape
  wait_for_text "Location of NAME2.DAT:"
  send_text "${term_name}x"
  wait_for_text "Location of NAME2.DAT: ${term_name}x"
  send BSpace
  wait_for_gone "Location of NAME2.DAT: ${term_name}x"
  pane_has_text "Location of NAME2.DAT: ${term_name}" || fail "$label: Backspace removed too much"
  send Enter
  wait_for_text "<Esc> to quit, <Ctrl-F10> to delete the highlighted name," 30
  send Escape
  wait_for_line '^STATUS=[0-9]+$' 60
  pane_has_line '^STATUS=0$' || fail "$label: the run did not end with status 0"
  tmux -S "$TMUX_SOCKET" kill-server
  unset TMUX_SOCKET

  printf '%s\n' "F1 Esc \"${headless_name}x\" Backspace Enter Esc" >"$SCRATCH/$label.keys"
  (cd "$SCRATCH" && "$exe" --keys "$SCRATCH/$label.keys" </dev/null >"$SCRATCH/$label.out" 2>&1) ||
    fail "$label: the headless run failed: $(cat "$SCRATCH/$label.out")"
  local file
  for file in NAME2.DAT INDIV2.DAT MARR2.DAT; do
    cmp "$SCRATCH/$term_name/$file" "$SCRATCH/$headless_name/$file" ||
      fail "$label: $file of the terminal run differs from the headless run"
  done
  echo "$label: ok"
}

run_case mem "$MEM_EXE" key sequence tmux
run_case disk "$DISK_EXE" stand-in stand-in bytes
typed_case typed "$MEM_EXE"
echo "PASS"
