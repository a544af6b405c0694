// Tables as real machines and virtual-machine firmware carry them, built here field
// by field from the layouts of the public SMBIOS standard: later, longer formatted
// areas, structures of types above 15 and OEM types, handles from 0100h up to
// FEFFh, strings shared between fields; and the files they travel in (a dmidecode
// dump with a 2.x or 3.x entry point, a Windows-style raw SMBIOS blob).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/smbios_table.h"

namespace support {

using Bytes = std::vector<uint8_t>;

// Little-endian pieces of a formatted area, joined with +.
Bytes byte(uint8_t v);
Bytes word(uint16_t v);
Bytes dword(uint32_t v);
Bytes qword(uint64_t v);
Bytes operator+(Bytes a, const Bytes& b);

// A structure with `fields` after the 4-byte header.
platform::StoredStructure structure(uint8_t type, uint16_t handle, const Bytes& fields,
                                    std::initializer_list<std::string> strings = {});

// A Memory Device (type 17) in the 3.2 layout (84 bytes): locator, bank, maker,
// serial and part number as strings 1 to 5.
platform::StoredStructure memory_device(uint16_t handle, uint16_t array, const std::string& locator,
                                        uint32_t size_mb);

// A desktop board of the SMBIOS 2.7 era: 56 structures, handles 0000h to 0037h,
// OEM types 128, 136 and 221, an inactive structure, formatted areas of the 2.7
// layouts, and a System structure whose version, serial number and SKU share one
// string.
std::vector<platform::StoredStructure> smbios27_table();

// A two-socket server as 3.x firmware describes it: 96 structures with handles from
// 0100h, sixteen Memory Devices, TPM, IPMI and power supplies, OEM types, and the
// end-of-table structure at handle FEFFh.
std::vector<platform::StoredStructure> smbios3_table();

// The files a table travels in. The dump is laid out as `dmidecode --dump-bin`
// writes it: the entry point at offset 0, the table at offset 20h.
Bytes dump_2x(const Bytes& table, uint8_t major, uint8_t minor, uint16_t count);
Bytes dump_3x(const Bytes& table, uint8_t major, uint8_t minor, uint8_t docrev);
Bytes windows_blob(const Bytes& table, uint8_t major, uint8_t minor);

// dmidecode's reading of a dump, from its first "Handle" line on; "" (and a test
// failure) when it cannot read it.
std::string dmidecode_reading(const std::string& dump);
// The same reading cut into one block per structure, keyed by its handle line.
std::vector<std::string> dmidecode_blocks(const std::string& reading);

}  // namespace support
