#include "support/real_tables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/process.h"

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
  const Bytes fields = word(array) + word(0xFFFE) + word(72) + word(64) + word(static_cast<uint16_t>(extended ? 0x7FFF : size_mb)) +
                       byte(0x09) /* DIMM */ + byte(0) + byte(1) + byte(2) + byte(0x1A) /* DDR4 */ +
                       word(0x0080) + word(2933) + byte(3) + byte(4) + byte(0) + byte(5) + byte(2) +
                       dword(extended ? size_mb : 0) + word(2933) + word(1200) + word(1200) + word(1200) + byte(0x03) +
                       word(0x0008) + byte(0) + word(0) + word(0) + word(0) + word(0) + qword(0) +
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
  std::vector<platform::StoredStructure> t;
  uint16_t h = 0;
  t.push_back(structure(0, h++,
                        byte(1) + byte(2) + word(0xF000) + byte(3) + byte(0x7F) + qword(0x000000004BF99880ull) +
                            byte(0x03) + byte(0x0D) + byte(4) + byte(6) + byte(0xFF) + byte(0xFF),
                        {"Northgate BIOS Works", "2.17.1246", "03/14/2013"}));
  // Version, serial number and SKU share string 3, as many BIOSes of the time wrote them.
  t.push_back(structure(1, h++,
                        byte(1) + byte(2) + byte(3) + byte(3) + qword(0x4C4A3E8F03D21911ull) +
                            qword(0x8E5DA2B6C00C0D00ull) + byte(0x06) + byte(3) + byte(4),
                        {"Corvid Systems", "CV-7700 Desktop", "To Be Filled By O.E.M.", "Corvid 7000"}));
  t.push_back(structure(2, h++,
                        byte(1) + byte(2) + byte(3) + byte(4) + byte(5) + byte(0x09) + byte(6) + word(3) +
                            byte(0x0A) + byte(0),
                        {"Corvid Systems", "Z77-CV", "1.02", "BSN71502291", "Board Asset", "Mainboard"}));
  t.push_back(structure(3, h++,
                        byte(1) + byte(0x03) + byte(2) + byte(3) + byte(4) + byte(3) + byte(3) + byte(3) +
                            byte(3) + dword(0) + byte(0) + byte(1) + byte(0) + byte(3) + byte(5),
                        {"Corvid Systems", "CV-T3", "CSN0091873", "Asset-0044", "SKU-CV7700"}));
  t.push_back(structure(4, h++,
                        byte(1) + byte(3) + byte(0xC6) + byte(2) + qword(0xBFEBFBFF000306A9ull) + byte(3) +
                            byte(0x8C) + word(100) + word(3900) + word(3400) + byte(0x41) + byte(0x2D) +
                            word(5) + word(6) + word(7) + byte(4) + byte(4) + byte(4) + byte(4) + byte(4) +
                            byte(8) + word(0x00FC) + word(0x00C6),
                        {"SOCKET 0", "Intel(R) Corporation", "Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz",
                         "To Be Filled By O.E.M."}));
  const uint16_t caches[3][2] = {{0x0180, 0x0100}, {0x0181, 0x0400}, {0x0182, 0x2000}};
  const char* cache_names[] = {"L1 Cache", "L2 Cache", "L3 Cache"};
  for (int i = 0; i < 3; ++i)
    t.push_back(structure(7, h++,
                          byte(1) + word(caches[i][0]) + word(caches[i][1]) + word(caches[i][1]) +
                              word(0x0020) + word(0x0020) + byte(0) + byte(0x05) + byte(0x05) + byte(0x07),
                          {cache_names[i]}));
  const char* ports[][2] = {{"J1A1", "PS2Mouse"}, {"J1A1", "Keyboard"}, {"J2A1", "TV Out"},
                            {"J2A2A", "COM A"},   {"J2A2B", "Video"},   {"J3A1", "USB1"},
                            {"J3A1", "USB2"},     {"J5A1", "LAN"},      {"J5A1", "USB3"},
                            {"J9G1", "SATA0"}};
  for (const auto& p : ports) t.push_back(port(h++, p[0], p[1], 0x12, 0x10));
  for (int i = 0; i < 6; ++i) t.push_back(slot(h++, "PCIEX16_" + std::to_string(i + 1), 0xA6, static_cast<uint8_t>(i + 1)));
  t.push_back(structure(10, h++, byte(0x83) + byte(1), {"Onboard IGD"}));
  t.push_back(structure(11, h++, byte(2), {"Corvid OEM build 1246", "Serviced by Corvid"}));
  t.push_back(structure(12, h++, byte(1), {"To Be Filled By O.E.M."}));
  t.push_back(structure(13, h++, byte(1) + byte(1) + Bytes(15, 0) + byte(1), {"en|US|iso8859-1"}));
  t.push_back(structure(14, h++, byte(1) + byte(7) + word(5), {"Cache Group"}));
  t.push_back(structure(15, h++,
                        word(0x0400) + word(0) + word(0x0010) + byte(0x03) + byte(0x01) + dword(0) +
                            dword(0xFFE00000u) + byte(0x01) + byte(0) + byte(2)));
  const uint16_t array = h;
  t.push_back(structure(16, h++, byte(3) + byte(3) + byte(3) + dword(0x02000000) + word(0xFFFE) + word(4)));
  std::vector<uint16_t> devices;
  for (int i = 0; i < 4; ++i) {
    devices.push_back(h);
    t.push_back(structure(17, h++,
                          word(array) + word(0xFFFE) + word(64) + word(64) + word(4096) + byte(9) + byte(0) +
                              byte(1) + byte(2) + byte(0x18) + word(0x0080) + word(1600) + byte(3) + byte(4) +
                              byte(5) + byte(6) + byte(2) + dword(0) + word(1600),
                          {"ChannelA-DIMM" + std::to_string(i), "BANK " + std::to_string(i), "Kestrel Memory",
                           "2C1F00" + std::to_string(i), "9876543" + std::to_string(i), "KM4G16-1600"}));
  }
  const uint16_t mapped = h;
  t.push_back(structure(19, h++, dword(0) + dword(0x00FFFFFF) + word(array) + byte(4)));
  for (int i = 0; i < 4; ++i)
    t.push_back(structure(20, h++,
                          dword(static_cast<uint32_t>(i) << 22) + dword((static_cast<uint32_t>(i + 1) << 22) - 1) +
                              word(devices[i]) + word(mapped) + byte(0xFF) + byte(0xFF) + byte(0xFF)));
  t.push_back(structure(32, h++, Bytes(6, 0) + Bytes(10, 0)));
  t.push_back(structure(41, h++, byte(1) + byte(0x83) + byte(1) + word(0) + byte(0) + byte(0x10), {"Onboard IGD"}));
  t.push_back(structure(41, h++, byte(1) + byte(0x85) + byte(1) + word(0) + byte(0) + byte(0xC8), {"Onboard LAN"}));
  t.push_back(structure(24, h++, byte(0x5A)));
  t.push_back(structure(136, h++, word(0x5AA5)));
  t.push_back(structure(128, h++, byte(1) + byte(2) + dword(0x00010203), {"OEM data A", "OEM data B"}));
  t.push_back(structure(221, h++, byte(3) + byte(1) + word(0x0102) + byte(2) + word(0x0304) + byte(3) + word(0x0506),
                        {"Reference Code - CPU", "uCode Version", "TXT ACM version"}));
  t.push_back(structure(126, h++, byte(1) + byte(0x03), {"Removed option"}));
  for (int i = 0; i < 7; ++i) t.push_back(port(h++, "USB" + std::to_string(4 + i), "USB", 0x12, 0x10));
  t.push_back(structure(127, h++, {}));
  return t;
}

std::vector<platform::StoredStructure> smbios3_table() {
  std::vector<platform::StoredStructure> t;
  uint16_t h = 0x0100;
  t.push_back(structure(0, h++,
                        byte(1) + byte(2) + word(0xF000) + byte(3) + byte(0xFF) + qword(0x08000000000098A0ull) +
                            byte(0x03) + byte(0x0D) + byte(1) + byte(12) + byte(0xFF) + byte(0xFF) + word(0x0020),
                        {"Stonefield Firmware", "SF-2.4.1", "11/05/2021"}));
  t.push_back(structure(1, h++,
                        byte(1) + byte(2) + byte(3) + byte(4) + qword(0x11D3A0C5E7C05A2Bull) +
                            qword(0x3F9A0B52A8D00A00ull) + byte(0x06) + byte(5) + byte(6),
                        {"Pelican Data Systems", "PDS R2200", "Rev A02", "PDS0190322", "SKU-R2200-16",
                         "R2000 Series"}));
  t.push_back(structure(2, h++,
                        byte(1) + byte(2) + byte(3) + byte(4) + byte(0) + byte(0x09) + byte(5) + word(0x0103) +
                            byte(0x0A) + byte(0),
                        {"Pelican Data Systems", "0R22MB", "A01", "CNFCP0019A", "Motherboard"}));
  t.push_back(structure(3, h++,
                        byte(1) + byte(0x17) + byte(2) + byte(3) + byte(4) + byte(3) + byte(3) + byte(3) +
                            byte(3) + dword(0) + byte(2) + byte(2) + byte(0) + byte(3) + byte(5),
                        {"Pelican Data Systems", "Not Specified", "PDSCH0077", "Rack 4 Unit 12", "SKU-CH2"}));
  const uint16_t first_cache = static_cast<uint16_t>(h + 2);
  for (int cpu = 0; cpu < 2; ++cpu) {
    const uint16_t l1 = static_cast<uint16_t>(first_cache + cpu * 3);
    t.push_back(structure(4, h++,
                          byte(1) + byte(3) + byte(0xB3) + byte(2) + qword(0xBFEBFBFF00050657ull) + byte(3) +
                              byte(0x8E) + word(100) + word(4000) + word(2400) + byte(0x41) + byte(0x3F) +
                              word(l1) + word(static_cast<uint16_t>(l1 + 1)) + word(static_cast<uint16_t>(l1 + 2)) +
                              byte(0) + byte(4) + byte(0) + byte(20) + byte(20) + byte(40) + word(0x00EC) +
                              word(0x00B3) + word(20) + word(20) + word(40),
                          {"CPU" + std::to_string(cpu + 1), "Intel", "Intel(R) Xeon(R) Gold 6248R CPU @ 3.00GHz",
                           "To Be Filled By O.E.M."}));
  }
  for (int cpu = 0; cpu < 2; ++cpu) {
    const uint32_t sizes[3] = {1280, 20480, 35840};
    for (int level = 0; level < 3; ++level)
      t.push_back(structure(7, h++,
                            byte(1) + word(static_cast<uint16_t>(0x0180 + level)) + word(0x8000 | (sizes[level] / 64)) +
                                word(0x8000 | (sizes[level] / 64)) + word(0x0020) + word(0x0020) + byte(0) +
                                byte(0x06) + byte(0x05) + byte(0x08) + dword(0x80000000u | (sizes[level] / 64)) +
                                dword(0x80000000u | (sizes[level] / 64)),
                            {"L" + std::to_string(level + 1) + "-Cache CPU" + std::to_string(cpu + 1)}));
  }
  for (int i = 0; i < 8; ++i)
    t.push_back(port(h++, "J" + std::to_string(30 + i), i < 4 ? "USB" : "Serial", i < 4 ? 0x12 : 0x08,
                     i < 4 ? 0x10 : 0x09));
  for (int i = 0; i < 8; ++i) t.push_back(slot(h++, "PCIe Slot " + std::to_string(i + 1), 0xB6, static_cast<uint8_t>(0x17 + i)));
  t.push_back(structure(11, h++, byte(3), {"Pelican build 5.1", "[PDS-OEM] 2U", "Board ID 7"}));
  t.push_back(structure(12, h++, byte(1), {"NVRAM_CLR: Clear user settable NVRAM areas"}));
  t.push_back(structure(13, h++, byte(2) + byte(1) + Bytes(15, 0) + byte(1), {"en|US|iso8859-1", "fr|FR|iso8859-1"}));
  const uint16_t array = h;
  t.push_back(structure(16, h++,
                        byte(3) + byte(3) + byte(6) + dword(0x80000000u) + word(0xFFFE) + word(16) +
                            qword(0x0000000200000000ull)));
  for (int i = 0; i < 16; ++i)
    t.push_back(memory_device(h++, array, "DIMM " + std::string(1, static_cast<char>('A' + i / 2)) + std::to_string(i % 2 + 1), 32768));
  for (int i = 0; i < 2; ++i)
    t.push_back(structure(19, h++,
                          dword(0xFFFFFFFFu) + dword(0xFFFFFFFFu) + word(array) + byte(8) +
                              qword(static_cast<uint64_t>(i) << 40) + qword((static_cast<uint64_t>(i + 1) << 40) - 1)));
  t.push_back(structure(32, h++, Bytes(6, 0) + byte(0)));
  t.push_back(structure(38, h++, byte(1) + byte(0x20) + byte(0x20) + byte(0xFF) + qword(0x0CA3) + byte(0) + byte(0)));
  for (int i = 0; i < 2; ++i)
    t.push_back(structure(39, h++,
                          byte(1) + byte(1) + byte(2) + byte(3) + byte(4) + byte(5) + byte(6) + byte(7) +
                              word(1100) + word(0x11A2) + word(0xFFFF) + word(0xFFFF) + word(0xFFFF),
                          {"PSU" + std::to_string(i + 1), "PWR SPLY,1100W", "Pelican", "PS0" + std::to_string(i),
                           "Not Specified", "1100W-PLT", "A00"}));
  for (int i = 0; i < 4; ++i)
    t.push_back(structure(41, h++, byte(1) + byte(0x85) + byte(static_cast<uint8_t>(i + 1)) + word(0) + byte(0x19) + byte(0),
                          {"NIC" + std::to_string(i + 1)}));
  t.push_back(structure(43, h++,
                        Bytes{'N', 'T', 'C', 0} + byte(2) + byte(0) + dword(0x00070002) + dword(0) + byte(1) +
                            qword(0x10) + dword(0),
                        {"TPM 2.0, Rev 1.38"}));
  t.push_back(structure(126, h++, byte(1) + byte(0x05), {"Disabled riser"}));
  for (int i = 0; i < 3; ++i)
    t.push_back(structure(221, h++, byte(2) + byte(1) + word(static_cast<uint16_t>(0x0100 + i)) + byte(2) + word(0x0203),
                          {"Platform component " + std::to_string(i), "Version " + std::to_string(i) + ".0"}));
  t.push_back(structure(0xC1, h++, dword(0xC0FFEE00u) + dword(0x12345678u)));
  t.push_back(structure(0xC1, h++, dword(0xC0FFEE01u) + dword(0x9ABCDEF0u)));
  t.push_back(structure(0x80, h++, byte(1), {"Vendor tag"}));
  for (int i = 0; t.size() < 95; ++i) t.push_back(port(h++, "INT" + std::to_string(i), "Internal", 0xFF, 0xFF));
  t.push_back(structure(127, 0xFEFF, {}));
  return t;
}

Bytes dump_2x(const Bytes& table, uint8_t major, uint8_t minor, uint16_t count) {
  std::string error;
  size_t largest = 0;
  if (auto parsed = platform::parse_table(table.data(), table.size(), error))
    for (const auto& s : *parsed) largest = std::max(largest, s.size());
  Bytes dmi = Bytes{'_', 'D', 'M', 'I', '_', 0} + word(static_cast<uint16_t>(table.size())) + dword(0x20) + word(count) +
              byte(static_cast<uint8_t>(major << 4 | minor));
  uint8_t sum = 0;
  for (uint8_t b : dmi) sum = static_cast<uint8_t>(sum + b);
  dmi[5] = static_cast<uint8_t>(-sum);
  Bytes entry = Bytes{'_', 'S', 'M', '_', 0, 0x1F, major, minor} + word(static_cast<uint16_t>(largest)) + byte(0) +
                Bytes(5, 0) + dmi;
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
  const size_t first = r.out.find("Handle ");
  EXPECT_NE(first, std::string::npos) << r.out;
  return first == std::string::npos ? "" : r.out.substr(first);
}

std::vector<std::string> dmidecode_blocks(const std::string& reading) {
  std::vector<std::string> blocks;
  size_t at = 0;
  while (at < reading.size()) {
    size_t next = reading.find("\n\nHandle ", at);
    if (next == std::string::npos) next = reading.size();
    blocks.push_back(reading.substr(at, next - at));
    at = next + 2;
  }
  return blocks;
}

}  // namespace support
