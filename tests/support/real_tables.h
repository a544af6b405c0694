// Tables shaped like those of real machines, written byte by byte from the public
// SMBIOS standard: an SMBIOS 2.7 desktop (formatted areas longer than the 2.0
// layouts, every type 0 to 15 and the memory, boot and end-of-table types after
// them) and an SMBIOS 3.x machine such as VM firmware builds (handles 0100h and up,
// values outside the 2.0 lists, an OEM type, the end of table at FEFFh); the same
// machines as whole tables of 60 and 96 structures, most of them of types above 15;
// and the files such tables travel in.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "smbios/smbios_table.h"

namespace support {

std::vector<platform::StoredStructure> smbios27_table();
std::vector<platform::StoredStructure> smbios3_table();

// The 2.7 desktop whole: 60 structures, handles 0000h to 003Ch with the end of the
// table at 0017h, port connectors, slots, four Memory Devices with their mapped
// addresses, OEM types 128, 136 and 221, an inactive structure; its System's
// serial number and SKU share the version's string.
std::vector<platform::StoredStructure> desktop27_machine();
// The 3.x machine whole: 96 structures, sixteen Memory Devices in the 3.2 layout,
// IPMI, power supplies, TPM, OEM types, the end of the table at FEFFh.
std::vector<platform::StoredStructure> server3_machine();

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

// The files a table travels in. The dump is laid out as `dmidecode --dump-bin`
// writes it: the entry point at offset 0, the table at offset 20h.
Bytes dump_2x(const Bytes& table, uint8_t major, uint8_t minor, uint16_t count);
Bytes dump_3x(const Bytes& table, uint8_t major, uint8_t minor, uint8_t docrev);
Bytes windows_blob(const Bytes& table, uint8_t major, uint8_t minor);

// dmidecode's reading of a dump, without the line that names the file; "" (and a
// test failure) when it cannot read it.
std::string dmidecode_reading(const std::string& dump);
// The structures of such a reading, one block each from its "Handle" line, keyed
// by that line.
std::map<std::string, std::string> dmidecode_blocks(const std::string& reading);

}  // namespace support
