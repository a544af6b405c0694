#!/usr/bin/env bash
# OEM Strings in a real terminal: a structure holding three strings gets a new
# first string with F10; dmidecode, reading the flash, shows string 1 changed and
# strings 2 and 3 as they were.
source "$(dirname "$0")/lib/terminal.sh" "$1"

# The flash: a System structure, an OEM Strings structure with three strings, the
# end of the table.
python3 - "$FLASH" <<'PY'
import sys
def structure(kind, handle, fields, strings):
    head = bytes([kind, 4 + len(fields), handle & 0xFF, handle >> 8]) + bytes(fields)
    tail = b"".join(s.encode() + b"\0" for s in strings) + b"\0" if strings else b"\0\0"
    return head + tail
table = structure(1, 1, [1, 2, 3, 4], ["Halcyon", "P5", "1.0", "0001"])
table += structure(11, 2, [3], ["Halcyon OEM build 9614", "Board rev B", "Asset 00731"])
table += structure(127, 3, [], [])
open(sys.argv[1], "wb").write(table)
PY

start_terminal 80 25
run_tabrix
wait_for "Abort&Exit"
wait_for "System Information"
tmx send-keys -t e2e Down
wait_for "Count : Halcyon OEM build 9614"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
for _ in 1 2 3 4; do tmx send-keys -t e2e BSpace; done
tmx send-keys -t e2e -l "9702"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "Count : Halcyon OEM build 9702"

quit_tabrix

decode_flash 11
strings=$(grep -E $'^\tString [0-9]+:' "$WORK/dmidecode.txt")
expected=$'\tString 1: Halcyon OEM build 9702\n\tString 2: Board rev B\n\tString 3: Asset 00731'
[ "$strings" = "$expected" ] || fail "dmidecode: $(cat "$WORK/dmidecode.txt")"
echo "PASS"
