// Every structure of three tables shaped like real machines' (the built-in SMBIOS
// 2.0 sample, an SMBIOS 2.7 desktop, an SMBIOS 3.x machine) opened in its editor:
// Esc, and F10 without a change, send nothing and leave the flash byte-identical;
// and every form of the two real-machine tables shows what the stored bytes mean,
// the fields later SMBIOS versions added and the Memory Devices' included (read off
// the bytes with the SMBIOS standard, and those fields checked against dmidecode's
// reading of the same tables).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "editors/editor.h"
#include "editors/registry.h"
#include "forms/component_form.h"
#include "smbios/sample_machine.h"
#include "support/editor_scenario.h"
#include "support/real_tables.h"
#include "support/screen_reader.h"
#include "support/scripted_machine.h"

namespace {

using support::EditorScenario;
using support::Keys;

// The tests unpack this as [name, table], so the order of the two members matters. The name serves
// only to tell the tables apart in failure traces, since the same handle can occur in more than
// one table.
struct NamedTable {
  const char* name;
  std::vector<platform::StoredStructure> table;
};

// The 3.x machine with Memory Devices of the SMBIOS 3.2 and 3.3 layouts beside its own.
std::vector<platform::StoredStructure> with_32_device(std::vector<platform::StoredStructure> table) {
  // The table comes in by value, so the caller's copy keeps its own devices. Inserting before the
  // last structure keeps whatever closes the table at its end; the table must not be empty, or
  // end() - 1 would not exist. The size is in megabytes: 32768 appears on the form of handle
  // 0x2200 as "32 GB".
  table.insert(table.end() - 1, support::memory_device(0x2200, 0x1000, "DIMM B1", 32768));
  // SMBIOS 3.3 adds the extended speed and configured speed dwords (5Ch): their words
  // hold the speeds here, so the dwords hold none.
  auto device = support::memory_device(0x2201, 0x1000, "DIMM B2", 16384);
  // Eight zero bytes are the two dwords. They go at the very end of the formatted part, because
  // later SMBIOS versions extend a structure by appending and leave the earlier offsets where they
  // were.
  device.formatted.insert(device.formatted.end(), 8, 0);
  // Byte 1 of a structure is its length, and readers look for the strings right behind that many
  // bytes. It must be set after the insert: 54h bytes plus 8 give 5Ch. With the old length, the
  // eight new bytes would be taken for the start of the strings.
  device.formatted[1] = static_cast<uint8_t>(device.formatted.size());
  // Again before the last structure, and so behind 0x2200: the table now ends with 0x2200, 0x2201
  // and its former last structure.
  table.insert(table.end() - 1, device);
  return table;
}

// Builds the three tables anew on each call, so a caller owns what it gets and no test sees
// another's changes. The names go into the failure traces.
std::vector<NamedTable> tables() {
  const std::vector<uint8_t> bytes = platform::sample_machine_table();
  std::string error;
  // The sample exists as raw bytes and has to be parsed, while the other two fixtures already come
  // as structures. On failure the parser returns no value and leaves its reason in error.
  const auto sample = platform::parse_table(bytes.data(), bytes.size(), error);
  // ADD_FAILURE records the failure without leaving the function, which the ASSERT macros cannot
  // do in a function that returns a value. The sample then becomes an empty table below, so the
  // tests still run over the other two.
  if (!sample) ADD_FAILURE() << error;
  return {{"SMBIOS 2.0 sample", sample.value_or(std::vector<platform::StoredStructure>{})},
          {"SMBIOS 2.7 desktop", support::smbios27_table()},
          {"SMBIOS 3.x machine", with_32_device(support::smbios3_table())}};
}

TEST(EveryStructure, EscAndF10WithoutChangesLeaveTheFlashAsItWas) {
  for (const auto& [name, table] : tables()) {
    for (const auto& structure : table) {
      // A structure whose type has no entry in the registry has no editor to open, so it is passed
      // over.
      if (!editors::type_registry().find(structure.type())) continue;
      SCOPED_TRACE(std::string(name) + ", handle " + std::to_string(structure.handle()) + ", type " +
                   std::to_string(structure.type()));
      // Each key sequence gets its own scenario on the original table, so what Esc leaves behind
      // cannot hide or cause a result of F10.
      for (const Keys& keys : {Keys().esc(), Keys().f10()}) {
        EditorScenario s(table);
        s.edit(structure.handle(), keys);
        // The two checks differ: rewriting a structure with identical bytes would leave the flash
        // unchanged and still be a request. The first check catches such a needless write, the
        // second a change that was not recorded as a request.
        EXPECT_TRUE(s.requests().empty());
        EXPECT_TRUE(s.flash_unchanged());
      }
    }
  }
}

// The form's non-blank rows from row 8 down, from column 25, without trailing blanks.
std::vector<std::string> form_lines() {
  // The rows are read from the screen as it stands, so the result belongs to the scenario that
  // drew last. The caller must have opened its form before this call and must read it before
  // another scenario draws.
  std::vector<std::string> lines;
  // Rows 8 to 23 inclusive are 16 rows, the most that one screen of a form can contribute.
  for (int row = 8; row <= 23; ++row) {
    // Columns 25 to 79 make 55 characters. A longer row arrives cut, with \xAF in its last column:
    // "Processor Version : " takes 20 characters and "Intel(R) Pentium(R) CPU G2120 @ 3." takes
    // 34, so the mark is the 55th.
    std::string text = support::screen_text(25, row, 55);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    // Blank rows are dropped, so the list has no gaps and does not tell where on the screen a row
    // stood. Blanks at the start of a row are kept and count in comparisons.
    if (!text.empty()) lines.push_back(text);
  }
  return lines;
}

// Every row of a form: those at its top and, for a form that scrolls, those at its
// end (the editor's cursor taken there with Up), the rows both show once.
std::vector<std::string> all_form_lines(const std::vector<platform::StoredStructure>& table,
                                        uint16_t handle) {
  // Two scenarios are used, one for each end of the form, and both draw on the screen that
  // form_lines reads. The rows of the first must therefore be collected before the second one
  // opens.
  EditorScenario top(table);
  top.view(handle);
  std::vector<std::string> lines = form_lines();
  // The mark 0x19 at this place tells that the form goes on below the screen. Without it the first
  // screen is already the whole form, and the second scenario is not needed.
  if (support::char_at(23, 23) != 0x19) return lines;
  EditorScenario end(table);
  // From the first field, Up takes the cursor to the last one, which scrolls the form to its end.
  // The keys do not leave the editor, so the form is still on the screen when it is read below.
  end.edit(handle, Keys().up());
  const std::vector<std::string> bottom = form_lines();
  // Looks for the longest run of rows that both ends the first screen and begins the second,
  // starting from the largest possible overlap and shrinking. The processor form of the 3.x
  // machine has 27 rows: the screens hold rows 1 to 16 and 12 to 27, so shared comes down from 16
  // to 5.
  size_t shared = std::min(lines.size(), bottom.size());
  while (shared > 0 && !std::equal(lines.end() - static_cast<long>(shared), lines.end(), bottom.begin()))
    --shared;
  // Appends just the rows behind the overlap. With no overlap the whole second screen is added, as
  // for Memory Device 0x2200, whose 32 rows are exactly two screens of 16. Two screens are also
  // the limit: a form of more than 32 rows would lack its middle rows here.
  lines.insert(lines.end(), bottom.begin() + static_cast<long>(shared), bottom.end());
  return lines;
}

// One expected form: the structure to open and its complete rows from top to bottom, as
// all_form_lines returns them, with the two screens of a scrolling form already joined.
struct ShownForm {
  uint16_t handle;
  std::vector<std::string> lines;
};

// Compares complete lists, so a missing, additional or reordered row fails just as a wrong value
// does. EXPECT_EQ lets the loop go on, so one run reports each differing form, with its handle in
// decimal in the trace. Structures of the table that are not listed in forms are not looked at
// here.
void expect_forms(const std::vector<platform::StoredStructure>& table, const std::vector<ShownForm>& forms) {
  for (const auto& form : forms) {
    SCOPED_TRACE("handle " + std::to_string(form.handle));
    EXPECT_EQ(all_form_lines(table, form.handle), form.lines);
  }
}

// The rows are literal screen text, so their spacing counts. A cache size of four digits follows a
// blank, as in "Maximum Size : 0256KB", while five digits take up that blank, as in "Maximum Size
// :16384KB". The event log rows end at their colon because trailing blanks are trimmed. The
// associated memory slots "9 , 10" are the handles 0x0009 and 0x000A in decimal.
TEST(EveryStructure, EachFormOfTheSmbios27DesktopShowsWhatItsBytesMean) {
  expect_forms(support::smbios27_table(),
               {
                   {0x0000,
                    {
                        "Vendor Name : Halcyon Firmware Inc.",
                        "BIOS Version : P2.07",
                        "BIOS starting Address Segment : F000",
                        "BIOS Build Date : 08/14/2012",
                        "BIOS Characteristics : Press [ENTER] for detail",
                        "Size of BIOS ROM : 8192K",
                        "System BIOS Release : 4.6",
                        "Embedded Controller Release : Not Supported",
                    }},
                   {0x0001,
                    {
                        "Manufacturer Name : Halcyon Computer Corp.",
                        "Product Name : Quasar 7720",
                        "Version : Rev A02",
                        "Serial Number : QX7720-0099841",
                        "UUID : 45444c4c-5400-8010-3548-b1c04f503253",
                        "Wake-up Type : Power Switch",
                        "SKU Number : SKU-7720-DT",
                        "Family : Quasar",
                    }},
                   {0x0002,
                    {
                        "Manufacturer Name : Halcyon Computer Corp.",
                        "Product Name : 0K7720",
                        "Version : A01",
                        "Serial Number : /QX7720/CN1296",
                        "Asset Tag : Asset-0042",
                        "Features : Press [ENTER] for detail",
                        "Location in Chassis : Board Slot",
                        "Chassis Handle : 0x0003",
                        "Board Type : Motherboard",
                        "Contained Object Handles : 0",
                    }},
                   {0x0003,
                    {
                        "Manufacturer Name : Halcyon Computer Corp.",
                        "Chassis lock : No",
                        "Type : Desktop",
                        "Version : Desk 2",
                        "Serial Number : QX7720-0099841",
                        "Asset Tag Number : Asset-0042",
                        "Boot-up State : Safe",
                        "Power Supply State : Safe",
                        "Thermal State : Safe",
                        "Security Status : None",
                        "OEM Information : 0x00000000",
                        "Height : Unspecified",
                        "Number of Power Cords : 1",
                        "Contained Elements : 0",
                        "SKU Number : SKU-Chassis",
                    }},
                   {0x0004,
                    {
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
                        "L1 Cache Handle : 0x0005",
                        "L2 Cache Handle : 0x0006",
                        "L3 Cache Handle : 0x0007",
                        "Serial Number : To Be Filled By O.E.M.",
                        "Asset Tag : Asset-CPU",
                        "Part Number : Part-CPU",
                        "Core Count : 4",
                        "Core Enabled : 4",
                        "Thread Count : 4",
                        "Processor Characteristics : Press [ENTER] for detail",
                        "Processor Family 2 : Pentium Family",
                    }},
                   {0x0008,
                    {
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
                   {0x0009,
                    {
                        "Socket Designation : DIMM0",
                        "Bank Connections : RAS# 0&1",
                        "Current Speed : 0010ns",
                        "Current Memory Type : Press [ENTER] for detail",
                        "Installed Size : 2048MB",
                        "Enabled Size : 2048MB",
                        "Bank Connection : Double Bank",
                        "Error Status : None",
                    }},
                   {0x000A,
                    {
                        "Socket Designation : DIMM1",
                        "Bank Connections : RAS# 2&3",
                        "Current Speed : 0010ns",
                        "Current Memory Type : Press [ENTER] for detail",
                        "Installed Size : 2048MB",
                        "Enabled Size : 2048MB",
                        "Bank Connection : Double Bank",
                        "Error Status : None",
                    }},
                   {0x0005,
                    {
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
                   {0x0006,
                    {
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
                   {0x0007,
                    {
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
                   {0x000B,
                    {
                        "Internal Reference Designator : J1A1",
                        "Internal Type : None",
                        "External Reference Designator : PS2Mouse",
                        "External Type : PS/2",
                        "Port Type : Mouse Port",
                    }},
                   {0x000C,
                    {
                        "Internal Reference Designator : J3A1",
                        "Internal Type : None",
                        "External Reference Designator : USB1",
                        "External Type : Access Bus",
                        "Port Type : USB",
                    }},
                   {0x000D,
                    {
                        "Slot Designation : PCI1",
                        "Slot Type : PCI",
                        "Slot Data Bus Width : 32 bit",
                        "Current Usage : Available",
                        "Slot Length : Full Length",
                        "Slot ID : 0001",
                        "Slot Characteristics : Press [ENTER] for detail",
                    }},
                   {0x000E,
                    {
                        "Device 01 Status : Device Enabled",
                        "Device 01 Type : Video",
                        "Description String : Onboard VGA",
                        "Device 02 Status : Device Enabled",
                        "Device 02 Type : Ethernet",
                        "Description String : Onboard LAN",
                    }},
                   {0x000F,
                    {
                        "Count : OEM-1: build 42",
                    }},
                   {0x0010,
                    {
                        "Count : Jumper JP1: 1-2 clear CMOS",
                    }},
                   {0x0011,
                    {
                        "Installable Languages : 1",
                        "Current Language : enUS",
                    }},
                   {0x0012,
                    {
                        "Group Name : Cpu Module",
                        "Item Type : Processor Structure",
                        "Item Handle : 0004",
                    }},
                   {0x0013,
                    {
                        "Log Area Length :",
                        "Log Header Start Offset :",
                        "Log Data Start Offset :",
                        "Access Method :",
                        "Log Status :",
                        "Log Change Token :",
                        "Access Method Address :",
                    }},
                   {0x0015,
                    {
                        "Array Handle : 0x0014",
                        "Error Information Handle : Not Provided",
                        "Total Width : 64 bits",
                        "Data Width : 64 bits",
                        "Size : 4 GB",
                        "Form Factor : DIMM",
                        "Device Set : None",
                        "Device Locator : ChannelA-DIMM0",
                        "Bank Locator : BANK 0",
                        "Memory Type : DDR3",
                        "Type Detail : Press [ENTER] for detail",
                        "Speed : 1600 MT/s",
                        "Manufacturer : Nebula Memory",
                        "Serial Number : 0F3A9921",
                        "Asset Tag : Asset-RAM",
                        "Part Number : NM3U1600-4G",
                        "Rank : 2",
                        "Configured Memory Speed : 1600 MT/s",
                    }},
               });
}

// "Item Handle : 1024" is the processor's handle 0x0400 in decimal. The ROM size stands in two
// rows: "32768K" in the older field and "32 MB" in the extended one, both the same amount. Device
// 0x2201 is not listed; its rows are compared with dmidecode's reading further below.
TEST(EveryStructure, EachFormOfTheSmbios3MachineShowsWhatItsBytesMean) {
  // Handles in decimal on the form's handle line; values outside the 2.0 lists by
  // their SMBIOS names; the BIOS ROM's size from its SMBIOS 3.1 extended word; the
  // processor's and the Memory Devices' forms scroll to their later fields; a
  // Memory Device of the SMBIOS 3.2 layout with its shown-only fields.
  expect_forms(with_32_device(support::smbios3_table()),
               {
                   {0x0000,
                    {
                        "Vendor Name : Tabrix Virtual Firmware",
                        "BIOS Version : 1.16.3-2",
                        "BIOS starting Address Segment : E800",
                        "BIOS Build Date : 04/01/2024",
                        "BIOS Characteristics : Press [ENTER] for detail",
                        "Size of BIOS ROM :32768K",
                        "System BIOS Release : 0.0",
                        "Embedded Controller Release : Not Supported",
                        "Extended BIOS ROM Size : 32 MB",
                    }},
                   {0x0100,
                    {
                        "Manufacturer Name : Tabrix",
                        "Product Name : Virtual Machine",
                        "Version : pc-q35-8.2",
                        "Serial Number : Null",
                        "UUID : 8f1d61c5-772e-1a4b-9e30-512a6c0d4418",
                        "Wake-up Type : Power Switch",
                        "SKU Number : Null",
                        "Family : Null",
                    }},
                   {0x0300,
                    {
                        "Manufacturer Name : Tabrix",
                        "Chassis lock : Yes",
                        "Type : Mini PC",
                        "Version : pc-q35-8.2",
                        "Serial Number : Null",
                        "Asset Tag Number : Null",
                        "Boot-up State : Safe",
                        "Power Supply State : Safe",
                        "Thermal State : Safe",
                        "Security Status : Unknown",
                        "OEM Information : 0x00000000",
                        "Height : Unspecified",
                        "Number of Power Cords : Unspecified",
                        "Contained Elements : 0",
                        "SKU Number : Null",
                    }},
                   {0x0400,
                    {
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
                        "L1 Cache Handle : 0x0700",
                        "L2 Cache Handle : Not Provided",
                        "L3 Cache Handle : Not Provided",
                        "Serial Number : Null",
                        "Asset Tag : Null",
                        "Part Number : Null",
                        "Core Count : 8",
                        "Core Enabled : 8",
                        "Thread Count : 16",
                        "Processor Characteristics : Press [ENTER] for detail",
                        "Processor Family 2 : Intel Core i7",
                        "Core Count 2 : 8",
                        "Core Enabled 2 : 8",
                        "Thread Count 2 : 16",
                    }},
                   {0x0700,
                    {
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
                   {0x0800,
                    {
                        "Internal Reference Designator : SATA0",
                        "Internal Type : SAS/SATA Plug Receptacle",
                        "External Reference Designator : Null",
                        "External Type : None",
                        "Port Type : SATA",
                    }},
                   {0x0900,
                    {
                        "Slot Designation : PCIE1",
                        "Slot Type : PCI Express Gen 3 x16",
                        "Slot Data Bus Width : 16x or x16",
                        "Current Usage : In use",
                        "Slot Length : Full Length",
                        "Slot ID : 0001",
                        "Slot Characteristics : Press [ENTER] for detail",
                    }},
                   {0x0A00,
                    {
                        "Device 01 Status : Device Enabled",
                        "Device 01 Type : SATA Controller",
                        "Description String : Onboard SATA",
                    }},
                   {0x0B00, {"Count : VM OEM string 1"}},
                   {0x0D00, {"Installable Languages : 2", "Current Language : fr|CA|iso8859-1"}},
                   {0x0E00,
                    {
                        "Group Name : Cpu Module",
                        "Item Type : Processor Structure",
                        "Item Handle : 1024",
                        "Items in Group : 2",
                    }},
                   {0x1100,
                    {
                        "Array Handle : 0x1000",
                        "Error Information Handle : Not Provided",
                        "Total Width : 64 bits",
                        "Data Width : 64 bits",
                        "Size : 16 GB",
                        "Form Factor : DIMM",
                        "Device Set : None",
                        "Device Locator : DIMM 0",
                        "Bank Locator : Bank 0",
                        "Memory Type : DDR4",
                        "Type Detail : Press [ENTER] for detail",
                        "Speed : 3200 MT/s",
                        "Manufacturer : Nebula Memory",
                        "Serial Number : 7A1B2C3D",
                        "Asset Tag : Null",
                        "Part Number : NM4U3200-16G",
                        "Rank : 1",
                        "Configured Memory Speed : 3200 MT/s",
                        "Minimum Voltage : 1.2 V",
                        "Maximum Voltage : 1.2 V",
                        "Configured Voltage : 1.2 V",
                    }},
                   {0x2200,
                    {
                        "Array Handle : 0x1000",
                        "Error Information Handle : Not Provided",
                        "Total Width : 72 bits",
                        "Data Width : 64 bits",
                        "Size : 32 GB",
                        "Form Factor : DIMM",
                        "Device Set : None",
                        "Device Locator : DIMM B1",
                        "Bank Locator : P0_Node0_Channel1",
                        "Memory Type : DDR4",
                        "Type Detail : Press [ENTER] for detail",
                        "Speed : 2933 MT/s",
                        "Manufacturer : Kestrel Memory",
                        "Serial Number : SN27648",
                        "Asset Tag : Null",
                        "Part Number : KM32GR8-2933",
                        "Rank : 2",
                        "Configured Memory Speed : 2933 MT/s",
                        "Minimum Voltage : 1.2 V",
                        "Maximum Voltage : 1.2 V",
                        "Configured Voltage : 1.2 V",
                        "Memory Technology : DRAM",
                        "Operating Mode Capability : Press [ENTER] for detail",
                        "Firmware Version : Null",
                        "Module Manufacturer ID : Unknown",
                        "Module Product ID : Unknown",
                        "Controller Manufacturer ID : Unknown",
                        "Controller Product ID : Unknown",
                        "Non-Volatile Size : None",
                        "Volatile Size : 32 GB",
                        "Cache Size : None",
                        "Logical Size : None",
                    }},
               });
}

// The field of a registered type whose label a form row begins with ("Speed" for
// "Speed : 1600 MT/s"); nullptr for none.
const editors::Field* field_labelled(const forms::TypeDescriptor& type, const std::string& label) {
  // The first field with the label wins. For a group that repeats, such as the onboard devices,
  // all rows of one label therefore lead to the same descriptor, and the caller has to count the
  // occurrences itself.
  for (const editors::Field& f : type.fields) {
    const std::string own = f.label;
    // Cuts a label at its " :" and compares the rest in full, so "Speed" does not match
    // "Configured Memory Speed". A label without " :" is compared whole, because substr with npos
    // takes everything. The returned pointer refers into type.fields and is good as long as the
    // descriptor is.
    if (own.substr(0, own.find(" :")) == label) return &f;
  }
  return nullptr;
}

// Every registered type's fields read as dmidecode reads them, driven by the
// descriptors: each form row of a field that names dmidecode's line (and shows its
// value as dmidecode does) shows the value of that line in dmidecode's reading of
// the same table; where dmidecode prints no line, the form says the field holds
// nothing. Every registered type with such a field is compared on some structure.
TEST(EveryStructure, EveryFieldReadsAsDmidecodeReadsIt) {
  // The texts by which a form row says that its field holds nothing. They are accepted in place of
  // a value where dmidecode prints no line for the field.
  const char* const nothing[] = {"Null", "Not Supported", "Unknown"};
  support::TempDir dir;
  // three selects the kind of dump the table is written as, a 3.x or a 2.x one, and with it the
  // file name and the SMBIOS version announced to dmidecode.
  struct Machine {
    std::vector<platform::StoredStructure> table;
    bool three;
  };
  // Counts the rows really compared with a line of dmidecode. Many rows are skipped below, so
  // without this count a type could pass without a single comparison.
  std::map<uint8_t, unsigned> compared;  // by type
  for (const auto& [table, three] :
       {Machine{support::smbios27_table(), false}, Machine{with_32_device(support::smbios3_table()), true}}) {
    const auto bytes = platform::serialize_table(table);
    const std::string dump = dir.file(three ? "three.bin" : "two.bin");
    // The 2.x entry point records the number of structures in a 16-bit word, hence the extra
    // argument and the cast; the 3.x one has no such count. Version 3.3 is announced for the
    // second machine because its device 0x2201 has the 3.3 layout.
    support::write_file(dump, three ? support::dump_3x(bytes, 3, 3, 0)
                                    : support::dump_2x(bytes, 2, 7, static_cast<uint16_t>(table.size())));
    // dmidecode runs once for each machine, and its output is split into blocks looked up by their
    // handle line.
    const auto blocks = support::dmidecode_blocks(support::dmidecode_reading(dump));
    for (const auto& structure : table) {
      const forms::TypeDescriptor* type = editors::type_registry().find(structure.type());
      if (!type) continue;
      char key[40];
      // The key has to match dmidecode's own heading letter for letter: four upper-case hex
      // digits, as in "Handle 0x0A00".
      std::snprintf(key, sizeof key, "Handle 0x%04X", structure.handle());
      // An ASSERT, since the lookup below needs the block to exist. A structure that dmidecode did
      // not list ends the test here with its handle named.
      ASSERT_EQ(blocks.count(key), 1u) << key;
      const std::string& block = blocks.at(key);
      std::map<std::string, int> seen;  // a repeated group's labels, by their occurrence
      for (const std::string& line : all_form_lines(table, structure.handle())) {
        const size_t colon = line.find(" : ");
        // A row without " : " has no value that could be split off, such as an empty one or
        // "Maximum Size :16384KB", where the digits stand right at the colon. A row with \xAF was
        // cut at the screen's edge, so its value cannot equal the full one.
        if (colon == std::string::npos || line.find('\xAF') != std::string::npos) continue;
        const editors::Field* field = field_labelled(*type, line.substr(0, colon));
        // Rows without a descriptor of that label, fields that name no line of dmidecode, and
        // fields shown in a format of their own have no counterpart to compare with.
        if (!field || !field->dmidecode || field->own_format) continue;
        SCOPED_TRACE(std::string(key) + ": " + line);
        const std::string name = field->dmidecode;
        const std::string value = line.substr(colon + 3);
        // The newline and single tab in front tie the name to the start of a line in the block.
        // "Speed" is thus not found inside "Configured Memory Speed", nor in list entries, which
        // are indented by two tabs.
        size_t at = block.find("\n\t" + name + ": ");
        // Moves on past the lines that earlier rows of the same label have used. In structure
        // 0x000E the first "Description String" finds the count 0 and stays at the first match;
        // the second finds 1 and steps once, to the second device's line. If there are too few
        // lines, at ends as npos.
        for (int n = seen[line.substr(0, colon)]++; n > 0 && at != std::string::npos; --n)
          at = block.find("\n\t" + name + ": ", at + 1);
        // No line, or no further one for a repeated label: the form must then show one of the
        // texts for nothing. Such a row does not count as compared.
        if (at == std::string::npos) {
          EXPECT_NE(std::find(std::begin(nothing), std::end(nothing), value), std::end(nothing)) << block;
          continue;
        }
        // Skips the newline, the tab, the name, the colon and the blank, which is the name's
        // length plus 4. For "Speed" the value starts at at + 9.
        const size_t from = at + 3 + name.size() + 1;
        // The value runs to the end of its line. On the block's last line find may give npos; the
        // length is then huge, and substr stops at the end of the block.
        const std::string read = block.substr(from, block.find('\n', from) - from);
        // The one difference in wording that is allowed: a string that is not set reads "Null" on
        // the form and "Not Specified" in dmidecode. Any other pair has to be equal to the letter,
        // units included.
        EXPECT_EQ(value, value == "Null" && read == "Not Specified" ? "Null" : read) << block;
        ++compared[type->type];
      }
    }
  }
  for (const forms::TypeDescriptor* type : editors::type_registry().types) {
    // A type is expected in the count if at least one of its fields passes the same two conditions
    // that the loop above puts on a field.
    const bool comparable = std::any_of(type->fields.begin(), type->fields.end(),
                                        [](const editors::Field& f) { return f.dmidecode && !f.own_format; });
    if (comparable) {
      // Looking up a type that was never counted creates an entry of 0, so it fails here as it
      // should. int{} makes the type print as a number, because a uint8_t would be streamed as a
      // character.
      EXPECT_GT(compared[type->type], 0u) << "type " << int{type->type} << " compared nowhere";
    }
  }
}

// The bytes a structure of `type` holds at most, as its fields reach (fields found
// from the structure's own bytes aside).
size_t longest_length(const forms::TypeDescriptor& type) {
  // Starts at 4 because each structure has a header of that size: the type, the length and a
  // handle of two bytes.
  size_t longest = 4;
  for (const editors::Field& f : type.fields) {
    // A field with locate has no fixed offset to calculate with, and a Shown field is left out of
    // the reach as well.
    if (f.locate || f.kind == editors::FieldKind::Shown) continue;
    // Takes the furthest end of a field, not a sum, so the order of the fields and overlaps
    // between them do not matter. A field of 2 bytes at offset 15h, with no later_bytes, reaches
    // to 17h.
    longest = std::max<size_t>(longest, f.offset + forms::field_bytes(f) + f.later_bytes);
    // A field may store its value in a second place, which can lie behind the first and then
    // decides the length. A width of 0 means that there is none.
    if (f.twin.width != 0) longest = std::max<size_t>(longest, f.twin.offset + f.twin.width);
  }
  return longest;
}

// The generic checks run over the fixtures' structures: each registered type must
// be there, at the longest length its fields reach.
TEST(EveryStructure, TheFixturesHoldEveryRegisteredTypeAtItsLongestLength) {
  for (const forms::TypeDescriptor* type : editors::type_registry().types) {
    // A type found in none of the tables stays at 0 and fails, since longest_length is at least 4.
    // One check thus covers both a missing type and one that is held only in a shorter, older
    // layout.
    size_t longest_held = 0;
    for (const auto& [name, table] : tables())
      for (const auto& structure : table)
        if (structure.type() == type->type) longest_held = std::max(longest_held, structure.formatted.size());
    // At least, not equal: a structure may be longer than its fixed fields reach, for instance
    // through a part whose place depends on its own bytes.
    EXPECT_GE(longest_held, longest_length(*type)) << "type " << int{type->type};
  }
}

// A field the form may not change stays as it is, whatever is typed on it: for
// every structure of a type the common editor runs, each field its descriptor
// marks so gets +, a digit and F10 (each notice answered with a key).
TEST(EveryStructure, AFieldTheDescriptorKeepsFromChangeStaysAsItIs) {
  for (const auto& [name, table] : tables()) {
    for (const auto& structure : table) {
      const forms::TypeDescriptor* type = editors::type_registry().find(structure.type());
      if (!type || !type->editable) continue;
      // Types that bring an editor or a key handler of their own may treat the cursor and the keys
      // differently, so the steps counted below would not be reliable for them.
      if (type->operations && (type->operations->edit_form || type->operations->key)) continue;
      const std::vector<uint8_t> formatted = structure.formatted;
      // The number of Down presses from the first field to the current one. It differs from i as
      // soon as a field is absent: with the second of three fields missing, the third has i = 2
      // but place = 1.
      int place = 0;
      for (size_t i = 0; i < type->fields.size(); ++i) {
        const editors::Field& f = type->fields[i];
        // Older and shorter structures lack the later fields, and the form has no row for them.
        // They are skipped before place is counted up.
        if (!forms::field_present(f, formatted)) continue;
        if (!f.editable) {
          SCOPED_TRACE(std::string(name) + ", handle " + std::to_string(structure.handle()) + ", field \"" +
                       f.label + "\"");
          EditorScenario s(table);
          // F10 comes after both attempts to change the field, so a change that had been taken
          // over would be sent and show up in the checks below. Each field gets a new scenario,
          // which puts the cursor back on the first field and keeps the fields independent of each
          // other.
          s.edit(structure.handle(), Keys()
                                         .down(place)
                                         .plus()
                                         .key(platform::key::Space)
                                         .text("5")
                                         .key(platform::key::Space)
                                         .f10()
                                         .key(platform::key::Space));
          EXPECT_TRUE(s.requests().empty());
          EXPECT_TRUE(s.flash_unchanged());
        }
        // Counts fields that can be changed too: the cursor stops on them as well, although
        // nothing is typed there.
        ++place;
      }
    }
  }
}

// Emptying a string renumbers the strings behind it, and every other string field
// keeps its text: the flash knows the string layout of every registered type with
// more than one string field (a type's string numbers in src/smbios/smbios_types.cpp).
TEST(EveryStructure, EmptyingAStringKeepsEveryOtherStringFieldsText) {
  for (const auto& [name, table] : tables()) {
    for (const auto& structure : table) {
      const forms::TypeDescriptor* type = editors::type_registry().find(structure.type());
      // Types with their own edit_form are left out because the keys below are meant for the
      // common form. Unlike in the test before, a type with just a key handler of its own stays
      // in.
      if (!type || !type->editable || (type->operations && type->operations->edit_form)) continue;
      std::vector<size_t> strings;  // the string fields present, by field index
      // Runs parallel to strings: places[k] is the number of Down presses that lead to the field
      // strings[k].
      std::vector<int> places;
      int place = 0;
      for (size_t i = 0; i < type->fields.size(); ++i) {
        const editors::Field& f = type->fields[i];
        if (!forms::field_present(f, structure.formatted)) continue;
        // Takes the string fields that can be edited and whose string_number is 0. text_of, below,
        // finds a text through the number stored at the field's own offset.
        if (f.kind == editors::FieldKind::String && f.string_number == 0 && f.editable) {
          strings.push_back(i);
          places.push_back(place);
        }
        // Every present field counts, strings or not, because the cursor passes them all on its
        // way down.
        ++place;
      }
      // With fewer than two string fields there is no other text that could be disturbed.
      if (strings.size() < 2) continue;
      // The first string field that names a string, and the texts of the others.
      auto text_of = [](const platform::StoredStructure& s, const editors::Field& f) {
        // String numbers start at 1, so number 2 is strings[1]. A number of 0, a number beyond the
        // stored strings and an offset behind the end of a short structure all give an empty text
        // and never an access out of range.
        const unsigned offset = forms::field_offset(f, s.formatted);
        const uint8_t number = offset < s.formatted.size() ? s.formatted[offset] : 0;
        return number >= 1 && number <= s.strings.size() ? s.strings[number - 1] : std::string();
      };
      size_t first = 0;
      while (first < strings.size() && text_of(structure, type->fields[strings[first]]).empty()) ++first;
      // No field names a string, so there is nothing to empty. This also keeps first a valid index
      // for the lines that follow.
      if (first == strings.size()) continue;
      SCOPED_TRACE(std::string(name) + ", handle " + std::to_string(structure.handle()));
      const editors::Field& emptied = type->fields[strings[first]];
      EditorScenario s(table);
      // End sets the cursor behind the last character, and one Backspace for each character of the
      // stored text then clears the field exactly. F10 saves the result.
      s.edit(structure.handle(), Keys()
                                     .down(places[first])
                                     .key(platform::key::End)
                                     .backspace(static_cast<int>(text_of(structure, emptied).size()))
                                     .f10());
      // Read back from what was stored, not from the screen, so the check covers the renumbering
      // that the write did.
      const platform::StoredStructure after = s.stored(structure.handle());
      EXPECT_EQ(text_of(after, emptied), "");
      for (size_t k = 0; k < strings.size(); ++k) {
        if (k == first) continue;
        const editors::Field& other = type->fields[strings[k]];
        // Texts are compared, not numbers, since the numbers are meant to change. With the strings
        // A, B and C, emptying A leaves B and C as strings 1 and 2. A field still holding 2 would
        // now read C, and one still holding 3 would read nothing.
        EXPECT_EQ(text_of(after, other), text_of(structure, other)) << other.label;
      }
    }
  }
}

}  // namespace
