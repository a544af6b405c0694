#!/usr/bin/env bash
# The files beside the flash store on a real file system, run as root would run it:
# - in a sticky 1777 directory, links that another user (nobody) planted at the
#   journal's names point at a file only root may write; root's --set replaces the
#   links and never writes through them;
# - under umask 077 a new store and its version file are private (0600);
# - beside a 0640 store owned by group adm, the journal that a programming killed
#   at its flash write leaves behind has mode 0640 and group adm, and the next
#   start finishes the programming.
# Runs as root (it plants links as another user through setpriv); elsewhere it is skipped.
set -euo pipefail
TABRIX=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "SKIP: needs root and setpriv"
  exit 77
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tabrix-e2e.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
"$(dirname "$TABRIX")/tests/real_table_dump" 27 "$WORK/machine.bin" || fail "no table to import"
mode() { stat -c %a "$1"; }

# ---- Links planted by another user in a sticky directory.
SHARED=$WORK/shared
mkdir "$SHARED"
chmod 1777 "$SHARED"
printf 'root only' >"$WORK/secret"
chmod 600 "$WORK/secret"
STORE=$SHARED/s.smbios
"$TABRIX" --flash "$STORE" --import "$WORK/machine.bin" >/dev/null 2>&1 || fail "the import failed"
chmod 600 "$STORE"
for suffix in .journal .journal.new .journal.damaged .version.new .tmp-AAAAAA; do
  setpriv --reuid=65534 --regid=65534 --clear-groups ln -s "$WORK/secret" "$STORE$suffix" ||
    fail "nobody could not plant $suffix"
done
status=0
"$TABRIX" --flash "$STORE" --set system-serial-number=PLANTED-X >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" -eq 0 ] || fail "--set ended with $status: $(cat "$WORK/err")"
[ "$(cat "$WORK/secret")" = "root only" ] || fail "the secret was written through a link: $(cat -v "$WORK/secret")"
[ "$(mode "$WORK/secret")" = 600 ] || fail "the secret's mode changed to $(mode "$WORK/secret")"
# The link at the journal's name is named for what it is and kept aside (beside the
# planted .journal.damaged), still a link.
grep -q "holds something that is not a file (a symbolic link, say), not a journal Tabrix wrote" "$WORK/err" ||
  fail "the planted link was not named: $(cat "$WORK/err")"
grep -q "it is kept as $STORE.journal.damaged.1" "$WORK/err" || fail "not said where it is kept: $(cat "$WORK/err")"
[ "$(readlink "$STORE.journal.damaged.1")" = "$WORK/secret" ] || fail "the link was not kept aside as it was"
[ ! -e "$STORE.journal" ] && [ ! -L "$STORE.journal" ] || fail "the journal's name still holds something"
[ "$("$TABRIX" --flash "$STORE" --get system-serial-number)" = "PLANTED-X" ] || fail "the value was not set"
[ "$(mode "$STORE")" = 600 ] || fail "the store's mode changed to $(mode "$STORE")"

# ---- A new store under umask 077 is private, its version file too.
(umask 077 && "$TABRIX" --flash "$WORK/private.smbios" --import "$WORK/machine.bin" >/dev/null 2>&1) ||
  fail "the import into a new store failed"
for file in "$WORK"/private.smbios*; do
  [ "$(mode "$file")" = 600 ] || fail "$file has mode $(mode "$file") under umask 077"
done
[ -e "$WORK/private.smbios.version" ] || fail "the import kept no version file"

# ---- The journal beside a 0640 store: killed at the flash's rename (the second
# rename of a --set; the first puts the journal in place), the journal is left as
# the programming made it.
if command -v strace >/dev/null; then
  GROUPED=$WORK/grouped.smbios
  "$TABRIX" --flash "$GROUPED" --import "$WORK/machine.bin" >/dev/null 2>&1 || fail "the import failed"
  chmod 640 "$GROUPED"
  chgrp adm "$GROUPED"
  before=$(sha256sum <"$GROUPED")
  status=0
  {
    strace -f -o /dev/null -e trace=rename -e inject=rename:signal=SIGKILL:when=2 \
      "$TABRIX" --flash "$GROUPED" --set system-serial-number=KILLED-AT-FLASH \
      --set chassis-asset-tag=KILLED-TAG >/dev/null 2>&1 || status=$?
  } 2>/dev/null
  [ "$status" -ne 0 ] || fail "the run was not killed"
  [ -f "$GROUPED.journal" ] || fail "no journal was left by the killed run: $(ls "$WORK")"
  [ "$(sha256sum <"$GROUPED")" = "$before" ] || fail "the flash changed before its rename"
  [ "$(stat -c '%a %G' "$GROUPED.journal")" = "640 adm" ] ||
    fail "the journal has $(stat -c '%a %G' "$GROUPED.journal"), not the store's 640 adm"
  # The next start finishes the programming: both values, no journal.
  [ "$("$TABRIX" --flash "$GROUPED" --get system-serial-number 2>/dev/null)" = "KILLED-AT-FLASH" ] ||
    fail "the next start did not finish the programming"
  [ "$("$TABRIX" --flash "$GROUPED" --get chassis-asset-tag)" = "KILLED-TAG" ] || fail "the tag is missing"
  [ ! -e "$GROUPED.journal" ] || fail "the journal is still there"
  [ "$(stat -c '%a %G' "$GROUPED")" = "640 adm" ] || fail "the store lost its mode or group"
else
  echo "note: strace is not installed; the journal's mode while it exists is not checked here"
fi
echo "PASS"
