#!/usr/bin/env bash
# A 3.x machine's table imported from its dmidecode dump: the browser lists its
# Memory Devices, the raw editor shows one's strings, the System's version is edited,
# and dmidecode reads the new version from the exported dump, as SMBIOS 3.2.0.
source "$(dirname "$0")/lib/terminal.sh" "$1"

import_real_table 3

start_terminal 80 25
run_tabrix --storage-size 16384
wait_for "Abort&Exit"
wait_for "F2-Raw view"
wait_for "Type : BIOS Information"

# Three pages down: the first Memory Device (60 structures of lower types before it).
tmx send-keys -t e2e PageDown PageDown PageDown
wait_for "Type : Memory Device"
screen_text | grep -qF "Memory Device" || fail "no Memory Device in the list"
tmx send-keys -t e2e F2
wait_for "Edit Component"
wait_for "1 : DIMM 0"
wait_for "3 : Nebula Memory"
wait_for "Handle : 1100h"
tmx send-keys -t e2e Escape
wait_for "Display Component"

# Home, the System (the second structure), its version replaced.
tmx send-keys -t e2e Home Down
wait_for "Version : pc-q35-8.2"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
tmx send-keys -t e2e Down Down
for _ in 1 2 3 4 5 6 7 8 9 10; do tmx send-keys -t e2e BSpace; done
tmx send-keys -t e2e -l "Rev 3.x e2e"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "Version : Rev 3.x e2e"
quit_tabrix

decode_flash "" --storage-size 16384
grep -qx "SMBIOS 3.2.0 present." "$WORK/dmidecode.txt" || fail "dmidecode: $(head -5 "$WORK/dmidecode.txt")"
grep -qx $'\tVersion: Rev 3.x e2e' "$WORK/dmidecode.txt" || fail "dmidecode: $(grep -A6 '^System Information' "$WORK/dmidecode.txt")"
[ "$(grep -c '^Memory Device' "$WORK/dmidecode.txt")" = 16 ] || fail "dmidecode does not list 16 Memory Devices"
echo "PASS"
