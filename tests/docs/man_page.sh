#!/usr/bin/env bash
# The manual page against the programs: every option that --help lists is in
# the page, -h prints the same help, the page renders with man -l without a
# warning, and cmake --install puts both programs and the page under each
# program's name below the prefix, where they work.
# Usage: man_page.sh MENDER_MEM MENDER_DISK PAGE BUILD_DIR
set -euo pipefail
mem=$1 disk=$2 page=$3 build=$4
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

command -v man >/dev/null || {
  echo "FAIL: man is not installed (tools/install-deps.sh installs man-db and groff-base)"
  exit 1
}

# The page's text with the roff escapes of a hyphen-minus undone.
source_text=$(sed 's/\\-/-/g' "$page")

for exe in "$mem" "$disk"; do
  name=$(basename "$exe")
  help=$("$exe" --help)
  [ "$("$exe" -h)" = "$help" ] || fail "$name -h does not print what --help prints"
  options=$(grep -oE -- '(^|[^a-zA-Z0-9-])--?[a-z][a-z0-9-]*(=[a-z]+)?' <<<"$help" |
    sed -E 's/^[^-]*//' | sort -u)
  [ -n "$options" ] || fail "$name --help lists no option"
  for option in $options; do
    grep -qF -- "$option" <<<"$source_text" || fail "$name --help lists $option, the page does not"
  done
done

# Renders the page at $1 and fails on any warning of man or groff.
render() {
  local warnings rendered
  warnings=$(mktemp)
  if ! rendered=$(MANWIDTH=80 man --warnings -E UTF-8 -l -P cat "$1" 2>"$warnings"); then
    fail "man -l $1 failed"
  fi
  if [ -s "$warnings" ]; then
    fail "man -l $1 warns:"
    cat "$warnings"
  fi
  rm -f "$warnings"
  grep -q 'mender-mem, mender-disk' <<<"$rendered" || fail "$1 renders without its NAME line"
  grep -q 'EXIT STATUS' <<<"$rendered" || fail "$1 renders without its EXIT STATUS"
}
render "$page"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/mender-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
if cmake --install "$build" --prefix "$prefix" >/dev/null; then
  for program in mender-mem mender-disk; do
    [ -x "$prefix/bin/$program" ] || fail "no $prefix/bin/$program"
    "$prefix/bin/$program" --version | grep -q "^$program " || fail "installed $program --version"
    installed="$prefix/share/man/man1/$program.1"
    if [ -f "$installed" ]; then
      render "$installed"
    else
      fail "no $installed"
    fi
  done
else
  fail "cmake --install $build --prefix $prefix"
fi

[ "$failures" -eq 0 ] || exit 1
echo "man page: every option of --help documented, renders cleanly, installs"
