#!/usr/bin/env bash
# Editing in a real terminal: the sample machine's System structure gets a new
# version string with F10, the program quits, a second run shows the new text,
# and dmidecode reads it back from the flash.
source "$(dirname "$0")/lib/terminal.sh" "$1"

start_terminal 80 25
run_tabrix
wait_for "Abort&Exit"
wait_for "BIOS Information"

# Down to the System structure, Enter opens its editor on the manufacturer.
tmx send-keys -t e2e Down
wait_for "System Information"
wait_for "Version : Rev 1.2"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
wait_for "F10-Update DMI"
# Two fields down to the version; its old text goes with seven Backspaces.
tmx send-keys -t e2e Down Down
for _ in 1 2 3 4 5 6 7; do tmx send-keys -t e2e BSpace; done
tmx send-keys -t e2e -l "Rev 3.14 e2e"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "Version : Rev 3.14 e2e"
[[ "$(screen_row 25)" == "↑↓←→-Move cursor ENTER-Accept DEL-Delete ESC-Abort&Exit"* ]] ||
  fail "hint line after the edit: '$(screen_row 25)'"

quit_tabrix

# A second run reads the new text from the flash.
type_line "clear"
run_tabrix
wait_for "Abort&Exit"
tmx send-keys -t e2e Down
wait_for "Version : Rev 3.14 e2e"
screen_text | grep -qF "Product Name : Halcyon P5-133 Desktop" || fail "the other strings changed"
quit_tabrix

# dmidecode, reading the flash exported as a dump, sees the same structure.
decode_flash 1
grep -q "^System Information" "$WORK/dmidecode.txt" || fail "no System Information: $(cat "$WORK/dmidecode.txt")"
grep -qx $'\tVersion: Rev 3.14 e2e' "$WORK/dmidecode.txt" || fail "dmidecode: $(cat "$WORK/dmidecode.txt")"
grep -qx $'\tManufacturer: Halcyon Computer Corp.' "$WORK/dmidecode.txt" ||
  fail "dmidecode: $(cat "$WORK/dmidecode.txt")"
grep -qx $'\tSerial Number: HC5133-0041872' "$WORK/dmidecode.txt" || fail "dmidecode: $(cat "$WORK/dmidecode.txt")"
echo "PASS"
