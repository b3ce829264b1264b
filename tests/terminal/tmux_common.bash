# Helpers for the end-to-end tests that drive the programs inside tmux:
# a private tmux server with a plain shell in one pane, keys sent to it, and
# polling of the pane's text and colours (capture-pane, with escape sequences)
# until an expected state shows or a time limit passes.
#
# Sourced by the tests/terminal/*.sh scripts; not a test of its own.

# Ends the test with a message and the pane's text.
fail() {
  echo "FAIL: $*" >&2
  if [[ -n "${TMUX_SOCKET:-}" ]]; then
    echo "--- pane ---" >&2
    tmux -S "$TMUX_SOCKET" capture-pane -p -t "$TMUX_TARGET" >&2 2>/dev/null
    echo "------------" >&2
  fi
  exit 1
}

# Skips (exit 77) when tmux is missing.
# Sets MEM_EXE, DISK_EXE and SAMPLEDB_EXE from a script's three arguments.
take_programs() {
  if (($# != 3)); then
    echo "usage: $0 MEM_EXE DISK_EXE SAMPLEDB_EXE" >&2
    exit 1
  fi
  MEM_EXE=$(realpath "$1")
  DISK_EXE=$(realpath "$2")
  SAMPLEDB_EXE=$(realpath "$3")
}

require_tmux() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed" >&2
    exit 77
  fi
}

# A scratch folder removed at the end, with the tmux server stopped.
make_scratch() {
  SCRATCH=$(mktemp -d) || fail "mktemp -d failed"
  trap cleanup EXIT
}

cleanup() {
  if [[ -n "${TMUX_SOCKET:-}" ]]; then
    tmux -S "$TMUX_SOCKET" kill-server >/dev/null 2>&1
  fi
  if [[ -n "${SCRATCH:-}" ]]; then
    rm -rf "$SCRATCH"
  fi
}

# The richest terminal type tmux offers that this machine knows.
pane_terminal_type() {
  local name
  for name in tmux-256color screen-256color screen; do
    if infocmp "$name" >/dev/null 2>&1; then
      echo "$name"
      return
    fi
  done
  echo screen
}

# A UTF-8 locale this machine has.
utf8_locale() {
  local name
  name=$(locale -a 2>/dev/null | grep -i -m1 -E '^(C|en_US)\.utf-?8$')
  echo "${name:-C.UTF-8}"
}

# start_tmux WIDTH HEIGHT: a private server (no user configuration, no status
# line) with a bash pane of WIDTH x HEIGHT in a UTF-8 locale, prompt "$ ".
start_tmux() {
  local width=$1 height=$2
  TMUX_SOCKET="$SCRATCH/tmux.sock"
  TMUX_TARGET="test:0.0"
  cat >"$SCRATCH/tmux.conf" <<EOF
set -g default-terminal "$(pane_terminal_type)"
set -g status off
set -g history-limit 0
EOF
  unset TMUX
  tmux -S "$TMUX_SOCKET" -f "$SCRATCH/tmux.conf" new-session -d -s test -x "$width" -y "$height" \
    "env -i TERM=\"\$TERM\" PATH='$PATH' HOME='$SCRATCH' HISTFILE= LC_ALL='$(utf8_locale)' \
ASAN_OPTIONS='${ASAN_OPTIONS:-}' UBSAN_OPTIONS='${UBSAN_OPTIONS:-}' PS1='$ ' bash --norc --noprofile" ||
    fail "tmux did not start"
  wait_for_text '$' 10
}

# The pane as plain text, one line per row.
pane_text() {
  tmux -S "$TMUX_SOCKET" capture-pane -p -t "$TMUX_TARGET"
}

# Row ROW (1-based) of the pane as plain text.
pane_row() {
  pane_text | sed -n "${1}p"
}

# Row ROW (1-based) with its escape sequences; each capture starts from the
# default attributes, so the row opens with all the attributes of its first
# cell.
pane_row_styled() {
  local row=$(($1 - 1))
  tmux -S "$TMUX_SOCKET" capture-pane -p -e -t "$TMUX_TARGET" -S "$row" -E "$row"
}

# The whole pane with its escape sequences.
pane_styled() {
  tmux -S "$TMUX_SOCKET" capture-pane -p -e -t "$TMUX_TARGET"
}

# A tmux format value of the pane (#{cursor_flag}, #{alternate_on}, ...).
pane_value() {
  tmux -S "$TMUX_SOCKET" display-message -p -t "$TMUX_TARGET" "$1"
}

# send KEY...: tmux key names (F1, Down, Enter, Escape, C-o, ...).
send() {
  tmux -S "$TMUX_SOCKET" send-keys -t "$TMUX_TARGET" "$@"
}

# send_text TEXT: the characters of TEXT, as typed.
send_text() {
  tmux -S "$TMUX_SOCKET" send-keys -t "$TMUX_TARGET" -l -- "$1"
}

# send_bytes HEX...: exactly these bytes, as a terminal would send them.
send_bytes() {
  tmux -S "$TMUX_SOCKET" send-keys -t "$TMUX_TARGET" -H "$@"
}

# send_line TEXT: types a shell command and Enter.
send_line() {
  send_text "$1"
  send Enter
}

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds; false after
# SECONDS.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  while ! "$@"; do
    if ((SECONDS >= deadline)); then
      return 1
    fi
    sleep 0.05
  done
  return 0
}

pane_has_text() {
  pane_text | grep -qF -- "$1"
}

pane_lacks_text() {
  ! pane_has_text "$1"
}

# wait_for_text TEXT [SECONDS]: fails the test when TEXT does not show.
wait_for_text() {
  wait_until "${2:-10}" pane_has_text "$1" || fail "\"$1\" did not show"
}

# wait_for_gone TEXT [SECONDS]: fails the test when TEXT stays.
wait_for_gone() {
  wait_until "${2:-10}" pane_lacks_text "$1" || fail "\"$1\" did not go away"
}

# An extended regular expression for an SGR sequence that holds one of the
# given parameter forms (e.g. "93|38;5;11").
sgr_pattern() {
  printf '\033\\[([0-9;]*;)?(%s)(;[0-9;]*)?m' "$1"
}

# The SGR sequences that open a styled row, before its first character.
leading_sgr() {
  sed -E $'s/^((\033\\[[0-9;]*m)*).*/\\1/'
}

# row_starts_in ROW FG BG: true when the first cell of ROW is shown in the
# colours FG and BG (SGR parameter forms such as "93|38;5;11").
row_starts_in() {
  local start
  start=$(pane_row_styled "$1" | leading_sgr)
  grep -qE -- "$(sgr_pattern "$2")" <<<"$start" && grep -qE -- "$(sgr_pattern "$3")" <<<"$start"
}

# row_has_sgr ROW FORMS: true when ROW holds an SGR sequence with one of FORMS.
row_has_sgr() {
  pane_row_styled "$1" | grep -qE -- "$(sgr_pattern "$2")"
}

# The row number (1-based) of the first row holding TEXT, or nothing.
row_of_text() {
  pane_text | grep -nF -m1 -- "$1" | cut -d: -f1
}

pane_has_line() {
  pane_text | grep -qE -- "$1"
}

# The row number (1-based) of the first row matching the extended regular
# expression PATTERN, or nothing.
row_of_line() {
  pane_text | grep -nE -m1 -- "$1" | cut -d: -f1
}

# wait_for_line PATTERN [SECONDS]: fails the test when no row matches.
wait_for_line() {
  wait_until "${2:-10}" pane_has_line "$1" || fail "no row matching \"$1\" showed"
}

# SGR forms of the DOS colours on a 16-colour terminal (and tmux's own
# rendering of them).
FG_YELLOW='93|38;5;11'
FG_LIGHT_GREY='37|38;5;7'
BG_RED='41|48;5;1'
BG_BLUE='44|48;5;4'
BLINK='5'
