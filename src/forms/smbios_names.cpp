#include "forms/smbios_names.h"

namespace forms {

namespace {

struct TypeName {
  const char* name;  // as the SMBIOS standard names the type
  const char* list;  // within the list area's 19 columns
};

// Types 0 to 46 of the SMBIOS standard (3.x).
constexpr TypeName kNames[] = {
    {"BIOS Information", "BIOS"},
    {"System Information", "System"},
    {"Baseboard (or Module) Information", "Base Board"},
    {"System Enclosure or Chassis", "Enclosure/Chassis"},
    {"Processor Information", "Processor"},
    {"Memory Controller Information", "Memory Controller"},
    {"Memory Module Information", "Memory Module"},
    {"Cache Information", "Cache"},
    {"Port Connector Information", "Port Connector"},
    {"System Slots", "System Slots"},
    {"On Board Devices Information", "On Board Devices"},
    {"OEM Strings", "OEM Strings"},
    {"System Configuration Options", "System Config"},
    {"BIOS Language Information", "BIOS Language"},
    {"Group Associations", "Group Association"},
    {"System Event Log", "System Event Log"},
    {"Physical Memory Array", "Phys Memory Array"},
    {"Memory Device", "Memory Device"},
    {"32-Bit Memory Error Information", "32-bit Memory Error"},
    {"Memory Array Mapped Address", "Array Mapped Addr"},
    {"Memory Device Mapped Address", "Device Mapped Addr"},
    {"Built-in Pointing Device", "Pointing Device"},
    {"Portable Battery", "Portable Battery"},
    {"System Reset", "System Reset"},
    {"Hardware Security", "Hardware Security"},
    {"System Power Controls", "Power Controls"},
    {"Voltage Probe", "Voltage Probe"},
    {"Cooling Device", "Cooling Device"},
    {"Temperature Probe", "Temperature Probe"},
    {"Electrical Current Probe", "Current Probe"},
    {"Out-of-Band Remote Access", "Remote Access"},
    {"Boot Integrity Services (BIS) Entry Point", "BIS Entry Point"},
    {"System Boot Information", "System Boot"},
    {"64-Bit Memory Error Information", "64-bit Memory Error"},
    {"Management Device", "Management Device"},
    {"Management Device Component", "Mgmt Component"},
    {"Management Device Threshold Data", "Mgmt Threshold"},
    {"Memory Channel", "Memory Channel"},
    {"IPMI Device Information", "IPMI Device"},
    {"System Power Supply", "Power Supply"},
    {"Additional Information", "Additional Info"},
    {"Onboard Devices Extended Information", "Onboard Device Ext"},
    {"Management Controller Host Interface", "Mgmt Host Interface"},
    {"TPM Device", "TPM Device"},
    {"Processor Additional Information", "Processor Add. Info"},
    {"Firmware Inventory Information", "Firmware Inventory"},
    {"String Property", "String Property"},
};
constexpr unsigned kNamed = sizeof kNames / sizeof kNames[0];

}  // namespace

std::string smbios_type_name(uint8_t type) {
  if (type < kNamed) return kNames[type].name;
  if (type == 126) return "Inactive";
  if (type == 127) return "End-of-Table";
  if (type >= 128) return "OEM-specific Type " + std::to_string(type);
  return "Unknown Type " + std::to_string(type);
}

std::string smbios_list_name(uint8_t type) {
  if (type < kNamed) return kNames[type].list;
  if (type == 126) return "Inactive";
  if (type == 127) return "End of Table";
  if (type >= 128) return "OEM Type " + std::to_string(type);
  return "Type " + std::to_string(type);
}

}  // namespace forms
