#!/usr/bin/env bash
# Editing three structures of the sample machine in a real terminal, each with F10:
# "BIOS ROM is socketed" toggled in the BIOS form's characteristics list, the
# chassis lock and type changed, and a processor's current speed typed. dmidecode,
# reading the flash, sees each change and the fields next to them as they were.
source "$(dirname "$0")/lib/terminal.sh" "$1"

expect_line() { grep -qx $'\t'"$1" "$WORK/dmidecode.txt" || fail "dmidecode has no '$1': $(cat "$WORK/dmidecode.txt")"; }
expect_no_line() { ! grep -qx $'\t'"$1" "$WORK/dmidecode.txt" || fail "dmidecode still has '$1'"; }

start_terminal 80 25
run_tabrix
wait_for "Abort&Exit"
wait_for "BIOS Information"

# The sample BIOS starts with the characteristic set.
decode_flash 0
expect_line $'\tBIOS ROM is socketed'

# The BIOS form opens show-only; its characteristics list lets the socketed bit
# change (the 16th item shown), and F10 in the list writes it.
tmx send-keys -t e2e Enter
wait_for "Show Only Component"
tmx send-keys -t e2e Down Down Down Down Enter
wait_for "ISA is supported"
for _ in $(seq 15); do tmx send-keys -t e2e Down; done
tmx send-keys -t e2e -l "+"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "ESC-Abort&Exit"

# Down to the chassis (after System and Base Board): its lock goes, its type steps
# from Desktop to Low Profile Desktop.
tmx send-keys -t e2e Down Down Down
wait_for "Type : System Enclosure or Chassis"
wait_for "Chassis lock : Yes"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
tmx send-keys -t e2e Down
tmx send-keys -t e2e -l "+"
tmx send-keys -t e2e Down
tmx send-keys -t e2e -l "+"
wait_for "Type : Low Profile Desktop"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "Chassis lock : No"

# The processor: nine fields down to the current speed, 166 typed.
tmx send-keys -t e2e Down
wait_for "Type : Processor Information"
wait_for "Current Speed : 0133"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
for _ in $(seq 9); do tmx send-keys -t e2e Down; done
tmx send-keys -t e2e -l "166"
wait_for "Current Speed : 0166"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "ESC-Abort&Exit"
screen_text | grep -qF "Max Speed : 0200" || fail "the maximum speed changed"

quit_tabrix

decode_flash 0
expect_no_line $'\tBIOS ROM is socketed'
expect_line $'\tPCI is supported'
expect_line $'\tBoot from CD is supported'
decode_flash 3
expect_line "Type: Low Profile Desktop"
expect_line "Lock: Not Present"
expect_line "Asset Tag: IT-ASSET-00731"
decode_flash 4
expect_line "Current Speed: 166 MHz"
expect_line "Max Speed: 200 MHz"
expect_line "External Clock: 66 MHz"
expect_line "Family: Pentium"
echo "PASS"
