#!/usr/bin/env bash
# "Save DMI FILE" writes the sample machine's pool to a file (and --export-pool the
# same file from the command line); the structure browser
# deletes a structure; "Load DMI FILE" with Y writes the saved file back. dmidecode,
# reading the flash, must find every structure and string of the saved pool again.
source "$(dirname "$0")/lib/terminal.sh" "$1"

DMIDECODE=$(command -v dmidecode || echo /usr/sbin/dmidecode)
[ -x "$DMIDECODE" ] || { echo "dmidecode is not installed" >&2; exit 1; }

# What dmidecode decodes from a raw table (exported by tabrix as a dump): every
# structure but the end-of-table one, without the lines about the dump itself.
decode_table() {
  "$TABRIX" --flash "$1" --storage-size 65535 --export "$1.dump" >/dev/null
  "$DMIDECODE" --from-dump "$1.dump" |
    awk '/^Handle /{keep = ($0 !~ /DMI type 127,/)} /^Handle /,0 {if (keep) print}'
}

# A pool file's records back to back: the raw table the pool stands for.
pool_to_table() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:4] == b"IMD$" and data[-12:] == b"KORVEDMIPOOL", "not a pool file"
count, at, out = struct.unpack_from("<H", data, 4)[0], 8, b""
for _ in range(count):
    (length,) = struct.unpack_from("<H", data, at)
    out += data[at + 2:at + 2 + length]
    at += 2 + length
assert at == len(data) - 12, "records do not end at the signature"
open(sys.argv[2], "wb").write(out)
PY
}

wait_for_file() {
  local waited=0
  until [ -s "$1" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 100 ] || fail "no file $1"
  done
}

quit_tabrix() {
  tmx send-keys -t e2e Escape
  wait_for "<<<  Quit  (Y/N)?  >>>"
  tmx send-keys -t e2e y
  wait_for "EXIT=0"
}

start_terminal 80 25
type_line "cd '$WORK' && clear"

# ---- Save: the sample machine's pool to SAVED.DMI in the start directory.
run_tabrix
wait_for "Abort&Exit"
wait_for "BIOS Information"
cp "$FLASH" "$WORK/original.smbios"
tmx send-keys -t e2e Left
wait_for "*** Press [ENTER] to select DMI file for save ***"
tmx send-keys -t e2e Enter
wait_for "Directory : C:\\"
wait_for "CTRL-A.."
tmx send-keys -t e2e Tab Tab
tmx send-keys -t e2e -l "SAVED.DMI"
tmx send-keys -t e2e Enter
wait_for_file "$WORK/SAVED.DMI"
wait_for_gone "Directory :"
wait_for "*** Press [ENTER] to select DMI file for save ***"
ls "$WORK" | grep -q '\$\$\$' && fail "a temporary file was left: $(ls "$WORK")"

pool_to_table "$WORK/SAVED.DMI" "$WORK/saved.table"
decode_table "$WORK/saved.table" >"$WORK/saved.txt"
decode_table "$WORK/original.smbios" >"$WORK/original.txt"
structures=$(grep -c '^Handle ' "$WORK/saved.txt")
[ "$structures" -ge 16 ] || fail "the saved pool holds too few structures"
diff -u "$WORK/original.txt" "$WORK/saved.txt" >&2 || fail "the saved pool is not the flash's"
# --export-pool writes the same file from the command line (a second instance may
# read the flash the menu holds).
"$TABRIX" --flash "$FLASH" --export-pool "$WORK/EXPORTED.DMI" >/dev/null || fail "--export-pool failed"
cmp "$WORK/SAVED.DMI" "$WORK/EXPORTED.DMI" >&2 || fail "--export-pool wrote another file than the menu's Save"

# ---- The browser deletes the System structure (Right wraps to "Edit DMI").
tmx send-keys -t e2e Right
wait_for "BIOS Information"
tmx send-keys -t e2e Down
wait_for "Product Name : Halcyon P5-133 Desktop"
tmx send-keys -t e2e DC
wait_for "Do you want to delete this DMI structure (Y/N)?"
tmx send-keys -t e2e y
wait_for_gone "Do you want to delete this DMI structure"
decode_table "$FLASH" >"$WORK/changed.txt"
[ "$(grep -c '^Handle ' "$WORK/changed.txt")" -eq $((structures - 1)) ] ||
  fail "the flash did not lose a structure: $(grep '^Handle ' "$WORK/changed.txt")"
grep -q "^System Information" "$WORK/changed.txt" && fail "the System structure is still in the flash"

# ---- Load SAVED.DMI back ("Load DMI FILE" is two items to the left), answering Y.
tmx send-keys -t e2e Left Left
wait_for "*** Press [ENTER] to select DMI file for load ***"
tmx send-keys -t e2e Enter
wait_for "SAVED    DMI"
tmx send-keys -t e2e Tab Tab
tmx send-keys -t e2e -l "SAVED.DMI"
tmx send-keys -t e2e Enter
wait_for "Do you want to execute ? (Y/N) N"
tmx send-keys -t e2e Y
wait_for_gone "Do you want to execute"
wait_for "*** Press [ENTER] to select DMI file for load ***"
quit_tabrix

decode_table "$FLASH" >"$WORK/loaded.txt"
diff -u "$WORK/saved.txt" "$WORK/loaded.txt" >&2 || fail "the flash does not hold the saved pool"
echo "PASS"
