#!/usr/bin/env bash
# On Board Devices in a real terminal: the sample machine's structure gets a third
# device with F3 (enabled, Ethernet, a description of its own), F10 replaces the
# structure, and dmidecode, reading the flash, lists the new device beside the two
# it had.
source "$(dirname "$0")/lib/terminal.sh" "$1"

start_terminal 80 25
run_tabrix
wait_for "Abort&Exit"
wait_for "BIOS Information"

# Down the structure list until the form shows the On Board Devices structure.
for _ in $(seq 1 40); do
  screen_text | grep -qF "Type : On Board Devices Information" && break
  tmx send-keys -t e2e Down
  sleep 0.2
done
wait_for "Type : On Board Devices Information"
wait_for "Device 02 Status : Device Enabled"
tmx send-keys -t e2e Enter
wait_for "Edit Component"

# F3: device 03 with the cursor on its status line.
tmx send-keys -t e2e F3
wait_for "Device 03 Status : Device Disabled"
tmx send-keys -t e2e -l "+"
wait_for "Device 03 Status : Device Enabled"
# Its type from Unknown three steps on to Ethernet, then its description.
tmx send-keys -t e2e Down
tmx send-keys -t e2e -l "+++"
wait_for "Device 03 Type : Ethernet"
tmx send-keys -t e2e Down
wait_for "F3/F4-Add/Del device"
tmx send-keys -t e2e -l "Onboard LAN e2e"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "Device 03 Status : Device Enabled"
wait_for "Description String : Onboard LAN e2e"

quit_tabrix

decode_flash 10
# The three devices in order, each with its type, status and description.
devices=$(grep -E $'^On Board Device [0-9]+ Information|^\t(Type|Status|Description):' "$WORK/dmidecode.txt")
expected=$'On Board Device 1 Information\n\tType: Video\n\tStatus: Enabled\n\tDescription: S3 Trio64V+ Video
On Board Device 2 Information\n\tType: Sound\n\tStatus: Enabled\n\tDescription: Crystal CS4232 Audio
On Board Device 3 Information\n\tType: Ethernet\n\tStatus: Enabled\n\tDescription: Onboard LAN e2e'
[ "$devices" = "$expected" ] || fail "dmidecode: $(cat "$WORK/dmidecode.txt")"
echo "PASS"
