#!/usr/bin/env bash
# A 3.x machine's table as some real tables are: its chassis has no version and an
# asset tag whose string number points past its two strings. In a real terminal the
# form shows the asset tag as a bad string number, a version is typed and written,
# and dmidecode still reads no asset tag (not the new version). The cache's
# installed size is edited, and dmidecode, which reads the SMBIOS 3.1 32-bit size,
# sees the new size; the BIOS Language's current language steps to the structure's
# other string, and its count of installable languages stays.
source "$(dirname "$0")/lib/terminal.sh" "$1"

expect_line() { grep -qx $'\t'"$1" "$WORK/dmidecode.txt" || fail "dmidecode has no '$1': $(cat "$WORK/dmidecode.txt")"; }

import_real_table 3-dangling

start_terminal 80 25
run_tabrix --storage-size 16384
wait_for "Abort&Exit"
wait_for "Type : BIOS Information"

# The chassis, after the BIOS and the System: the asset tag's number is past the set.
tmx send-keys -t e2e Down Down
wait_for "Type : System Enclosure or Chassis"
wait_for "Asset Tag Number : <bad string 3>"
screen_text | grep -qF "Version : Null" || fail "the version is not empty"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
tmx send-keys -t e2e Down Down Down
tmx send-keys -t e2e -l "Rev A"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "Version : Rev A"
wait_for "Asset Tag Number : <bad string 4>"

# The cache, after the processor: 512 units of 64K installed.
tmx send-keys -t e2e Down Down
wait_for "Type : Cache Information"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
for _ in $(seq 9); do tmx send-keys -t e2e Down; done
tmx send-keys -t e2e -l "512"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
wait_for "Installed Size : 0512KB"

# The BIOS Language, 53 structures on (port connectors and slots between): the
# count is a number that + does not change (the show-only notice says so), the
# current language the structure's own string, stepped to the other one.
for _ in $(seq 53); do tmx send-keys -t e2e Down; done
wait_for "Type : BIOS Language Information"
wait_for "Installable Languages : 2"
wait_for "Current Language : fr|CA|iso8859-1"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
tmx send-keys -t e2e -l "+"
wait_for "The DMI Component is Show Only"
tmx send-keys -t e2e Enter
wait_for_gone "The DMI Component is Show Only"
tmx send-keys -t e2e Down
tmx send-keys -t e2e -l "+"
wait_for "Current Language : en|US|iso8859-1"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
quit_tabrix

decode_flash 3 --storage-size 16384
expect_line "Version: Rev A"
expect_line "Asset Tag: <BAD INDEX>"
expect_line "Manufacturer: Tabrix"
decode_flash 7 --storage-size 16384
expect_line "Installed Size: 32 MB"
expect_line "Maximum Size: 16 MB"
decode_flash 13 --storage-size 16384
expect_line "Installable Languages: 2"
expect_line $'\ten|US|iso8859-1'
expect_line $'\tfr|CA|iso8859-1'
expect_line "Currently Installed Language: en|US|iso8859-1"
decode_flash "" --storage-size 16384
! grep -q "OUT OF SPEC" "$WORK/dmidecode.txt" || fail "dmidecode: $(grep -B8 'OUT OF SPEC' "$WORK/dmidecode.txt")"
echo "PASS"
