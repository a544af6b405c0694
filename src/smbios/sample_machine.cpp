#include "smbios/sample_machine.h"

#include <initializer_list>
#include <string>

#include "smbios/smbios_table.h"

namespace platform {

namespace {

class TableBuilder {
 public:
  // Appends a structure: `fields` is the formatted area after the 4-byte header.
  uint16_t add(uint8_t type, std::initializer_list<uint8_t> fields,
               std::initializer_list<const char*> strings = {}) {
    StoredStructure s;
    s.formatted = {type, static_cast<uint8_t>(4 + fields.size()), 0, 0};
    s.formatted.insert(s.formatted.end(), fields.begin(), fields.end());
    s.set_handle(next_handle_);
    for (const char* text : strings) s.strings.emplace_back(text);
    table_.push_back(std::move(s));
    return next_handle_++;
  }
  uint16_t next_handle() const { return next_handle_; }
  std::vector<uint8_t> bytes() const { return serialize_table(table_); }

 private:
  std::vector<StoredStructure> table_;
  uint16_t next_handle_ = 0;
};

constexpr uint8_t lo(uint16_t v) { return static_cast<uint8_t>(v); }
constexpr uint8_t hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }

}  // namespace

std::vector<uint8_t> sample_machine_table() {
  TableBuilder t;
  // 0 BIOS Information: vendor, version, segment E800h, date, 128K ROM, characteristics.
  t.add(0, {1, 2, 0x00, 0xE8, 3, 0x01, 0x90, 0x9A, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00},
        {"Meridian Software Inc.", "4.51PG Rev 1.07", "06/14/96"});
  // 1 System, 2 Base Board.
  t.add(1, {1, 2, 3, 4}, {"Halcyon Computer Corp.", "Halcyon P5-133 Desktop", "Rev 1.2", "HC5133-0041872"});
  t.add(2, {1, 2, 3, 4}, {"Halcyon Computer Corp.", "HX430-TX Mainboard", "1.03", "MB9612-00417"});
  // 3 Chassis: desktop with a lock.
  t.add(3, {1, 0x83, 2, 3, 4}, {"Halcyon Computer Corp.", "HC-DT3", "CH9611-20388", "IT-ASSET-00731"});
  // 4 Processor: Socket 7 Pentium 133 MHz, 3.3 V, 66 MHz bus, populated and enabled, ZIF.
  t.add(4, {1,    0x03, 0x0B, 2,  0x2C, 0x05,    0x00,    0x00,    0xBF,    0x01, 0x00,
            0x00, 3,    0x02, 66, 0,    lo(200), hi(200), lo(133), hi(133), 0x41, 0x04},
        {"Socket 7", "Intel", "Pentium(R) Processor 133MHz"});
  // 5 Memory Controller with its two module sockets (the type 6 structures that follow).
  const uint16_t first_module = static_cast<uint16_t>(t.next_handle() + 1);
  const uint16_t second_module = static_cast<uint16_t>(first_module + 1);
  t.add(5, {0x03, 0x04, 0x03, 0x03, 0x05, 0x0C, 0x00, 0x98, 0x00, 0x01, 2, lo(first_module), hi(first_module),
            lo(second_module), hi(second_module)});
  // 6 Memory Modules: two 16 MB EDO SIMM banks at 60 ns.
  t.add(6, {1, 0x01, 60, 0x90, 0x00, 0x04, 0x04, 0x00}, {"SIMM1/SIMM2 (Bank 0)"});
  t.add(6, {1, 0x23, 60, 0x90, 0x00, 0x04, 0x04, 0x00}, {"SIMM3/SIMM4 (Bank 1)"});
  // 7 Caches: 16K internal write-back L1, 256K pipeline-burst L2 on the board.
  const uint16_t l1 =
      t.add(7, {1, 0x80, 0x01, 0x10, 0x00, 0x10, 0x00, 0x02, 0x00, 0x02, 0x00}, {"Internal Cache"});
  const uint16_t l2 =
      t.add(7, {1, 0xA1, 0x01, 0x00, 0x02, 0x00, 0x01, 0x50, 0x00, 0x10, 0x00}, {"External Cache"});
  (void)l1;
  // 8 Port Connectors.
  t.add(8, {1, 0x18, 2, 0x08, 0x09}, {"J12 COM1", "COM A"});
  t.add(8, {1, 0x19, 2, 0x05, 0x05}, {"J14 LPT1", "PRINTER"});
  t.add(8, {1, 0x00, 2, 0x0F, 0x0D}, {"J3 KB", "PS/2 KEYBOARD"});
  // 9 System Slots: two PCI, one ISA.
  t.add(9, {1, 0x06, 0x05, 0x03, 0x04, 1, 0, 0x06}, {"PCI1"});
  t.add(9, {1, 0x06, 0x05, 0x04, 0x04, 2, 0, 0x06}, {"PCI2"});
  t.add(9, {1, 0x03, 0x04, 0x04, 0x04, 0, 0, 0x02}, {"ISA1"});
  // 10 On Board Devices: video and sound, both enabled.
  t.add(10, {0x83, 1, 0x87, 2}, {"S3 Trio64V+ Video", "Crystal CS4232 Audio"});
  // 11 OEM Strings, 12 System Configuration Options.
  t.add(11, {1}, {"Halcyon P5 Series - Build 9614"});
  t.add(12, {1}, {"JP1: 1-2 Normal, 2-3 Clear CMOS"});
  // 13 BIOS Language: one installable language, US English current.
  t.add(13, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {"en|US|iso8859-1"});
  // 14 Group Associations: the cache group, naming the L2 cache.
  t.add(14, {1, 7, lo(l2), hi(l2)}, {"Cache Group"});
  // 15 System Event Log: 1K of memory-mapped log, valid.
  t.add(15, {0x00, 0x04, 0x00, 0x00, 0x10, 0x00, 0x03, 0x01, 0, 0, 0, 0, 0x00, 0xE0, 0x0F, 0x00});
  // End of table.
  t.add(kEndOfTableType, {});
  return t.bytes();
}

}  // namespace platform
