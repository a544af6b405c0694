#include "support/real_tables.h"

#include "support/scripted_machine.h"

namespace support {

std::vector<platform::StoredStructure> smbios27_table() {
  return {
      // BIOS (length 18h): vendor, version, segment F000h, date, 8 MB ROM (code 7Fh),
      // characteristics (socketed, flash, PCI, ...), extension bytes, release 4.6.
      make_structure(0, 0x0000,
                     {1, 2, 0x00, 0xF0, 3, 0x7F, 0x80, 0x98, 0xEB, 0x4B, 0, 0, 0, 0,
                      0x03, 0x0D, 0x04, 0x06, 0xFF, 0xFF},
                     {"Halcyon Firmware Inc.", "P2.07", "08/14/2012"}),
      // System (1Bh): four strings, UUID, wake-up type 06h (power switch), SKU, family.
      make_structure(1, 0x0001,
                     {1, 2, 3, 4, 0x4C, 0x4C, 0x44, 0x45, 0x00, 0x54, 0x10, 0x80, 0x35, 0x48,
                      0xB1, 0xC0, 0x4F, 0x50, 0x32, 0x53, 0x06, 5, 6},
                     {"Halcyon Computer Corp.", "Quasar 7720", "Rev A02", "QX7720-0099841",
                      "SKU-7720-DT", "Quasar"}),
      // Base Board (0Fh): five strings, features 09h, location, chassis 0003h,
      // board type 0Ah (motherboard), no contained objects.
      make_structure(2, 0x0002, {1, 2, 3, 4, 5, 0x09, 6, 0x03, 0x00, 0x0A, 0},
                     {"Halcyon Computer Corp.", "0K7720", "A01", "/QX7720/CN1296", "Asset-0042",
                      "Board Slot"}),
      // Enclosure (16h): desktop (03h), no lock; states 03h (safe), security 03h
      // (none), OEM dword, height, one cord, no contained elements, SKU string.
      make_structure(3, 0x0003,
                     {1, 0x03, 2, 3, 4, 0x03, 0x03, 0x03, 0x03, 0, 0, 0, 0, 0, 1, 0, 3, 5},
                     {"Halcyon Computer Corp.", "Desk 2", "QX7720-0099841", "Asset-0042",
                      "SKU-Chassis"}),
      // Processor (2Ah): central (03h), Pentium family (0Bh), ID 000306A9h BFEBFBFFh,
      // 3.3V supported, 100 MHz bus, 3800 and 3400 MHz, populated and enabled, ZIF
      // socket, caches 0005h to 0007h, serial, asset and part strings, four cores.
      make_structure(4, 0x0004,
                     {1, 0x03, 0x0B, 2, 0xA9, 0x06, 0x03, 0x00, 0xFF, 0xFB, 0xEB, 0xBF, 3, 0x02,
                      100, 0, 0xD8, 0x0E, 0x48, 0x0D, 0x41, 0x04, 0x05, 0x00, 0x06, 0x00, 0x07,
                      0x00, 4, 5, 6, 4, 4, 4, 0xFC, 0x00, 0x0B, 0x00},
                     {"SOCKET 0", "Intel(R) Corporation",
                      "Intel(R) Pentium(R) CPU G2120 @ 3.10GHz", "To Be Filled By O.E.M.",
                      "Asset-CPU", "Part-CPU"}),
      // Memory Controller (14h, two slots): method 03h (none), capability 04h (none),
      // one-way interleave, 2048 MB modules (code 0Bh), unknown speed, DIMM SDRAM,
      // 3.3V, modules 0009h and 000Ah, enabled capability 04h.
      make_structure(5, 0x0008,
                     {0x03, 0x04, 0x03, 0x03, 0x0B, 0x02, 0x00, 0x00, 0x05, 0x02, 2, 0x09, 0x00,
                      0x0A, 0x00, 0x04}),
      // Memory Modules (0Ch): banks 0&1 and 2&3, 10 ns, DIMM SDRAM, 2048 MB double
      // bank installed and enabled, no errors.
      make_structure(6, 0x0009, {1, 0x01, 10, 0x00, 0x05, 0x8B, 0x8B, 0x00}, {"DIMM0"}),
      make_structure(6, 0x000A, {1, 0x23, 10, 0x00, 0x05, 0x8B, 0x8B, 0x00}, {"DIMM1"}),
      // Caches (13h): levels 1 to 3, enabled, write back, internal; 256K, 1024K and
      // 16384K (above the form's four digits); synchronous SRAM; speed, ECC, type and
      // associativity bytes of SMBIOS 2.1.
      make_structure(7, 0x0005,
                     {1, 0x80, 0x01, 0x00, 0x01, 0x00, 0x01, 0x20, 0x00, 0x20, 0x00, 0, 0x04,
                      0x04, 0x07},
                     {"L1-Cache"}),
      make_structure(7, 0x0006,
                     {1, 0x81, 0x01, 0x00, 0x04, 0x00, 0x04, 0x20, 0x00, 0x20, 0x00, 0, 0x05,
                      0x05, 0x07},
                     {"L2-Cache"}),
      make_structure(7, 0x0007,
                     {1, 0x82, 0x01, 0x00, 0x40, 0x00, 0x40, 0x20, 0x00, 0x20, 0x00, 0, 0x06,
                      0x05, 0x09},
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
      make_structure(13, 0x0011, {1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                     {"enUS"}),
      // Group Associations (08h): one item, the processor.
      make_structure(14, 0x0012, {1, 4, 0x04, 0x00}, {"Cpu Module"}),
      // System Event Log (17h): 4096 bytes of 32-bit memory at FFC00000h, valid,
      // log header type 1, no descriptors.
      make_structure(15, 0x0013,
                     {0x00, 0x10, 0x00, 0x00, 0x10, 0x00, 0x03, 0x01, 0, 0, 0, 0, 0x00, 0x00, 0xC0,
                      0xFF, 0x01, 0, 2}),
      // Physical Memory Array (0Fh): system board, system memory, no ECC, 16 GB,
      // two devices.
      make_structure(16, 0x0014, {0x03, 0x03, 0x03, 0x00, 0x00, 0x00, 0x01, 0xFE, 0xFF, 2, 0}),
      // Memory Device (22h): 4096 MB DDR3 DIMM at 1600 MT/s.
      make_structure(17, 0x0015,
                     {0x14, 0x00, 0xFE, 0xFF, 64, 0, 64, 0, 0x00, 0x10, 0x09, 0, 1, 2, 0x18, 0x80,
                      0x00, 0x40, 0x06, 3, 4, 5, 6, 0x02, 0, 0, 0, 0, 0x40, 0x06},
                     {"ChannelA-DIMM0", "BANK 0", "Nebula Memory", "0F3A9921", "Asset-RAM",
                      "NM3U1600-4G"}),
      // System Boot Information (0Bh): no errors.
      make_structure(32, 0x0016, {0, 0, 0, 0, 0, 0, 0x00}),
      make_structure(127, 0x0017, {}),
  };
}

std::vector<platform::StoredStructure> smbios3_table() {
  return {
      // BIOS (1Ah): segment E800h, ROM size FFh with the extended size 32 MB,
      // characteristics "not supported", release 0.0, extended ROM size word.
      make_structure(0, 0x0000,
                     {1, 2, 0x00, 0xE8, 3, 0xFF, 0x08, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x1C, 0x00,
                      0x00, 0xFF, 0xFF, 0x20, 0x00},
                     {"Tabrix Virtual Firmware", "1.16.3-2", "04/01/2024"}),
      make_structure(1, 0x0100,
                     {1, 2, 3, 0, 0xC5, 0x61, 0x1D, 0x8F, 0x2E, 0x77, 0x4B, 0x1A, 0x9E, 0x30,
                      0x51, 0x2A, 0x6C, 0x0D, 0x44, 0x18, 0x06, 0, 0},
                     {"Tabrix", "Virtual Machine", "pc-q35-8.2"}),
      // Enclosure (16h): mini PC (23h, outside the 2.0 list), lock present.
      make_structure(3, 0x0300,
                     {1, 0xA3, 2, 0, 0, 0x03, 0x03, 0x03, 0x02, 0, 0, 0, 0, 0, 0, 0, 3, 0},
                     {"Tabrix", "pc-q35-8.2"}),
      // Processor (30h): Core i7 family (C6h), voltage 1.1V (bit 7 set), 100 MHz bus,
      // 4000 and 2400 MHz, populated and enabled, socket LGA775 (15h), caches
      // 0700h, FFFFh, FFFFh, eight cores, characteristics, family 2 C6h, core counts 2.
      make_structure(4, 0x0400,
                     {1, 0x03, 0xC6, 2, 0xA2, 0x06, 0x09, 0x00, 0xFF, 0xFB, 0x8B, 0x17, 3, 0x8B,
                      100, 0, 0xA0, 0x0F, 0x60, 0x09, 0x41, 0x15, 0x00, 0x07, 0xFF, 0xFF, 0xFF,
                      0xFF, 0, 0, 0, 8, 8, 16, 0xEC, 0x00, 0xC6, 0x00, 8, 0, 8, 0, 16, 0},
                     {"CPU 0", "GenuineIntel", "Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz"}),
      // Cache (1Bh, SMBIOS 3.1): level 2, write back, internal; 64K units: 256 x 64K.
      make_structure(7, 0x0700,
                     {1, 0x81, 0x01, 0x00, 0x81, 0x00, 0x81, 0x20, 0x00, 0x20, 0x00, 0, 0x05,
                      0x05, 0x08, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00},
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
      // Physical Memory Array, Memory Device (28h, DDR4, 16 GB), Memory Array Mapped
      // Address, System Boot Information.
      make_structure(16, 0x1000, {0x03, 0x03, 0x03, 0x00, 0x00, 0x00, 0x01, 0xFE, 0xFF, 1, 0}),
      make_structure(17, 0x1100,
                     {0x00, 0x10, 0xFE, 0xFF, 64, 0, 64, 0, 0x00, 0x40, 0x09, 0, 1, 2, 0x1A, 0x80,
                      0x00, 0x80, 0x0C, 3, 4, 0, 5, 0x01, 0, 0, 0, 0, 0x80, 0x0C, 0xB0, 0x04,
                      0xB0, 0x04, 0xB0, 0x04},
                     {"DIMM 0", "Bank 0", "Nebula Memory", "7A1B2C3D", "NM4U3200-16G"}),
      make_structure(19, 0x1300,
                     {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x10, 0x01}),
      make_structure(32, 0x2000, {0, 0, 0, 0, 0, 0, 0x00}),
      // An OEM-specific structure (type DDh) with one string.
      make_structure(221, 0x2100, {0x01, 0x02, 0x03, 0x04, 1}, {"OEM data"}),
      make_structure(127, 0xFEFF, {}),
  };
}

}  // namespace support
