#!/usr/bin/env bash
# Without a terminal the menu cannot run: a clear message on standard error and
# status 2; a store that was not there is not created, one that was is as it was.
# Automatic programming needs no terminal.
set -euo pipefail
TABRIX=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tabrix-e2e.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

status=0
"$TABRIX" --flash "$WORK/flash.smbios" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" -eq 2 ] || fail "status $status with standard input not a terminal"
grep -q "standard input is not a terminal" "$WORK/err" || fail "message: $(cat "$WORK/err")"
grep -q "tabrix FILE P" "$WORK/err" || fail "the message does not name the way without a screen"
[ ! -s "$WORK/out" ] || fail "standard output is not empty: $(cat -v "$WORK/out")"
leftover=$(ls -A "$WORK" | grep -v -x -e out -e err || true)
[ -z "$leftover" ] || fail "the failed run left files behind: $leftover"

# A store that is there (made from a real-shaped table) stays as it was.
"$(dirname "$TABRIX")/tests/real_table_dump" 27 "$WORK/machine.bin" || fail "no table to import"
"$TABRIX" --flash "$WORK/flash.smbios" --import "$WORK/machine.bin" >/dev/null || fail "the import failed"
before=$(sha256sum <"$WORK/flash.smbios")

# Standard output not a terminal (standard input from a pipe as well).
status=0
echo | "$TABRIX" --flash "$WORK/flash.smbios" >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" -eq 2 ] || fail "status $status with a pipe"
grep -q "is not a terminal" "$WORK/err" || fail "message: $(cat "$WORK/err")"
[ "$(sha256sum <"$WORK/flash.smbios")" = "$before" ] || fail "the flash changed"
echo "PASS"
