#!/usr/bin/env bash
# A table edited in Tabrix boots in a VM: the 3.x machine's dump is imported, its
# serial number set with --set, a systemd credential appended to its OEM strings
# with --set oem-string-3 and its System version edited in the form, the
# table exported with --export-raw and given to QEMU (TCG, q35, the SMBIOS 3.0
# entry point, the Debian kernel, an initramfs of busybox whose init prints the
# guest's /sys/firmware/dmi/tables and its OEM Strings entry on the serial
# console). The guest kernel's table must equal the export byte for byte, the
# guest must find the credential where systemd reads it
# (/sys/firmware/dmi/entries/11-0/raw), and dmidecode must read the changes from
# the guest's copy.
source "$(dirname "$0")/lib/terminal.sh" "$1"

QEMU=$(command -v qemu-system-x86_64) || fail "qemu-system-x86_64 is not installed (scripts/bootstrap installs it)"
KERNEL=$(ls /boot/vmlinuz-* 2>/dev/null | sort -V | tail -1)
[ -r "$KERNEL" ] || fail "no readable kernel image in /boot (scripts/bootstrap installs linux-image-amd64)"
BUSYBOX=$(command -v busybox) || fail "busybox is not installed (scripts/bootstrap installs busybox-static)"
DMIDECODE=$(command -v dmidecode || echo /usr/sbin/dmidecode)

# The table: imported, a serial number and a credential set from the command line, a version
# edited in the form.
import_real_table 3
CREDENTIAL="io.systemd.credential:tabrix.e2e=booted-0042"
"$TABRIX" --flash "$FLASH" --storage-size 16384 --set system-serial-number=QEMU-E2E-0042 \
  --set "oem-string-3=$CREDENTIAL" >/dev/null || fail "the --set failed"
start_terminal 80 25
run_tabrix --storage-size 16384
wait_for "Type : BIOS Information"
tmx send-keys -t e2e Home Down
wait_for "Version : pc-q35-8.2"
tmx send-keys -t e2e Enter
wait_for "Edit Component"
tmx send-keys -t e2e Down Down
for _ in 1 2 3 4 5 6 7 8 9 10; do tmx send-keys -t e2e BSpace; done
tmx send-keys -t e2e -l "Rev VM e2e"
tmx send-keys -t e2e F10
wait_for "===      UPDATE SUCCESS      ==="
quit_tabrix
"$TABRIX" --flash "$FLASH" --storage-size 16384 --export-raw "$WORK/table.bin" >/dev/null || fail "--export-raw failed"

# The guest: busybox as init, printing the kernel's tables between markers.
mkdir -p "$WORK/root/bin" "$WORK/root/sys"
cp "$BUSYBOX" "$WORK/root/bin/busybox"
cat >"$WORK/root/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox mount -t sysfs sysfs /sys
echo TABRIX-EP-BEGIN
/bin/busybox base64 /sys/firmware/dmi/tables/smbios_entry_point
echo TABRIX-EP-END
echo TABRIX-DMI-BEGIN
/bin/busybox base64 /sys/firmware/dmi/tables/DMI
echo TABRIX-DMI-END
echo TABRIX-OEM-BEGIN
/bin/busybox base64 /sys/firmware/dmi/entries/11-0/raw
echo TABRIX-OEM-END
/bin/busybox poweroff -f
INIT
chmod +x "$WORK/root/init"
(cd "$WORK/root" && find . | "$BUSYBOX" cpio -o -H newc >"$WORK/initrd.cpio" 2>/dev/null) || fail "cannot build the initramfs"

# Under TCG the kernel's own decompression takes most of a boot: the ELF image
# inside the compressed one boots straight through its PVH entry where it can be
# taken out; otherwise the compressed image boots.
BOOT_IMAGE=$KERNEL
python3 - "$KERNEL" "$WORK/vmlinux" <<'PY' && BOOT_IMAGE=$WORK/vmlinux || true
import lzma, sys
data = open(sys.argv[1], 'rb').read()
at = data.find(b'\xfd7zXZ\x00')
if at < 0:
    sys.exit(1)
elf = lzma.LZMADecompressor().decompress(data[at:])
if elf[:4] != b'\x7fELF':
    sys.exit(1)
open(sys.argv[2], 'wb').write(elf)
PY

timeout 900 "$QEMU" -nodefaults -no-user-config -display none -no-reboot -machine q35,smbios-entry-point-type=64 \
  -accel tcg -m 256 -smp 1 -kernel "$BOOT_IMAGE" -initrd "$WORK/initrd.cpio" \
  -append "console=ttyS0 quiet loglevel=0 panic=-1" -serial "file:$WORK/serial.txt" \
  -smbios "file=$WORK/table.bin" 2>"$WORK/qemu.err" || fail "QEMU: $(cat "$WORK/qemu.err")"
section() { tr -d '\r' <"$WORK/serial.txt" | sed -n "/^TABRIX-$1-BEGIN\$/,/^TABRIX-$1-END\$/p" | sed '1d;$d' | base64 -d; }
section DMI >"$WORK/guest.bin" || fail "no table on the serial console: $(tail -c 2000 "$WORK/serial.txt")"
section EP >"$WORK/guest-ep.bin" || fail "no entry point on the serial console"
cmp "$WORK/table.bin" "$WORK/guest.bin" ||
  fail "the guest's table differs from the export ($(stat -c %s "$WORK/guest.bin") and $(stat -c %s "$WORK/table.bin") bytes)"

# dmidecode reads the guest's copy: its entry point (pointed at offset 20h, as
# dmidecode's dumps are laid out) and its table.
python3 - "$WORK/guest-ep.bin" "$WORK/guest.bin" "$WORK/guest-dump.bin" <<'PY' || fail "the guest's entry point is not an SMBIOS 3.0 one"
import struct, sys
ep = bytearray(open(sys.argv[1], 'rb').read())
if ep[:5] != b'_SM3_':
    sys.exit(1)
ep[0x10:0x18] = struct.pack('<Q', 0x20)
ep[5] = 0
ep[5] = (-sum(ep[:ep[6]])) & 0xFF
open(sys.argv[3], 'wb').write(bytes(ep) + bytes(0x20 - len(ep)) + open(sys.argv[2], 'rb').read())
PY
# The OEM Strings structure as the guest's kernel hands it to systemd: the
# credential is its third string.
section OEM >"$WORK/guest-oem.bin" || fail "no OEM Strings entry on the serial console"
python3 - "$WORK/guest-oem.bin" "$CREDENTIAL" <<'PY' || fail "the guest's OEM strings: $(od -c "$WORK/guest-oem.bin" | head)"
import sys
raw = open(sys.argv[1], 'rb').read()
strings = raw[raw[1]:].split(b'\0')
if raw[0] != 11 or raw[4] != 3 or strings[2] != sys.argv[2].encode():
    sys.exit(1)
PY
"$DMIDECODE" --from-dump "$WORK/guest-dump.bin" -t 1 -t 11 >"$WORK/guest.txt" 2>&1 || fail "dmidecode: $(cat "$WORK/guest.txt")"
grep -qx $'\tSerial Number: QEMU-E2E-0042' "$WORK/guest.txt" || fail "dmidecode on the guest's table: $(cat "$WORK/guest.txt")"
grep -qx $'\tVersion: Rev VM e2e' "$WORK/guest.txt" || fail "dmidecode on the guest's table: $(cat "$WORK/guest.txt")"
grep -qxF "$(printf '\tString 3: %s' "$CREDENTIAL")" "$WORK/guest.txt" ||
  fail "dmidecode on the guest's table: $(cat "$WORK/guest.txt")"
echo "PASS"
