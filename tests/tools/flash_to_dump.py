#!/usr/bin/env python3
"""Wraps a flash store (a raw SMBIOS table) in an SMBIOS 2.0 entry point, in the
layout `dmidecode --dump-bin` writes, so that `dmidecode --from-dump` can read it."""
import struct
import sys


def main():
    table = open(sys.argv[1], "rb").read()
    count, pos, largest = 0, 0, 0
    while pos + 4 <= len(table):
        length = table[pos + 1]
        end = table.find(b"\0\0", pos + length)
        if end < 0:
            break
        largest = max(largest, end + 2 - pos)
        count += 1
        pos = end + 2
    dmi = bytearray(b"_DMI_" + b"\0" + struct.pack("<HIHB", len(table), 32, count, 0x20))
    dmi[5] = (-sum(dmi)) & 0xFF
    entry = bytearray(b"_SM_" + b"\0" + bytes([0x1F, 2, 0]) + struct.pack("<H", largest) + bytes(6))
    entry += dmi
    entry[4] = (-sum(entry)) & 0xFF
    with open(sys.argv[2], "wb") as f:
        f.write(bytes(entry) + b"\0" + table)


if __name__ == "__main__":
    main()
