#!/usr/bin/env bash
# Runs the Linux and the Windows programs (the latter through Wine) on the
# same generated databases with the same key scripts, and compares all they
# leave: NAME2.DAT, INDIV2.DAT and MARR2.DAT byte for byte, the screen log,
# the exit status, the summary on stdout and the report on stderr (with the
# folder's own path put aside), and the output of --list and --check.
# Both name the database "D:\DATA", drive D standing for a folder of the
# case (MENDER_DRIVE_D), so that their screens show the same path.
#
# Usage: compare-windows.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
# WINEPREFIX defaults to a prefix in the Windows build folder; with
# MENDER_COMPARE_KEEP set, the folders of the cases that differ are kept there.
# Exit 0 when everything is the same, 1 with the differences otherwise.
set -Eeuo pipefail
# A command that ends the script says so: under -e it would end it silently.
trap 'echo "compare-windows: line $LINENO: \"$BASH_COMMAND\" ended with status $?" >&2' ERR

if (($# != 2)); then
  echo "usage: $0 LINUX_BUILD_DIR WINDOWS_BUILD_DIR" >&2
  exit 2
fi
linux=$(realpath "$1")
windows=$(realpath "$2")
export WINEPREFIX=${WINEPREFIX:-$windows/wineprefix}
export WINEDEBUG=-all
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The databases: sampledb options (sizes from empty to the largest the format
# holds, a search tree, deleted records and references out of range), and
# damaged forms made from one of them.
databases=(
  "empty|--names 0 --individuals 0 --marriages 0"
  "one|--names 1 --individuals 3 --marriages 1 --seed 11"
  "small|--names 300 --individuals 500 --marriages 200 --seed 7"
  "tree|--names 2000 --seed 23 --search-tree"
  "damaged-refs|--names 800 --seed 5 --deleted-percent 20 --out-of-range-percent 10"
  "largest|--names 32767 --individuals 32767 --marriages 20000 --seed 3"
)

# The key scripts, with the options before them where a case has any:
# deletions, renames and merges, F2, F3, F4, F9 taking decisions back,
# --merge-duplicates, a backup, a dry run, a report of the decisions and a decisions file taken
# (decisions.csv: the report of the "merge" script on the database), and
# ways to fail (a key script that ends, a refusal at the warning).
scripts=(
  "abort|Esc"
  "quit|F1 Esc"
  "delete|F1 Ctrl+F10 Down Ctrl+F10 Esc"
  "rename|F1 Down Down Enter \"smith\" Enter Esc"
  "merge|F1 Down Ctrl+F10 End Down Down Down Down Down Enter \"smith\" Enter Esc"
  "groups|F1 Down F2 Down Down Down Enter \"smith\" Enter F9 F9 Up Up Up F2 Esc"
  "find|F1 Down F3 \"b\" Enter Enter \"Jones\" Enter PageDown PageUp Home End Esc"
  "take-back|F1 Down Down Ctrl+F10 Down Down Enter \"smith\" Enter Home Enter \"BROWNE\" Enter F9 F9 Esc"
  "edit|F1 Down Enter \"ab cd\" Ctrl+Left \"X\" Ctrl+Right Delete End Home Insert \"Z\" Left Backspace Enter Esc"
  "sounds|F1 Down F4 F4 Enter \"smith\" Enter F4 Esc"
  "duplicates|--merge-duplicates|F1 Esc"
  "backup|--backup SAVED|F1 Down Ctrl+F10 Esc"
  "dry-run|--dry-run --report report.csv|F1 Down Ctrl+F10 Down Down Enter \"smith\" Enter Esc"
  "report|--report report.csv|F1 Down Ctrl+F10 Down Down Enter \"smith\" Enter Esc"
  "decisions|--decisions decisions.csv --report report.tsv|F1 Down Ctrl+F10 Esc"
  "script-ends|F1 Down Ctrl+F10"
  "location|F1 Esc \"D:\\DATA\" Enter Esc"
)

failures=0
differ() {
  echo "DIFFERENT: $*" >&2
  failures=$((failures + 1))
}

# The Windows form of a Linux path, as Wine maps it. A start of winepath that
# Wine ends at once (as it ends a program's start now and then, see run) is
# tried again, twice at the most.
windows_path() {
  local tries path
  for tries in 1 2 3; do
    if path=$(wine winepath -w "$1" 2>/dev/null | tr -d '\r') && [[ -n $path ]]; then
      printf '%s' "$path"
      return 0
    fi
  done
  echo "compare-windows: winepath gave no Windows form of $1" >&2
  return 1
}

# Report text with the folder's path put aside, separators made alike, and
# a dry run's copy (a folder of a random name in the temporary folder) named
# alike.
normalized() {
  local text=$1 folder=$2
  text=${text//"$folder"/DIR}
  printf '%s' "${text//\\//}" | sed -E 's#[^ ]*mender-dry-run-[A-Za-z0-9]{6}/#SCRATCH/#g'
}

# run SYSTEM PROGRAM CASE_DIR ARGS...: one run in CASE_DIR/SYSTEM, whose
# DATA folder holds a copy of the database; leaves status, out, err, log.
run() {
  local system=$1 program=$2 case_dir=$3
  shift 3
  local where=$case_dir/$system drive
  if [[ $system == linux ]]; then
    drive=$where
    (cd "$where" && MENDER_DRIVE_D=$drive "$linux/$program" "$@" </dev/null \
      >"$where/out" 2>"$where/err"; echo $? >"$where/status") || true
  else
    drive=$(windows_path "$where")
    (cd "$where" && MENDER_DRIVE_D=$drive wine "$windows/$program.exe" "$@" </dev/null \
      >"$where/out" 2>"$where/err"; echo $? >"$where/status") || true
    # Status 1 with nothing on stdout or stderr is Wine failing to start the
    # program (seen on a heavily loaded machine): the program itself says
    # why whenever it ends with 1. Such a start is tried once more, from a
    # fresh copy of the folder, and named.
    if [[ $(cat "$where/status") == 1 && ! -s $where/out && ! -s $where/err ]]; then
      echo "compare-windows: Wine gave status 1 and no output for $program $*; once more" >&2
      rm -rf "$where/DATA" && cp -r "$(cat "$case_dir/pristine")" "$where/DATA"
      (cd "$where" && MENDER_DRIVE_D=$drive wine "$windows/$program.exe" "$@" </dev/null \
        >"$where/out" 2>"$where/err"; echo $? >"$where/status") || true
    fi
  fi
  normalized "$(cat "$where/err")" "$drive" >"$where/err.normal"
  normalized "$(cat "$where/out")" "$drive" >"$where/out.normal"
}

# compare CASE_DIR LABEL: everything the two runs left.
compare() {
  local case_dir=$1 label=$2 file before=$failures
  for file in status out.normal err.normal log.txt report.csv report.tsv DATA/NAME2.DAT \
    DATA/INDIV2.DAT DATA/MARR2.DAT SAVED/NAME2.DAT SAVED/INDIV2.DAT SAVED/MARR2.DAT; do
    if [[ -e $case_dir/linux/$file || -e $case_dir/windows/$file ]]; then
      cmp -s "$case_dir/linux/$file" "$case_dir/windows/$file" || differ "$label: $file"
    fi
  done
  if ((failures > before)) && [[ -n ${MENDER_COMPARE_KEEP:-} ]]; then
    mkdir -p "$MENDER_COMPARE_KEEP"
    cp -r "$case_dir" "$MENDER_COMPARE_KEEP/${label// /-}"
  fi
  if ! cmp -s "$case_dir/linux/status" "$case_dir/windows/status"; then
    echo "  Linux: status $(cat "$case_dir/linux/status"), $(head -c 300 "$case_dir/linux/err")" >&2
    echo "  Windows: status $(cat "$case_dir/windows/status"), $(head -c 300 "$case_dir/windows/err")" >&2
  fi
  # No work file is left behind by either.
  if [[ "$(ls "$case_dir/linux/DATA")" != "$(ls "$case_dir/windows/DATA")" ]]; then
    differ "$label: the files left in the folder"
  fi
  if [[ "$(ls "$case_dir/linux/SAVED" 2>/dev/null)" != "$(ls "$case_dir/windows/SAVED" 2>/dev/null)" ]]
  then
    differ "$label: the files of the backup folder"
  fi
}

# fresh CASE_DIR PRISTINE: both systems' folders with a copy of the database.
fresh() {
  local case_dir=$1 pristine=$2 system
  rm -rf "$case_dir"
  for system in linux windows; do
    mkdir -p "$case_dir/$system"
    cp -r "$pristine" "$case_dir/$system/DATA"
  done
  echo "$pristine" >"$case_dir/pristine"
}

runs=0
make_damaged() {
  local from=$1 name=$2
  cp -r "$from" "$scratch/db-$name"
  case $name in
    no-marriages) rm "$scratch/db-$name/MARR2.DAT" ;;
    short-individuals) truncate -s 1000 "$scratch/db-$name/INDIV2.DAT" ;;
    bad-count) printf 'X    99999' | dd of="$scratch/db-$name/NAME2.DAT" conv=notrunc status=none ;;
  esac
}

for entry in "${databases[@]}"; do
  name=${entry%%|*}
  read -ra options <<<"${entry#*|}"
  "$linux/mender-sampledb" "${options[@]}" "$scratch/db-$name" >/dev/null
done
damaged=(no-marriages short-individuals bad-count)
for name in "${damaged[@]}"; do make_damaged "$scratch/db-small" "$name"; done

all_databases=()
for entry in "${databases[@]}"; do all_databases+=("${entry%%|*}"); done
all_databases+=("${damaged[@]}")

# The decisions file of each database: the report of a run of the "merge"
# script (an empty file where that run fails).
for db in "${all_databases[@]}"; do
  made=$scratch/decisions-made
  rm -rf "$made"
  cp -r "$scratch/db-$db" "$made"
  printf '%s\n' 'F1 Down Ctrl+F10 End Down Down Down Down Down Enter "smith" Enter Esc' >"$scratch/keys"
  "$linux/mender-mem" --quiet --keys "$scratch/keys" --report "$scratch/decisions-$db.csv" "$made" \
    </dev/null >/dev/null 2>&1 || true
  touch "$scratch/decisions-$db.csv"
done

for db in "${all_databases[@]}"; do
  pristine=$scratch/db-$db
  for program in mender-mem mender-disk; do
    # The largest database with the scripts that change it, once per program.
    for entry in "${scripts[@]}"; do
      label=${entry%%|*}
      rest=${entry#*|}
      extra=()
      if [[ $rest == *"|"* ]]; then
        read -ra extra <<<"${rest%%|*}"
        rest=${rest#*|}
      fi
      if [[ $db == largest && $label != merge && $label != duplicates ]]; then continue; fi
      case_dir=$scratch/case
      fresh "$case_dir" "$pristine"
      printf '%s\n' "$rest" >"$case_dir/linux/keys.txt"
      cp "$case_dir/linux/keys.txt" "$case_dir/windows/keys.txt"
      cp "$scratch/decisions-$db.csv" "$case_dir/linux/decisions.csv"
      cp "$scratch/decisions-$db.csv" "$case_dir/windows/decisions.csv"
      for system in linux windows; do
        run "$system" "$program" "$case_dir" --keys keys.txt --screen-log log.txt "${extra[@]}" \
          'D:\DATA'
      done
      compare "$case_dir" "$db $program $label"
      runs=$((runs + 1))
    done
    for look in --list --check "--list --format=csv"; do
      case_dir=$scratch/case
      fresh "$case_dir" "$pristine"
      read -ra words <<<"$look"
      for system in linux windows; do run "$system" "$program" "$case_dir" "${words[@]}" 'D:\DATA'; done
      compare "$case_dir" "$db $program $look"
      runs=$((runs + 1))
    done
  done
done

if ((failures > 0)); then
  echo "compare-windows: $failures of $runs runs differ" >&2
  exit 1
fi
echo "compare-windows: $runs runs the same on Linux and Windows"
