#!/usr/bin/env bash
# Tests of tools/demo.sh in a copy of it whose build steps and programs are
# stand-ins that note their calls: without a terminal on stdin or stdout it
# says so in one line, ends with status 1 and builds and leaves nothing; in
# a terminal (a pseudo-terminal of script(1)) it starts mender-mem on a
# fresh sample database and then removes it, also when mender-mem fails,
# unless --keep asks to keep it.
set -euo pipefail
demo="$(cd "$(dirname "$0")/../.." && pwd)/tools/demo.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL $1"
  shift
  printf '%s\n' "$@"
  failures=$((failures + 1))
}

# The copy: tools/demo.sh, stand-ins for install-deps.sh, cmake, ninja and
# the two programs it runs. Each notes its call in $DEMO_CALLS.
tree=$scratch/tree
mkdir -p "$tree/tools" "$tree/build" "$scratch/bin"
cp "$demo" "$tree/tools/demo.sh"
note() {
  printf '#!/usr/bin/env bash\necho "%s $*" >>"$DEMO_CALLS"\n%s\n' "$1" "$2" >"$3"
  chmod +x "$3"
}
note install-deps '' "$tree/tools/install-deps.sh"
note cmake '' "$scratch/bin/cmake"
note ninja '' "$scratch/bin/ninja"
# The sample database maker writes a NAME2.DAT into the folder it is given
# (its last argument); mender-mem notes whether the folder holds it, then
# ends with $DEMO_STATUS.
note sampledb 'for last in "$@"; do :; done; echo names >"$last/NAME2.DAT"' \
  "$tree/build/mender-sampledb"
note mender-mem '[ -f "$1/NAME2.DAT" ] && echo "database there" >>"$DEMO_CALLS"; exit "${DEMO_STATUS:-0}"' \
  "$tree/build/mender-mem"

# demo HOW [ARGUMENT...]: runs the copy with a fresh TMPDIR, HOW being
# "none" (stdin and stdout not terminals), "stdin" or "stdout" (only that
# one a terminal) or "both"; sets `status`, `out` (stdout and stderr, as one
# text) and `calls`.
demo() {
  local how=$1
  shift
  rm -rf "$scratch/tmp" "$scratch/calls" "$scratch/out"
  mkdir -p "$scratch/tmp"
  : >"$scratch/calls"
  local command out_q
  command=$(printf '%q ' bash "$tree/tools/demo.sh" "$@")
  out_q=$(printf '%q' "$scratch/out")
  status=0
  case $how in
    none) bash "$tree/tools/demo.sh" "$@" </dev/null >"$scratch/out" 2>&1 || status=$? ;;
    stdin) script -qec "$command >$out_q 2>&1" /dev/null </dev/null >/dev/null || status=$? ;;
    stdout) script -qec "$command </dev/null" "$scratch/out" </dev/null >/dev/null || status=$? ;;
    both) script -qec "$command" "$scratch/out" </dev/null >/dev/null || status=$? ;;
  esac
  # script(1) logs a line of its own at the start and the end.
  out=$(tr -d '\r' <"$scratch/out" | grep -v '^Script \(started\|done\) on ' || true)
  calls=$(cat "$scratch/calls")
}

# The temporary folder is as empty as before the run.
leftNothing() {
  [ -z "$(ls -A "$scratch/tmp")" ] || fail "$1: left behind:" "$(ls -A "$scratch/tmp")"
}

export PATH="$scratch/bin:$PATH" TMPDIR="$scratch/tmp" DEMO_CALLS="$scratch/calls"

for how in none stdin stdout; do
  demo "$how"
  [ "$status" -eq 1 ] || fail "no terminal ($how): status $status, not 1" "$out"
  [ "$(wc -l <<<"$out")" -eq 1 ] || fail "no terminal ($how): not one line:" "$out"
  for words in "needs a terminal" "bash tools/demo.sh" "80x25"; do
    grep -qF "$words" <<<"$out" || fail "no terminal ($how): \"$words\" not said:" "$out"
  done
  [ -z "$calls" ] || fail "no terminal ($how): built or ran:" "$calls"
  leftNothing "no terminal ($how)"
done

demo both
[ "$status" -eq 0 ] || fail "terminal: status $status, not 0" "$out"
grep -q '^mender-mem .*/mender-demo-' <<<"$calls" || fail "terminal: mender-mem not started:" "$calls"
grep -qx "database there" <<<"$calls" || fail "terminal: no sample database made first:" "$calls"
leftNothing "terminal"

DEMO_STATUS=1 demo both
[ "$status" -eq 1 ] || fail "mender-mem failing: status $status, not 1" "$out"
leftNothing "mender-mem failing"

demo both --keep
[ "$status" -eq 0 ] || fail "--keep: status $status, not 0" "$out"
kept=$(sed -n 's/^the sample database is kept in //p' <<<"$out")
if [ -z "$kept" ] || ! [ -f "$kept/NAME2.DAT" ]; then
  fail "--keep: the folder is not named or not there:" "$out"
fi
case $kept in "$scratch/tmp/mender-demo-"*) ;; *) fail "--keep: kept outside TMPDIR: $kept" ;; esac

# A build in the checkout (tools/test.sh, another demo) holds its lock: the
# demo says it waits, and builds only once the lock is let go.
(
  flock 9
  touch "$scratch/held"
  sleep 1
  echo "released" >>"$DEMO_CALLS"
) 9>"$tree/build/test-sh.lock" &
holder=$!
while ! [ -e "$scratch/held" ]; do sleep 0.05; done
demo both
wait "$holder"
[ "$status" -eq 0 ] || fail "lock held: status $status, not 0" "$out"
grep -q "waiting for tools/test.sh" <<<"$out" || fail "lock held: no word of the wait:" "$out"
order=$(grep -E '^(released|ninja)' <<<"$calls" | cut -d' ' -f1 | tr '\n' ' ')
[ "$order" = "released ninja " ] || fail "lock held: built before the lock was let go:" "$calls"
leftNothing "lock held"
rm -f "$scratch/held"

demo none --frobnicate
[ "$status" -eq 2 ] || fail "unknown option: status $status, not 2" "$out"
grep -q 'usage: bash tools/demo.sh \[--keep\]' <<<"$out" || fail "unknown option: no usage:" "$out"
[ -z "$calls" ] || fail "unknown option: built or ran:" "$calls"

exit $((failures > 0))
