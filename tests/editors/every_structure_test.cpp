// Every structure of three tables shaped like real machines' (the built-in SMBIOS
// 2.0 sample, an SMBIOS 2.7 desktop, an SMBIOS 3.x machine) opened in its editor:
// Esc, and F10 without a change, send nothing and leave the flash byte-identical;
// and every form of the two real-machine tables shows what the stored bytes mean
// (read off the bytes with the SMBIOS standard and checked against dmidecode's
// reading of the same tables).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sample_machine.h"
#include "support/editor_scenario.h"
#include "support/real_tables.h"
#include "support/screen_reader.h"

namespace {

using support::EditorScenario;
using support::Keys;

struct NamedTable {
  const char* name;
  std::vector<platform::StoredStructure> table;
};

std::vector<NamedTable> tables() {
  const std::vector<uint8_t> bytes = platform::sample_machine_table();
  std::string error;
  const auto sample = platform::parse_table(bytes.data(), bytes.size(), error);
  if (!sample) ADD_FAILURE() << error;
  return {{"SMBIOS 2.0 sample", sample.value_or(std::vector<platform::StoredStructure>{})},
          {"SMBIOS 2.7 desktop", support::smbios27_table()},
          {"SMBIOS 3.x machine", support::smbios3_table()}};
}

TEST(EveryStructure, EscAndF10WithoutChangesLeaveTheFlashAsItWas) {
  for (const auto& [name, table] : tables()) {
    for (const auto& structure : table) {
      if (structure.type() > 15) continue;
      SCOPED_TRACE(std::string(name) + ", handle " + std::to_string(structure.handle()) + ", type " +
                   std::to_string(structure.type()));
      for (const Keys& keys : {Keys().esc(), Keys().f10()}) {
        EditorScenario s(table);
        s.edit(structure.handle(), keys);
        EXPECT_TRUE(s.requests().empty());
        EXPECT_TRUE(s.flash_unchanged());
      }
    }
  }
}

// The form's non-blank rows from row 8 down, from column 25, without trailing blanks.
std::vector<std::string> form_lines() {
  std::vector<std::string> lines;
  for (int row = 8; row <= 23; ++row) {
    std::string text = support::screen_text(25, row, 55);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    if (!text.empty()) lines.push_back(text);
  }
  return lines;
}

struct ShownForm {
  uint16_t handle;
  std::vector<std::string> lines;
};

void expect_forms(const std::vector<platform::StoredStructure>& table, const std::vector<ShownForm>& forms) {
  for (const auto& form : forms) {
    SCOPED_TRACE("handle " + std::to_string(form.handle));
    EditorScenario s(table);
    s.view(form.handle);
    EXPECT_EQ(form_lines(), form.lines);
  }
}

TEST(EveryStructure, EachFormOfTheSmbios27DesktopShowsWhatItsBytesMean) {
  expect_forms(support::smbios27_table(), {
      {0x0000, {
          "Vendor Name : Halcyon Firmware Inc.",
          "BIOS Version : P2.07",
          "BIOS starting Address Segment : F000",
          "BIOS Build Date : 08/14/2012",
          "BIOS Characteristics : Press [ENTER] for detail",
          "Size of BIOS ROM : 8192K",
      }},
      {0x0001, {
          "Manufacturer Name : Halcyon Computer Corp.",
          "Product Name : Quasar 7720",
          "Version : Rev A02",
          "Serial Number : QX7720-0099841",
      }},
      {0x0002, {
          "Manufacturer Name : Halcyon Computer Corp.",
          "Product Name : 0K7720",
          "Version : A01",
          "Serial Number : /QX7720/CN1296",
      }},
      {0x0003, {
          "Manufacturer Name : Halcyon Computer Corp.",
          "Chassis lock : No",
          "Type : Desktop",
          "Version : Desk 2",
          "Serial Number : QX7720-0099841",
          "Asset Tag Number : Asset-0042",
      }},
      {0x0004, {
          "Socket Designation : SOCKET 0",
          "Processor Type : Central Processor",
          "Processor Family : Pentium Family",
          "Processor Manufacturer : Intel(R) Corporation",
          "Processor ID : 00198313",
          "Processor Version : Intel(R) Pentium(R) CPU G2120 @ 3.\xAF",
          "Voltage : Press [ENTER] for detail",
          "External Clock : 0100",
          "Max Speed : 3800",
          "Current Speed : 3400",
          "CPU Socket : Socketed",
          "Status : CPU Enabled",
          "Processor Upgrade : ZIF Socket",
      }},
      {0x0008, {
          "Error Detecting Method : None",
          "Error Correcting Capability : Press [ENTER] for detail",
          "Supported Interleave : One Way Interleave",
          "Current Interleave : One Way Interleave",
          "Maximum Memory Module Size : 2048MB",
          "Supported Speeds : Press [ENTER] for detail",
          "Supported Memory Types : Press [ENTER] for detail",
          "Memory Module Voltage : Press [ENTER] for detail",
          "Number of Associated Memory Slots : 2",
          "Memory Module Configuration Handle : 9 , 10",
      }},
      {0x0009, {
          "Socket Designation : DIMM0",
          "Bank Connections : RAS# 0&1",
          "Current Speed : 0010ns",
          "Current Memory Type : Press [ENTER] for detail",
          "Installed Size : 2048MB",
          "Enabled Size : 2048MB",
          "Bank Connection : Double Bank",
          "Error Status : None",
      }},
      {0x000A, {
          "Socket Designation : DIMM1",
          "Bank Connections : RAS# 2&3",
          "Current Speed : 0010ns",
          "Current Memory Type : Press [ENTER] for detail",
          "Installed Size : 2048MB",
          "Enabled Size : 2048MB",
          "Bank Connection : Double Bank",
          "Error Status : None",
      }},
      {0x0005, {
          "Socket Designation : L1-Cache",
          "Operational Mode : Write Back",
          "Cache Memory : Enabled",
          "Location, relative to the CPU module : Internal",
          "Cache Socketed : Not Socketed",
          "Cache Level : 1",
          "Maximum Granularity : 01K",
          "Maximum Size : 0256KB",
          "Installed Granularity : 01K",
          "Installed Size : 0256KB",
          "Supported SRAM Type : Press [ENTER] for detail",
          "Current SRAM : Press [ENTER] for detail",
      }},
      {0x0006, {
          "Socket Designation : L2-Cache",
          "Operational Mode : Write Back",
          "Cache Memory : Enabled",
          "Location, relative to the CPU module : Internal",
          "Cache Socketed : Not Socketed",
          "Cache Level : 2",
          "Maximum Granularity : 01K",
          "Maximum Size : 1024KB",
          "Installed Granularity : 01K",
          "Installed Size : 1024KB",
          "Supported SRAM Type : Press [ENTER] for detail",
          "Current SRAM : Press [ENTER] for detail",
      }},
      {0x0007, {
          "Socket Designation : L3-Cache",
          "Operational Mode : Write Back",
          "Cache Memory : Enabled",
          "Location, relative to the CPU module : Internal",
          "Cache Socketed : Not Socketed",
          "Cache Level : 3",
          "Maximum Granularity : 01K",
          "Maximum Size :16384KB",
          "Installed Granularity : 01K",
          "Installed Size :16384KB",
          "Supported SRAM Type : Press [ENTER] for detail",
          "Current SRAM : Press [ENTER] for detail",
      }},
      {0x000B, {
          "Internal Reference Designator : J1A1",
          "Internal Type : None",
          "External Reference Designator : PS2Mouse",
          "External Type : PS/2",
          "Port Type : Mouse Port",
      }},
      {0x000C, {
          "Internal Reference Designator : J3A1",
          "Internal Type : None",
          "External Reference Designator : USB1",
          "External Type : Access Bus",
          "Port Type : USB",
      }},
      {0x000D, {
          "Slot Designation : PCI1",
          "Slot Type : PCI",
          "Slot Data Bus Width : 32 bit",
          "Current Usage : Available",
          "Slot Length : Full Length",
          "Slot ID : 0001",
          "Slot Characteristics : Press [ENTER] for detail",
      }},
      {0x000E, {
          "Device 01 Status : Device Enabled",
          "Device 01 Type : Video",
          "Description String : Onboard VGA",
          "Device 02 Status : Device Enabled",
          "Device 02 Type : Ethernet",
          "Description String : Onboard LAN",
      }},
      {0x000F, {
          "Count : OEM-1: build 42",
      }},
      {0x0010, {
          "Count : Jumper JP1: 1-2 clear CMOS",
      }},
      {0x0011, {
          "Installable Languages : 1",
          "Current Language : enUS",
      }},
      {0x0012, {
          "Group Name : Cpu Module",
          "Item Type : Processor Structure",
          "Item Handle : 0004",
      }},
      {0x0013, {
          "Log Area Length :",
          "Log Header Start Offset :",
          "Log Data Start Offset :",
          "Access Method :",
          "Log Status :",
          "Log Change Token :",
          "Access Method Address :",
      }},
  });
}

TEST(EveryStructure, EachFormOfTheSmbios3MachineShowsWhatItsBytesMean) {
  // Handles in decimal on the form's handle line; values outside the 2.0 lists by
  // their SMBIOS names; the BIOS ROM's size from its SMBIOS 3.1 extended word.
  expect_forms(support::smbios3_table(), {
      {0x0000, {
          "Vendor Name : Tabrix Virtual Firmware",
          "BIOS Version : 1.16.3-2",
          "BIOS starting Address Segment : E800",
          "BIOS Build Date : 04/01/2024",
          "BIOS Characteristics : Press [ENTER] for detail",
          "Size of BIOS ROM :32768K",
      }},
      {0x0100, {
          "Manufacturer Name : Tabrix",
          "Product Name : Virtual Machine",
          "Version : pc-q35-8.2",
          "Serial Number : Null",
      }},
      {0x0300, {
          "Manufacturer Name : Tabrix",
          "Chassis lock : Yes",
          "Type : Mini PC",
          "Version : pc-q35-8.2",
          "Serial Number : Null",
          "Asset Tag Number : Null",
      }},
      {0x0400, {
          "Socket Designation : CPU 0",
          "Processor Type : Central Processor",
          "Processor Family : Intel Core i7",
          "Processor Manufacturer : GenuineIntel",
          "Processor ID : 00591522",
          "Processor Version : Intel(R) Core(TM) i7-10700 CPU @ 2\xAF",
          "Voltage : 1.1V",
          "External Clock : 0100",
          "Max Speed : 4000",
          "Current Speed : 2400",
          "CPU Socket : Socketed",
          "Status : CPU Enabled",
          "Processor Upgrade : Socket LGA775",
      }},
      {0x0700, {
          "Socket Designation : L2 Cache",
          "Operational Mode : Write Back",
          "Cache Memory : Enabled",
          "Location, relative to the CPU module : Internal",
          "Cache Socketed : Not Socketed",
          "Cache Level : 2",
          "Maximum Granularity : 64K",
          "Maximum Size : 0256KB",
          "Installed Granularity : 64K",
          "Installed Size : 0256KB",
          "Supported SRAM Type : Press [ENTER] for detail",
          "Current SRAM : Press [ENTER] for detail",
      }},
      {0x0800, {
          "Internal Reference Designator : SATA0",
          "Internal Type : SAS/SATA Plug Receptacle",
          "External Reference Designator : Null",
          "External Type : None",
          "Port Type : SATA",
      }},
      {0x0900, {
          "Slot Designation : PCIE1",
          "Slot Type : PCI Express Gen 3 x16",
          "Slot Data Bus Width : 16x or x16",
          "Current Usage : In use",
          "Slot Length : Full Length",
          "Slot ID : 0001",
          "Slot Characteristics : Press [ENTER] for detail",
      }},
      {0x0A00, {
          "Device 01 Status : Device Enabled",
          "Device 01 Type : SATA Controller",
          "Description String : Onboard SATA",
      }},
      {0x0B00, {"Count : VM OEM string 1"}},
      {0x0D00, {"Installable Languages : 2", "Current Language : fr|CA|iso8859-1"}},
      {0x0E00, {
          "Group Name : Cpu Module",
          "Item Type : Processor Structure",
          "Item Handle : 1024",
          "Items in Group : 2",
      }},
  });
}

}  // namespace
