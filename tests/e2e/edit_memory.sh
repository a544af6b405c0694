#!/usr/bin/env bash
# The memory editors in a real terminal: the sample machine's first Memory Module
# gets a larger installed size on a double-bank connection with F10, a new Memory
# Controller is added with the modules listed after the last controller, and
# dmidecode reads both from the flash.
source "$(dirname "$0")/lib/terminal.sh" "$1"

start_terminal 80 25
run_tabrix
wait_for "Abort&Exit"
wait_for "BIOS Information"

# BIOS, System, Base Board, Chassis, Processor, Memory Controller: six Downs.
for _ in 1 2 3 4 5 6; do tmx send-keys -t e2e Down; done
wait_for "Socket Designation : SIMM1/SIMM2 (Bank 0)"
wait_for "Installed Size : 0016MB"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
# Down to the installed size, + twice; two more Downs to the bank connection, +.
tmx send-keys -t e2e Down Down Down Down
tmx send-keys -t e2e -l "++"
wait_for "Installed Size : 0064MB"
tmx send-keys -t e2e Down Down
tmx send-keys -t e2e -l "+"
wait_for "Bank Connection : Double Bank"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "Installed Size : 0064MB"
wait_for "Enabled Size : 0016MB"

# Add DMI, down to "Memory Controller": the new controller shows the two modules
# that follow the sample's controller; Enter and F10 add it.
tmx send-keys -t e2e Right
wait_for "Add DMI"
for _ in 1 2 3 4; do tmx send-keys -t e2e Down; done
wait_for "Memory Module Configuration Handle : 6 , 7"
wait_for "Error Detecting Method : None"
tmx send-keys -t e2e Enter
wait_for "Add Component"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="

quit_tabrix

decode_flash 5,6
out=$(cat "$WORK/dmidecode.txt")

# The edited module: the new size and the double-bank bit; the other fields as they were.
module=$(awk '/^Memory Module Information/{n++} n==1' "$WORK/dmidecode.txt")
grep -qx $'\tSocket Designation: SIMM1/SIMM2 (Bank 0)' <<<"$module" || fail "dmidecode: $out"
grep -qx $'\tInstalled Size: 64 MB (Double-bank Connection)' <<<"$module" || fail "dmidecode: $out"
grep -qx $'\tEnabled Size: 16 MB (Single-bank Connection)' <<<"$module" || fail "dmidecode: $out"
grep -qx $'\tBank Connections: 0 1' <<<"$module" || fail "dmidecode: $out"
grep -qx $'\tCurrent Speed: 60 ns' <<<"$module" || fail "dmidecode: $out"

# Two controllers now; the new one with its defaults and the two modules.
[ "$(grep -c '^Memory Controller Information' "$WORK/dmidecode.txt")" = 2 ] || fail "dmidecode: $out"
added=$(awk '/^Memory Controller Information/{n++} n==2' "$WORK/dmidecode.txt")
grep -qx $'\tError Detecting Method: None' <<<"$added" || fail "dmidecode: $out"
grep -qx $'\tSupported Interleave: Unknown' <<<"$added" || fail "dmidecode: $out"
grep -qx $'\tAssociated Memory Slots: 2' <<<"$added" || fail "dmidecode: $out"
grep -qx $'\t\t0x0006' <<<"$added" || fail "dmidecode: $out"
grep -qx $'\t\t0x0007' <<<"$added" || fail "dmidecode: $out"
echo "PASS"
