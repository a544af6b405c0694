/*
 * Holds what is known of each structure type: its long and short names and where its formatted
 * area keeps string numbers. smbios_type looks a type up in constant tables, the two name
 * functions add wording for types without an entry, and string_number_offsets joins a type's fixed
 * offsets with those computed from the structure's own contents. The code that removes, adds and
 * renumbers strings depends on these offsets, so a wrong entry would make it alter unrelated
 * fields.
 */
#include "smbios/smbios_types.h"

#include <iterator>

namespace platform {

namespace {

// System Enclosure or Chassis: the SKU number's string stands behind the contained
// elements.
void chassis_sku(const std::vector<uint8_t>& f, std::vector<size_t>& offsets) {
  // The bytes at 13h and 14h, from which the position is computed, are present in an area this
  // long. The result may still lie past the end; string_number_offsets removes it then.
  if (f.size() > 0x15) offsets.push_back(chassis_sku_offset(f));
}

// On Board Devices: each device's description number follows its type byte.
void device_descriptions(const std::vector<uint8_t>& f, std::vector<size_t>& offsets) {
  // Devices are pairs of bytes from offset 4 on, so an area of eight bytes gives offsets 5 and 7.
  for (size_t o = 5; o < f.size(); o += 2) offsets.push_back(o);
}

// These lists cover the longest layout known here. Shorter, older structures simply lose the
// offsets they do not reach when string_number_offsets filters the list.
constexpr uint8_t kBios[] = {0x04, 0x05, 0x08};
constexpr uint8_t kSystem[] = {0x04, 0x05, 0x06, 0x07, 0x19, 0x1A};
constexpr uint8_t kBaseBoard[] = {0x04, 0x05, 0x06, 0x07, 0x08, 0x0A};
// The SKU number is left out because its place varies; chassis_sku adds it.
constexpr uint8_t kChassis[] = {0x04, 0x06, 0x07, 0x08};
constexpr uint8_t kProcessor[] = {0x04, 0x07, 0x10, 0x20, 0x21, 0x22};
// Shared by the types whose one string number stands right behind the header.
constexpr uint8_t kFirstString[] = {0x04};
constexpr uint8_t kPortConnector[] = {0x04, 0x06};
// Memory Device: locators, manufacturer, serial, asset tag, part number, firmware version.
constexpr uint8_t kMemoryDevice[] = {0x10, 0x11, 0x17, 0x18, 0x19, 0x1A, 0x2B};

// The layout keeps a span, not a copy, so the offsets must come from arrays that live as long as
// the program, like the constants above.
constexpr StringLayout strings(std::span<const uint8_t> offsets) {
  return {.known = true, .offsets = offsets};
}
// Known to hold no string numbers, which gives an empty list. That differs from kUnknown, which
// gives nullopt and makes drop_string and structure_from_image refuse to renumber.
constexpr StringLayout kNoStrings = {.known = true};
constexpr StringLayout kUnknown = {};

// Types 0 to 46 of the SMBIOS standard (3.x).
constexpr SmbiosType kTypes[] = {
    {0, "BIOS Information", "BIOS", strings(kBios)},
    {1, "System Information", "System", strings(kSystem)},
    {2, "Baseboard (or Module) Information", "Base Board", strings(kBaseBoard)},
    {3,
     "System Enclosure or Chassis",
     "Enclosure/Chassis",
     {.known = true, .offsets = kChassis, .repeated = chassis_sku}},
    {4, "Processor Information", "Processor", strings(kProcessor)},
    {5, "Memory Controller Information", "Memory Controller", kNoStrings},
    {6, "Memory Module Information", "Memory Module", strings(kFirstString)},
    {7, "Cache Information", "Cache", strings(kFirstString)},
    {8, "Port Connector Information", "Port Connector", strings(kPortConnector)},
    {9, "System Slots", "System Slots", strings(kFirstString)},
    {10,
     "On Board Devices Information",
     "On Board Devices",
     {.known = true, .repeated = device_descriptions}},
    {11, "OEM Strings", "OEM Strings", kUnknown},
    {12, "System Configuration Options", "System Config", kUnknown},
    {13, "BIOS Language Information", "BIOS Language", kUnknown},
    {14, "Group Associations", "Group Association", strings(kFirstString)},
    {15, "System Event Log", "System Event Log", kNoStrings},
    {16, "Physical Memory Array", "Phys Memory Array", kNoStrings},
    {17, "Memory Device", "Memory Device", strings(kMemoryDevice)},
    {18, "32-Bit Memory Error Information", "32-bit Memory Error", kUnknown},
    {19, "Memory Array Mapped Address", "Array Mapped Addr", kUnknown},
    {20, "Memory Device Mapped Address", "Device Mapped Addr", kUnknown},
    {21, "Built-in Pointing Device", "Pointing Device", kUnknown},
    {22, "Portable Battery", "Portable Battery", kUnknown},
    {23, "System Reset", "System Reset", kUnknown},
    {24, "Hardware Security", "Hardware Security", kUnknown},
    {25, "System Power Controls", "Power Controls", kUnknown},
    {26, "Voltage Probe", "Voltage Probe", kUnknown},
    {27, "Cooling Device", "Cooling Device", kUnknown},
    {28, "Temperature Probe", "Temperature Probe", kUnknown},
    {29, "Electrical Current Probe", "Current Probe", kUnknown},
    {30, "Out-of-Band Remote Access", "Remote Access", kUnknown},
    {31, "Boot Integrity Services (BIS) Entry Point", "BIS Entry Point", kUnknown},
    {32, "System Boot Information", "System Boot", kUnknown},
    {33, "64-Bit Memory Error Information", "64-bit Memory Error", kUnknown},
    {34, "Management Device", "Management Device", kUnknown},
    {35, "Management Device Component", "Mgmt Component", kUnknown},
    {36, "Management Device Threshold Data", "Mgmt Threshold", kUnknown},
    {37, "Memory Channel", "Memory Channel", kUnknown},
    {38, "IPMI Device Information", "IPMI Device", kUnknown},
    {39, "System Power Supply", "Power Supply", kUnknown},
    {40, "Additional Information", "Additional Info", kUnknown},
    {41, "Onboard Devices Extended Information", "Onboard Device Ext", kUnknown},
    {42, "Management Controller Host Interface", "Mgmt Host Interface", kUnknown},
    {43, "TPM Device", "TPM Device", kUnknown},
    {44, "Processor Additional Information", "Processor Add. Info", kUnknown},
    {45, "Firmware Inventory Information", "Firmware Inventory", kUnknown},
    {46, "String Property", "String Property", kUnknown},
};
// Kept apart from kTypes because that array is indexed by type number, and 127 does not follow on
// from its last entry.
constexpr SmbiosType kEndOfTable = {127, "End-of-Table", "End of Table", kNoStrings};

}  // namespace

size_t chassis_sku_offset(std::span<const uint8_t> formatted) {
  // An area without the byte at 14h cannot tell how large the contained elements are, so the
  // position for no elements is returned.
  if (formatted.size() <= 0x14) return 0x15;
  // The count times the size of one element is skipped: two elements of three bytes put the SKU
  // number at 15h + 6 = 1Bh. The result is not checked against the area's length, so callers must
  // do that.
  return 0x15 + static_cast<size_t>(formatted[0x13]) * formatted[0x14];
}

const SmbiosType* smbios_type(uint8_t type) {
  // The type is used directly as the index, so kTypes must stay in order and without gaps; an
  // entry left out would shift the names and layouts of all later types.
  if (type < std::size(kTypes)) return &kTypes[type];
  if (type == kEndOfTable.type) return &kEndOfTable;
  // The caller must expect null for types in neither table, such as 126 and those from 128 up.
  return nullptr;
}

// Types without an entry fall into three groups: 126, the OEM range from 128 up, and the rest, 47
// to 125. So 200 gives "OEM-specific Type 200" and 60 gives "Unknown Type 60".
std::string smbios_type_name(uint8_t type) {
  if (const SmbiosType* t = smbios_type(type)) return t->name;
  if (type == 126) return "Inactive";
  if (type >= 128) return "OEM-specific Type " + std::to_string(type);
  return "Unknown Type " + std::to_string(type);
}

// Groups the types as smbios_type_name does, with shorter wording; a range changed in one has to
// be changed in the other.
std::string smbios_short_name(uint8_t type) {
  if (const SmbiosType* t = smbios_type(type)) return t->short_name;
  if (type == 126) return "Inactive";
  if (type >= 128) return "OEM Type " + std::to_string(type);
  return "Type " + std::to_string(type);
}

// An empty area has no type byte to look up and is treated like an unknown layout.
std::optional<std::vector<size_t>> string_number_offsets(const std::vector<uint8_t>& formatted) {
  const SmbiosType* t = formatted.empty() ? nullptr : smbios_type(formatted[0]);
  if (!t || !t->strings.known) return std::nullopt;
  std::vector<size_t> offsets(t->strings.offsets.begin(), t->strings.offsets.end());
  // Runs after the fixed offsets are copied, so that computed positions are added to them and pass
  // through the same filter.
  if (t->strings.repeated) t->strings.repeated(formatted, offsets);
  // Leaves just the offsets inside the area, so callers can index with them unchecked. A type 0
  // structure of six bytes keeps 4 and 5 and loses 8.
  std::erase_if(offsets, [&](size_t o) { return o >= formatted.size(); });
  return offsets;
}

}  // namespace platform
