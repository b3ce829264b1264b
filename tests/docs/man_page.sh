#!/usr/bin/env bash
# The manual page against the programs: every option that --help lists is in
# the page, and every key it names (of the review screen, of a key script),
# -h prints the same help, the page renders with man -l without a warning,
# and cmake --install --strip puts both programs, stripped, and the page
# under each program's name below the prefix, where they work.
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

# The keys --help names against the page: each key of the review screen in
# the page's section on the review screen, and each key name of a key script
# in its section on key scripts.
section() { # section TEXT START END: the lines from START up to the next END
  awk -v start="$2" -v end="$3" '$0 ~ start { on = 1; next } on && $0 ~ end { exit } on' <<<"$1"
}
review_section=$(section "$source_text" '^\.SS The review screen' '^\.S[SH] ')
script_section=$(section "$source_text" '^\.SH KEY SCRIPTS' '^\.SH ')
for exe in "$mem" "$disk"; do
  name=$(basename "$exe")
  help=$("$exe" --help)
  review_keys=$(section "$help" '^Keys on the review screen:' '^$' |
    grep -E '^  [^ ]' | sed -E 's/^  //; s/  .*//; s/, /\n/g' | sed 's/\\n/\n/g')
  [ "$(wc -l <<<"$review_keys")" -ge 10 ] || fail "$name --help lists too few review keys"
  while IFS= read -r key; do
    [ -n "$key" ] || continue
    grep -qE -- "(^\.BR? |[ \"])$(sed 's/[+.]/\\&/g' <<<"$key")([ \",]|$)" <<<"$review_section" ||
      fail "$name --help names the review key $key, the page's review screen does not"
  done <<<"$review_keys"
  script_keys=$(section "$help" '^Key names in a key script' '^  "' | tr ' ' '\n' | sed '/^$/d')
  [ "$(wc -l <<<"$script_keys")" -ge 20 ] || fail "$name --help lists too few key names"
  while IFS= read -r key; do
    grep -qE -- "^\.BR? $(sed 's/[+.]/\\&/g' <<<"$key")( ,|$)" <<<"$script_section" ||
      fail "$name --help names the key $key, the page's key scripts do not"
  done <<<"$script_keys"
  grep -qE 'Ctrl\+O.*F1.*Ctrl\+D.*Ctrl\+F10' <<<"$help" || fail "$name --help names no stand-ins"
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
if cmake --install "$build" --strip --prefix "$prefix" >/dev/null; then
  for program in mender-mem mender-disk; do
    [ -x "$prefix/bin/$program" ] || fail "no $prefix/bin/$program"
    [ "$("$prefix/bin/$program" --version)" = "$("$build/$program" --version)" ] ||
      fail "installed $program --version is not the built one's"
    # Stripped: no symbol table and no debugging sections.
    if readelf -S -W "$prefix/bin/$program" | grep -qE ' \.(symtab|debug_[a-z]+) '; then
      fail "installed $program is not stripped"
    fi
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
