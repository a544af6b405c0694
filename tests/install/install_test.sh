#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR with `cmake --install` and checks that
# the program, its manual page and its bash completion land in their usual places,
# that the page renders without warnings and documents every option the program
# has, and that the completion offers options, keywords, and P after a pool file.
set -euo pipefail
BUILD=$(realpath "$1")
DEST=$(mktemp -d "${TMPDIR:-/tmp}/tabrix-install.XXXXXX")
trap 'rm -rf "$DEST"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$DEST" cmake --install "$BUILD" --prefix /usr >"$DEST.log" 2>&1 || { cat "$DEST.log" >&2; fail "cmake --install"; }
rm -f "$DEST.log"
BIN="$DEST/usr/bin/tabrix"
PAGE="$DEST/usr/share/man/man1/tabrix.1"
COMPLETION="$DEST/usr/share/bash-completion/completions/tabrix"
[ -x "$BIN" ] || fail "no program at $BIN"
[ -f "$PAGE" ] || fail "no manual page at $PAGE"
[ -f "$COMPLETION" ] || fail "no bash completion at $COMPLETION"
"$BIN" --version | grep -q "^tabrix " || fail "the installed program does not run"
grep -q '@PROJECT_VERSION@' "$PAGE" && fail "the page's version was not filled in"

# The page renders cleanly (groff's warnings on), and names every option --help names.
if command -v groff >/dev/null; then
  text=$(groff -man -Tutf8 -ww -z "$PAGE" 2>&1) || fail "groff: $text"
  [ -z "$text" ] || fail "groff warns: $text"
  # Long lines and no hyphenation, so that every name stands whole on a line.
  rendered=$(groff -man -Tascii -P-cbou -rLL=400n -rHY=0 "$PAGE")
elif command -v man >/dev/null; then
  rendered=$(MANWIDTH=400 man -l "$PAGE" 2>/dev/null | col -bx)
else
  fail "neither groff nor man is installed to render the page"
fi
for option in $("$BIN" --help | grep -oE -- '--[a-z-]+' | sort -u) -h; do
  grep -qF -- "$option" <<<"$rendered" || fail "the manual page does not document $option"
done
for section in SYNOPSIS DESCRIPTION OPTIONS KEYWORDS KEYS FILES "EXIT STATUS" EXAMPLES; do
  grep -q "^$section" <<<"$rendered" || fail "the manual page has no $section section"
done
while read -r keyword; do
  grep -qF -- "${keyword%-N}" <<<"$rendered" || fail "the manual page does not name the keyword $keyword"
done < <("$BIN" --list-keywords)

# The completion, loaded into bash with the installed program first on the PATH.
# Its words are read whole (no grep -q): a reader that stops at the first match
# would cut the printf off, and pipefail would count that as a failure.
complete_words() {
  PATH="$DEST/usr/bin:$PATH" bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 ))
    _tabrix; printf "%s\n" "${COMPREPLY[@]}"' _ "$COMPLETION" "$@"
}
complete_words tabrix --exp | grep -x -- "--export-raw" >/dev/null || fail "no --export-raw among: $(complete_words tabrix --exp)"
complete_words tabrix --get system-s | grep -x "system-serial-number" >/dev/null || fail "--get does not complete keywords"
complete_words tabrix --set chassis-t | grep -x "chassis-type=" >/dev/null || fail "--set does not complete KEYWORD="
# Numbered keywords up to the number, which is the user's to type; never a literal N.
for option in --set --get; do
  words=$(complete_words tabrix "$option" oem-)
  [ "$words" = "oem-string-" ] || fail "$option oem- completes to: $words"
done
# P after the pool file, also behind options and their arguments; nothing after P.
[ "$(complete_words tabrix POOL.DMI "")" = "P" ] || fail "no P after FILE: $(complete_words tabrix POOL.DMI "")"
words=$(complete_words tabrix --flash f.smbios --mono -- POOL.DMI "")
[ "$words" = "P" ] || fail "no P after options and FILE: $words"
[ -z "$(complete_words tabrix POOL.DMI P "")" ] || fail "words offered after P"
echo "PASS"
