#!/usr/bin/env bash
# Editing a System Slots structure in a real terminal: the sample machine's first
# slot, "PCI1", goes from Available to In use with + and F10; the form shows the
# stored value again, and dmidecode reads the new usage from the flash with the
# slot's other fields as they were.
source "$(dirname "$0")/lib/terminal.sh" "$1"

start_terminal 80 25
run_tabrix
wait_for "Abort&Exit"
wait_for "BIOS Information"

# The browser lists the structures by type: PCI1 is the fourteenth.
for _ in $(seq 13); do tmx send-keys -t e2e Down; done
wait_for "Slot Designation : PCI1"
wait_for "Current Usage : Available"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
# Three fields down to the current usage; + steps Available to In use.
tmx send-keys -t e2e Down Down Down
wait_for "+--Modify Option/Value"
tmx send-keys -t e2e -l "+"
wait_for "Current Usage : In use"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
screen_text | grep -qF "Current Usage : In use" || fail "the form does not show the stored usage"
screen_text | grep -qF "Slot Type : PCI" || fail "the slot type changed on screen"

quit_tabrix

decode_flash 9
# PCI1's lines: in use now, everything else as the sample machine has it.
awk '$0 == "\tDesignation: PCI1" {found = 1} found && /^$/ {exit} found' "$WORK/dmidecode.txt" >"$WORK/pci1.txt"
for line in "Current Usage: In Use" "Type: 32-bit PCI" "Length: Long" "ID: 1" "3.3 V is provided" "5.0 V is provided"; do
  grep -qxF -- "$line" <(sed 's/^\t*//' "$WORK/pci1.txt") || fail "dmidecode, PCI1 lacks \"$line\": $(cat "$WORK/dmidecode.txt")"
done
! grep -q "Current Usage: Available" "$WORK/dmidecode.txt" || fail "a slot is still available: $(cat "$WORK/dmidecode.txt")"
echo "PASS"
