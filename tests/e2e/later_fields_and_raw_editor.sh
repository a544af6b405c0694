#!/usr/bin/env bash
# The fields later SMBIOS versions added, on a 3.x machine's table imported from its
# dmidecode dump: the System's UUID typed in the form, a Memory Device's part number
# changed in its form (scrolled to) and another's in the raw editor (F2), each read
# back by dmidecode from the exported dump.
source "$(dirname "$0")/lib/terminal.sh" "$1"

import_real_table 3

start_terminal 80 25
run_tabrix --storage-size 16384
wait_for "Abort&Exit"
wait_for "Type : BIOS Information"

# The System (the second structure): its UUID as dmidecode prints it, then typed anew.
tmx send-keys -t e2e Down
wait_for "UUID : 8f1d61c5-772e-1a4b-9e30-512a6c0d4418"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
tmx send-keys -t e2e Down Down Down Down
for _ in $(seq 40); do tmx send-keys -t e2e BSpace; done
tmx send-keys -t e2e -l "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "UUID : 0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"

# Home and three pages down: the first Memory Device, in its own form; its part number is a
# later field, below the form's rows until the cursor scrolls to it.
tmx send-keys -t e2e Home PageDown PageDown PageDown
wait_for "Type : Memory Device"
wait_for "Device Locator : DIMM 0"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
for _ in $(seq 15); do tmx send-keys -t e2e Down; done
wait_for "Part Number : NM4U3200-16G"
for _ in $(seq 20); do tmx send-keys -t e2e BSpace; done
tmx send-keys -t e2e -l "NM-FORM-E2E"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "Device Locator : DIMM 0"

# The next Memory Device in the raw editor: End takes the cursor to its last string,
# the part number.
tmx send-keys -t e2e Down
wait_for "Device Locator : DIMM A2"
tmx send-keys -t e2e F2
wait_for "ENTER-Edit INS/DEL-String F10-Update"
wait_for "5 : KM32GR8-2933"
tmx send-keys -t e2e End Enter
for _ in $(seq 20); do tmx send-keys -t e2e BSpace; done
tmx send-keys -t e2e -l "KM-RAW-E2E"
tmx send-keys -t e2e Enter
wait_for "5 : KM-RAW-E2E"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "Device Locator : DIMM A2"
quit_tabrix

decode_flash "" --storage-size 16384
grep -qx "SMBIOS 3.2.0 present." "$WORK/dmidecode.txt" || fail "dmidecode: $(head -5 "$WORK/dmidecode.txt")"
grep -qx $'\tUUID: 0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9' "$WORK/dmidecode.txt" ||
  fail "dmidecode: $(grep -A8 '^System Information' "$WORK/dmidecode.txt")"
grep -A20 '^Handle 0x1100' "$WORK/dmidecode.txt" | grep -qx $'\tPart Number: NM-FORM-E2E' ||
  fail "dmidecode: $(grep -A20 '^Handle 0x1100' "$WORK/dmidecode.txt")"
grep -A20 '^Handle 0x2200' "$WORK/dmidecode.txt" | grep -qx $'\tPart Number: KM-RAW-E2E' ||
  fail "dmidecode: $(grep -A20 '^Handle 0x2200' "$WORK/dmidecode.txt")"
# Nothing else changed: the other Memory Devices keep their part numbers.
[ "$(grep -c $'^\tPart Number: KM32GR8-2933' "$WORK/dmidecode.txt")" = 14 ] ||
  fail "dmidecode does not list the 14 other part numbers unchanged"
echo "PASS"
