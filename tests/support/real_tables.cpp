#include "support/real_tables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/process.h"
#include "support/scripted_machine.h"

namespace support {

Bytes byte(uint8_t v) { return {v}; }
Bytes word(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes dword(uint32_t v) { return word(static_cast<uint16_t>(v)) + word(static_cast<uint16_t>(v >> 16)); }
Bytes qword(uint64_t v) { return dword(static_cast<uint32_t>(v)) + dword(static_cast<uint32_t>(v >> 32)); }
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

platform::StoredStructure structure(uint8_t type, uint16_t handle, const Bytes& fields,
                                    std::initializer_list<std::string> strings) {
  platform::StoredStructure s;
  s.formatted = Bytes{type, static_cast<uint8_t>(4 + fields.size())} + word(handle) + fields;
  s.strings.assign(strings.begin(), strings.end());
  return s;
}

platform::StoredStructure memory_device(uint16_t handle, uint16_t array, const std::string& locator,
                                        uint32_t size_mb) {
  // Sizes from 32 GB on go into the extended size field.
  const bool extended = size_mb >= 0x7FFF;
  const Bytes fields = word(array) + word(0xFFFE) + word(72) + word(64) +
                       word(static_cast<uint16_t>(extended ? 0x7FFF : size_mb)) + byte(0x09) /* DIMM */ +
                       byte(0) + byte(1) + byte(2) + byte(0x1A) /* DDR4 */ + word(0x0080) + word(2933) +
                       byte(3) + byte(4) + byte(0) + byte(5) + byte(2) + dword(extended ? size_mb : 0) +
                       word(2933) + word(1200) + word(1200) + word(1200) + byte(0x03) + word(0x0008) +
                       byte(0) + word(0) + word(0) + word(0) + word(0) + qword(0) +
                       qword(static_cast<uint64_t>(size_mb) << 20) + qword(0) + qword(0);
  return structure(17, handle, fields,
                   {locator, "P0_Node0_Channel" + locator.substr(locator.size() - 1), "Kestrel Memory",
                    "SN" + std::to_string(0x4A00 + handle), "KM32GR8-2933"});
}

namespace {

platform::StoredStructure port(uint16_t handle, const std::string& inner, const std::string& outer,
                               uint8_t connector, uint8_t kind) {
  return structure(8, handle, byte(1) + byte(0) + byte(2) + byte(connector) + byte(kind), {inner, outer});
}

platform::StoredStructure slot(uint16_t handle, const std::string& name, uint8_t type, uint8_t bus) {
  return structure(9, handle,
                   byte(1) + byte(type) + byte(0x0D) + byte(0x04) + byte(0x04) + word(bus) + byte(0x0C) +
                       byte(0x01) + word(0) + byte(bus) + byte(0),
                   {name});
}

}  // namespace

std::vector<platform::StoredStructure> smbios27_table() {
  return {
      // BIOS (length 18h): vendor, version, segment F000h, date, 8 MB ROM (code 7Fh),
      // characteristics (socketed, flash, PCI, ...), extension bytes, release 4.6.
      make_structure(0, 0x0000, {1, 2, 0x00, 0xF0, 3,    0x7F, 0x80, 0x98, 0xEB, 0x4B,
                                 0, 0, 0,    0,    0x03, 0x0D, 0x04, 0x06, 0xFF, 0xFF},
                     {"Halcyon Firmware Inc.", "P2.07", "08/14/2012"}),
      // System (1Bh): four strings, UUID, wake-up type 06h (power switch), SKU, family.
      make_structure(
          1, 0x0001, {1,    2,    3,    4,    0x4C, 0x4C, 0x44, 0x45, 0x00, 0x54, 0x10, 0x80,
                      0x35, 0x48, 0xB1, 0xC0, 0x4F, 0x50, 0x32, 0x53, 0x06, 5,    6},
          {"Halcyon Computer Corp.", "Quasar 7720", "Rev A02", "QX7720-0099841", "SKU-7720-DT", "Quasar"}),
      // Base Board (0Fh): five strings, features 09h, location, chassis 0003h,
      // board type 0Ah (motherboard), no contained objects.
      make_structure(
          2, 0x0002, {1, 2, 3, 4, 5, 0x09, 6, 0x03, 0x00, 0x0A, 0},
          {"Halcyon Computer Corp.", "0K7720", "A01", "/QX7720/CN1296", "Asset-0042", "Board Slot"}),
      // Enclosure (16h): desktop (03h), no lock; states 03h (safe), security 03h
      // (none), OEM dword, height, one cord, no contained elements, SKU string.
      make_structure(3, 0x0003, {1, 0x03, 2, 3, 4, 0x03, 0x03, 0x03, 0x03, 0, 0, 0, 0, 0, 1, 0, 3, 5},
                     {"Halcyon Computer Corp.", "Desk 2", "QX7720-0099841", "Asset-0042", "SKU-Chassis"}),
      // Processor (2Ah): central (03h), Pentium family (0Bh), ID 000306A9h BFEBFBFFh,
      // 3.3V supported, 100 MHz bus, 3800 and 3400 MHz, populated and enabled, ZIF
      // socket, caches 0005h to 0007h, serial, asset and part strings, four cores.
      make_structure(4, 0x0004, {1,    0x03, 0x0B, 2,    0xA9, 0x06, 0x03, 0x00, 0xFF, 0xFB, 0xEB, 0xBF, 3,
                                 0x02, 100,  0,    0xD8, 0x0E, 0x48, 0x0D, 0x41, 0x04, 0x05, 0x00, 0x06, 0x00,
                                 0x07, 0x00, 4,    5,    6,    4,    4,    4,    0xFC, 0x00, 0x0B, 0x00},
                     {"SOCKET 0", "Intel(R) Corporation", "Intel(R) Pentium(R) CPU G2120 @ 3.10GHz",
                      "To Be Filled By O.E.M.", "Asset-CPU", "Part-CPU"}),
      // Memory Controller (14h, two slots): method 03h (none), capability 04h (none),
      // one-way interleave, 2048 MB modules (code 0Bh), unknown speed, DIMM SDRAM,
      // 3.3V, modules 0009h and 000Ah, enabled capability 04h.
      make_structure(
          5, 0x0008,
          {0x03, 0x04, 0x03, 0x03, 0x0B, 0x02, 0x00, 0x00, 0x05, 0x02, 2, 0x09, 0x00, 0x0A, 0x00, 0x04}),
      // Memory Modules (0Ch): banks 0&1 and 2&3, 10 ns, DIMM SDRAM, 2048 MB double
      // bank installed and enabled, no errors.
      make_structure(6, 0x0009, {1, 0x01, 10, 0x00, 0x05, 0x8B, 0x8B, 0x00}, {"DIMM0"}),
      make_structure(6, 0x000A, {1, 0x23, 10, 0x00, 0x05, 0x8B, 0x8B, 0x00}, {"DIMM1"}),
      // Caches (13h): levels 1 to 3, enabled, write back, internal; 256K, 1024K and
      // 16384K (above the form's four digits); synchronous SRAM; speed, ECC, type and
      // associativity bytes of SMBIOS 2.1.
      make_structure(7, 0x0005,
                     {1, 0x80, 0x01, 0x00, 0x01, 0x00, 0x01, 0x20, 0x00, 0x20, 0x00, 0, 0x04, 0x04, 0x07},
                     {"L1-Cache"}),
      make_structure(7, 0x0006,
                     {1, 0x81, 0x01, 0x00, 0x04, 0x00, 0x04, 0x20, 0x00, 0x20, 0x00, 0, 0x05, 0x05, 0x07},
                     {"L2-Cache"}),
      make_structure(7, 0x0007,
                     {1, 0x82, 0x01, 0x00, 0x40, 0x00, 0x40, 0x20, 0x00, 0x20, 0x00, 0, 0x06, 0x05, 0x09},
                     {"L3-Cache"}),
      // Port connectors (09h): a PS/2 mouse port and a USB port.
      make_structure(8, 0x000B, {1, 0x00, 2, 0x0F, 0x0E}, {"J1A1", "PS2Mouse"}),
      make_structure(8, 0x000C, {1, 0x00, 2, 0x12, 0x10}, {"J3A1", "USB1"}),
      // System slot (11h): PCI, 32 bit, available, long, ID 1, 3.3V and shared, PME,
      // segment 0, bus 0, device 1 function 0.
      make_structure(9, 0x000D, {1, 0x06, 0x05, 0x03, 0x04, 0x01, 0x00, 0x0C, 0x01, 0x00, 0x00, 0x00, 0x08},
                     {"PCI1"}),
      // On Board Devices (08h): enabled video and enabled Ethernet.
      make_structure(10, 0x000E, {0x83, 1, 0x85, 2}, {"Onboard VGA", "Onboard LAN"}),
      // OEM Strings (05h) with three strings; configuration options with one.
      make_structure(11, 0x000F, {3}, {"OEM-1: build 42", "OEM-2: line B", "OEM-3: tag"}),
      make_structure(12, 0x0010, {1}, {"Jumper JP1: 1-2 clear CMOS"}),
      // BIOS Language (16h): one language, abbreviated format, current 1.
      make_structure(13, 0x0011, {1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {"enUS"}),
      // Group Associations (08h): one item, the processor.
      make_structure(14, 0x0012, {1, 4, 0x04, 0x00}, {"Cpu Module"}),
      // System Event Log (17h): 4096 bytes of 32-bit memory at FFC00000h, valid,
      // log header type 1, no descriptors.
      make_structure(
          15, 0x0013,
          {0x00, 0x10, 0x00, 0x00, 0x10, 0x00, 0x03, 0x01, 0, 0, 0, 0, 0x00, 0x00, 0xC0, 0xFF, 0x01, 0, 2}),
      // Physical Memory Array (0Fh): system board, system memory, no ECC, 16 GB,
      // two devices.
      make_structure(16, 0x0014, {0x03, 0x03, 0x03, 0x00, 0x00, 0x00, 0x01, 0xFE, 0xFF, 2, 0}),
      // Memory Device (22h): 4096 MB DDR3 DIMM at 1600 MT/s.
      make_structure(17, 0x0015, {0x14, 0x00, 0xFE, 0xFF, 64, 0, 64, 0, 0x00, 0x10, 0x09, 0, 1, 2,    0x18,
                                  0x80, 0x00, 0x40, 0x06, 3,  4, 5,  6, 0x02, 0,    0,    0, 0, 0x40, 0x06},
                     {"ChannelA-DIMM0", "BANK 0", "Nebula Memory", "0F3A9921", "Asset-RAM", "NM3U1600-4G"}),
      // System Boot Information (0Bh): no errors.
      make_structure(32, 0x0016, {0, 0, 0, 0, 0, 0, 0x00}),
      make_structure(127, 0x0017, {}),
  };
}

std::vector<platform::StoredStructure> smbios3_table() {
  return {
      // BIOS (1Ah): segment E800h, ROM size FFh with the extended size 32 MB,
      // characteristics "not supported", release 0.0, extended ROM size word.
      make_structure(0, 0x0000, {1, 2, 0x00, 0xE8, 3,    0xFF, 0x08, 0,    0,    0,    0,
                                 0, 0, 0,    0x00, 0x1C, 0x00, 0x00, 0xFF, 0xFF, 0x20, 0x00},
                     {"Tabrix Virtual Firmware", "1.16.3-2", "04/01/2024"}),
      make_structure(1, 0x0100, {1,    2,    3,    0,    0xC5, 0x61, 0x1D, 0x8F, 0x2E, 0x77, 0x4B, 0x1A,
                                 0x9E, 0x30, 0x51, 0x2A, 0x6C, 0x0D, 0x44, 0x18, 0x06, 0,    0},
                     {"Tabrix", "Virtual Machine", "pc-q35-8.2"}),
      // Enclosure (16h): mini PC (23h, outside the 2.0 list), lock present.
      make_structure(3, 0x0300, {1, 0xA3, 2, 0, 0, 0x03, 0x03, 0x03, 0x02, 0, 0, 0, 0, 0, 0, 0, 3, 0},
                     {"Tabrix", "pc-q35-8.2"}),
      // Processor (30h): Core i7 family (C6h), voltage 1.1V (bit 7 set), 100 MHz bus,
      // 4000 and 2400 MHz, populated and enabled, socket LGA775 (15h), caches
      // 0700h, FFFFh, FFFFh, eight cores, characteristics, family 2 C6h, core counts 2.
      make_structure(4, 0x0400,
                     {1, 0x03, 0xC6, 2,    0xA2, 0x06, 0x09, 0x00, 0xFF, 0xFB, 0x8B, 0x17, 3,    0x8B, 100,
                      0, 0xA0, 0x0F, 0x60, 0x09, 0x41, 0x15, 0x00, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,
                      0, 8,    8,    16,   0xEC, 0x00, 0xC6, 0x00, 8,    0,    8,    0,    16,   0},
                     {"CPU 0", "GenuineIntel", "Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz"}),
      // Cache (1Bh, SMBIOS 3.1): level 2, write back, internal; 64K units: 256 x 64K.
      make_structure(7, 0x0700, {1,    0x81, 0x01, 0x00, 0x81, 0x00, 0x81, 0x20, 0x00, 0x20, 0x00, 0,
                                 0x05, 0x05, 0x08, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00},
                     {"L2 Cache"}),
      // Port connector: SAS/SATA plug receptacle (22h) and SATA port (20h), both
      // outside the 2.0 lists.
      make_structure(8, 0x0800, {1, 0x22, 0, 0x00, 0x20}, {"SATA0"}),
      // System slot (11h): PCI Express Gen 3 x16 (B6h), width x16 (0Dh), in use, long.
      make_structure(9, 0x0900, {1, 0xB6, 0x0D, 0x04, 0x04, 0x01, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0x10},
                     {"PCIE1"}),
      // On Board Devices: an enabled SATA controller (09h, outside the 2.0 list).
      make_structure(10, 0x0A00, {0x89, 1}, {"Onboard SATA"}),
      make_structure(11, 0x0B00, {2}, {"VM OEM string 1", "VM OEM string 2"}),
      // BIOS Language (16h): two installable languages, long format, current 2.
      make_structure(13, 0x0D00, {2, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
                     {"en|US|iso8859-1", "fr|CA|iso8859-1"}),
      // Group Associations (0Bh): two items, the processor and its cache.
      make_structure(14, 0x0E00, {1, 4, 0x00, 0x04, 7, 0x00, 0x07}, {"Cpu Module"}),
      // Physical Memory Array (17h, SMBIOS 2.7): system board, system memory,
      // multi-bit ECC, a maximum capacity of 4 TB, past the kB dword (80000000h), in
      // the extended capacity; one device. Then a Memory Device (28h, DDR4, 16 GB), a
      // Memory Array Mapped Address, System Boot Information.
      structure(16, 0x1000,
                byte(0x03) + byte(0x03) + byte(0x06) + dword(0x80000000u) + word(0xFFFE) + word(1) +
                    qword(4ull << 40)),
      make_structure(17, 0x1100, {0x00, 0x10, 0xFE, 0xFF, 64,   0,    64,   0,    0x00, 0x40, 0x09, 0,
                                  1,    2,    0x1A, 0x80, 0x00, 0x80, 0x0C, 3,    4,    0,    5,    0x01,
                                  0,    0,    0,    0,    0x80, 0x0C, 0xB0, 0x04, 0xB0, 0x04, 0xB0, 0x04},
                     {"DIMM 0", "Bank 0", "Nebula Memory", "7A1B2C3D", "NM4U3200-16G"}),
      make_structure(19, 0x1300, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x10, 0x01}),
      make_structure(32, 0x2000, {0, 0, 0, 0, 0, 0, 0x00}),
      // An OEM-specific structure (type DDh) with one string.
      make_structure(221, 0x2100, {0x01, 0x02, 0x03, 0x04, 1}, {"OEM data"}),
      make_structure(127, 0xFEFF, {}),
  };
}

namespace {

// Inserts `more` before the end of the table.
void add_before_end(std::vector<platform::StoredStructure>& table,
                    std::vector<platform::StoredStructure> more) {
  table.insert(table.end() - 1, more.begin(), more.end());
}

}  // namespace

std::vector<platform::StoredStructure> desktop27_machine() {
  auto t = smbios27_table();
  // The System structure's serial number and SKU name its version's string.
  t[1].formatted[7] = 3;
  t[1].formatted[0x19] = 3;
  std::vector<platform::StoredStructure> more;
  uint16_t h = 0x0018;
  const char* ports[][2] = {{"J1A1", "Keyboard"}, {"J2A1", "TV Out"}, {"J2A2A", "COM A"}, {"J2A2B", "Video"},
                            {"J3A1", "USB2"},     {"J5A1", "LAN"},    {"J5A1", "USB3"},   {"J9G1", "SATA0"},
                            {"J9G2", "SATA1"},    {"J9H1", "Audio"}};
  for (const auto& p : ports) more.push_back(port(h++, p[0], p[1], 0x12, 0x10));
  for (int i = 0; i < 5; ++i)
    more.push_back(slot(h++, "PCIEX16_" + std::to_string(i + 1), 0xA6, static_cast<uint8_t>(i + 1)));
  std::vector<uint16_t> devices = {0x0015};
  for (int i = 1; i < 4; ++i) {
    devices.push_back(h);
    more.push_back(structure(17, h++,
                             word(0x0014) + word(0xFFFE) + word(64) + word(64) + word(4096) + byte(9) +
                                 byte(0) + byte(1) + byte(2) + byte(0x18) + word(0x0080) + word(1600) +
                                 byte(3) + byte(4) + byte(5) + byte(6) + byte(2) + dword(0) + word(1600),
                             {"Channel" + std::string(1, i < 2 ? 'A' : 'B') + "-DIMM" + std::to_string(i % 2),
                              "BANK " + std::to_string(i), "Nebula Memory", "0F3A992" + std::to_string(i),
                              "Asset-RAM", "NM3U1600-4G"}));
  }
  const uint16_t mapped = h;
  more.push_back(structure(19, h++, dword(0) + dword(0x00FFFFFF) + word(0x0014) + byte(4)));
  for (int i = 0; i < 4; ++i)
    more.push_back(structure(20, h++,
                             dword(static_cast<uint32_t>(i) << 22) +
                                 dword((static_cast<uint32_t>(i + 1) << 22) - 1) + word(devices[i]) +
                                 word(mapped) + byte(0xFF) + byte(0xFF) + byte(0xFF)));
  more.push_back(
      structure(41, h++, byte(1) + byte(0x83) + byte(1) + word(0) + byte(0) + byte(0x10), {"Onboard IGD"}));
  more.push_back(
      structure(41, h++, byte(1) + byte(0x85) + byte(1) + word(0) + byte(0) + byte(0xC8), {"Onboard LAN"}));
  more.push_back(structure(24, h++, byte(0x5A)));
  more.push_back(structure(136, h++, word(0x5AA5)));
  more.push_back(structure(128, h++, byte(1) + byte(2) + dword(0x00010203), {"OEM data A", "OEM data B"}));
  more.push_back(structure(221, h++,
                           byte(3) + byte(1) + word(0x0102) + byte(2) + word(0x0304) + byte(3) + word(0x0506),
                           {"Reference Code - CPU", "uCode Version", "TXT ACM version"}));
  more.push_back(structure(126, h++, byte(1) + byte(0x03), {"Removed option"}));
  for (int i = 4; t.size() + more.size() < 60; ++i)
    more.push_back(port(h++, "USB" + std::to_string(i), "USB", 0x12, 0x10));
  add_before_end(t, more);
  return t;
}

std::vector<platform::StoredStructure> server3_machine() {
  auto t = smbios3_table();
  std::vector<platform::StoredStructure> more;
  uint16_t h = 0x2200;
  for (int i = 1; i < 16; ++i)
    more.push_back(memory_device(
        h++, 0x1000, "DIMM " + std::string(1, static_cast<char>('A' + i / 2)) + std::to_string(i % 2 + 1),
        i % 4 == 0 ? 16384 : 32768));
  more.push_back(structure(19, h++,
                           dword(0xFFFFFFFFu) + dword(0xFFFFFFFFu) + word(0x1000) + byte(8) +
                               qword(0x0000010000000000ull) + qword(0x000001FFFFFFFFFFull)));
  more.push_back(
      structure(38, h++, byte(1) + byte(0x20) + byte(0x20) + byte(0xFF) + qword(0x0CA3) + byte(0) + byte(0)));
  for (int i = 0; i < 2; ++i)
    more.push_back(structure(39, h++,
                             byte(1) + byte(1) + byte(2) + byte(3) + byte(4) + byte(5) + byte(6) + byte(7) +
                                 word(1100) + word(0x11A2) + word(0xFFFF) + word(0xFFFF) + word(0xFFFF),
                             {"PSU" + std::to_string(i + 1), "PWR SPLY,1100W", "Pelican",
                              "PS0" + std::to_string(i), "Not Specified", "1100W-PLT", "A00"}));
  for (int i = 0; i < 4; ++i)
    more.push_back(structure(
        41, h++, byte(1) + byte(0x85) + byte(static_cast<uint8_t>(i + 1)) + word(0) + byte(0x19) + byte(0),
        {"NIC" + std::to_string(i + 1)}));
  more.push_back(structure(43, h++,
                           Bytes{'N', 'T', 'C', 0} + byte(2) + byte(0) + dword(0x00070002) + dword(0) +
                               byte(1) + qword(0x10) + dword(0),
                           {"TPM 2.0, Rev 1.38"}));
  more.push_back(structure(126, h++, byte(1) + byte(0x05), {"Disabled riser"}));
  for (int i = 0; i < 3; ++i)
    more.push_back(structure(
        221, h++, byte(2) + byte(1) + word(static_cast<uint16_t>(0x0100 + i)) + byte(2) + word(0x0203),
        {"Platform component " + std::to_string(i), "Version " + std::to_string(i) + ".0"}));
  more.push_back(structure(0xC1, h++, dword(0xC0FFEE00u) + dword(0x12345678u)));
  more.push_back(structure(0xC1, h++, dword(0xC0FFEE01u) + dword(0x9ABCDEF0u)));
  more.push_back(structure(0x80, h++, byte(1), {"Vendor tag"}));
  for (int i = 0; i < 8; ++i)
    more.push_back(slot(h++, "PCIe Slot " + std::to_string(i + 2), 0xB6, static_cast<uint8_t>(0x17 + i)));
  for (int i = 0; t.size() + more.size() < 96; ++i)
    more.push_back(port(h++, "INT" + std::to_string(i), "Internal", 0xFF, 0xFF));
  add_before_end(t, more);
  return t;
}

Bytes dump_2x(const Bytes& table, uint8_t major, uint8_t minor, uint16_t count) {
  std::string error;
  size_t largest = 0;
  if (auto parsed = platform::parse_table(table.data(), table.size(), error))
    for (const auto& s : *parsed) largest = std::max(largest, s.size());
  Bytes dmi = Bytes{'_', 'D', 'M', 'I', '_', 0} + word(static_cast<uint16_t>(table.size())) + dword(0x20) +
              word(count) + byte(static_cast<uint8_t>(major << 4 | minor));
  uint8_t sum = 0;
  for (uint8_t b : dmi) sum = static_cast<uint8_t>(sum + b);
  dmi[5] = static_cast<uint8_t>(-sum);
  Bytes entry = Bytes{'_', 'S', 'M', '_', 0, 0x1F, major, minor} + word(static_cast<uint16_t>(largest)) +
                byte(0) + Bytes(5, 0) + dmi;
  sum = 0;
  for (uint8_t b : entry) sum = static_cast<uint8_t>(sum + b);
  entry[4] = static_cast<uint8_t>(-sum);
  entry.resize(0x20, 0);
  return entry + table;
}

Bytes dump_3x(const Bytes& table, uint8_t major, uint8_t minor, uint8_t docrev) {
  Bytes entry = Bytes{'_', 'S', 'M', '3', '_', 0, 0x18, major, minor, docrev, 1, 0} +
                dword(static_cast<uint32_t>(table.size())) + qword(0x20);
  uint8_t sum = 0;
  for (uint8_t b : entry) sum = static_cast<uint8_t>(sum + b);
  entry[5] = static_cast<uint8_t>(-sum);
  entry.resize(0x20, 0);
  return entry + table;
}

Bytes windows_blob(const Bytes& table, uint8_t major, uint8_t minor) {
  return Bytes{0, major, minor, 0} + dword(static_cast<uint32_t>(table.size())) + table;
}

std::string dmidecode_reading(const std::string& dump) {
  std::string dmidecode = "/usr/sbin/dmidecode";
  if (::access(dmidecode.c_str(), X_OK) != 0) dmidecode = "/usr/bin/dmidecode";
  auto r = run_process(dmidecode, {"--from-dump", dump});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Handle "), std::string::npos) << r.out << r.err;
  std::string out;
  size_t at = 0;
  while (at < r.out.size()) {
    size_t end = r.out.find('\n', at);
    end = end == std::string::npos ? r.out.size() : end + 1;
    const std::string line = r.out.substr(at, end - at);
    if (line.rfind("Reading SMBIOS/DMI data from file", 0) != 0) out += line;
    at = end;
  }
  return out;
}

std::map<std::string, std::string> dmidecode_blocks(const std::string& reading) {
  std::map<std::string, std::string> blocks;
  size_t at = reading.find("Handle ");
  while (at != std::string::npos && at < reading.size()) {
    size_t next = reading.find("\n\nHandle ", at);
    const std::string block = reading.substr(at, next == std::string::npos ? std::string::npos : next - at);
    blocks[block.substr(0, block.find(','))] = block;
    at = next == std::string::npos ? next : next + 2;
  }
  return blocks;
}

}  // namespace support
