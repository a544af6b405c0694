// The code lists of the fields of structure types 16 to 46. What each list serves
// is in code_lists.h; the names are dmidecode 3.4's, read back from it by
// tests/smbios/code_lists_test.cpp, except where the header says otherwise.
#include "smbios/code_list_data.h"
#include "smbios/code_lists.h"

namespace platform {

namespace {

using code_lists::kUnknownZero;
using code_lists::Run;
using code_lists::with_runs;

constexpr SmbiosCode kMemoryArrayLocations[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "System Board Or Motherboard"},
    {0x04, "ISA Add-on Card"},
    {0x05, "EISA Add-on Card"},
    {0x06, "PCI Add-on Card"},
    {0x07, "MCA Add-on Card"},
    {0x08, "PCMCIA Add-on Card"},
    {0x09, "Proprietary Add-on Card"},
    {0x0A, "NuBus"},
    {0xA0, "PC-98/C20 Add-on Card"},
    {0xA1, "PC-98/C24 Add-on Card"},
    {0xA2, "PC-98/E Add-on Card"},
    {0xA3, "PC-98/Local Bus Add-on Card"},
    {0xA4, "CXL Flexbus 1.0"},
};

constexpr SmbiosCode kMemoryArrayUses[] = {
    {0x01, "Other"},        {0x02, "Unknown"},          {0x03, "System Memory"}, {0x04, "Video Memory"},
    {0x05, "Flash Memory"}, {0x06, "Non-volatile RAM"}, {0x07, "Cache Memory"},
};

constexpr SmbiosCode kMemoryArrayErrorCorrections[] = {
    {0x01, "Other"},          {0x02, "Unknown"},       {0x03, "None"}, {0x04, "Parity"},
    {0x05, "Single-bit ECC"}, {0x06, "Multi-bit ECC"}, {0x07, "CRC"},
};

constexpr SmbiosCode kMemoryErrorHandles[] = {
    {0xFFFE, "Not Provided", "Not Provided"},
    {0xFFFF, "No Error", "No Error"},
};

constexpr SmbiosCode kMemoryDeviceWidths[] = {
    {0xFFFF, "Unknown", "Unknown"},
};

constexpr SmbiosCode kMemoryDeviceFormFactors[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "SIMM", "SIMM"},
    {0x04, "SIP", "SIP"},
    {0x05, "Chip", "Chip"},
    {0x06, "DIP", "DIP"},
    {0x07, "ZIP", "ZIP"},
    {0x08, "Proprietary Card", "Proprietary Card"},
    {0x09, "DIMM", "DIMM"},
    {0x0A, "TSOP", "TSOP"},
    {0x0B, "Row Of Chips", "Row Of Chips"},
    {0x0C, "RIMM", "RIMM"},
    {0x0D, "SODIMM", "SODIMM"},
    {0x0E, "SRIMM", "SRIMM"},
    {0x0F, "FB-DIMM", "FB-DIMM"},
    {0x10, "Die", "Die"},
};

constexpr SmbiosCode kMemoryDeviceSets[] = {
    {0x00, "None", "None"},
    {0xFF, "Unknown", "Unknown"},
};

constexpr SmbiosCode kMemoryDeviceTypes[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "DRAM", "DRAM"},
    {0x04, "EDRAM", "EDRAM"},
    {0x05, "VRAM", "VRAM"},
    {0x06, "SRAM", "SRAM"},
    {0x07, "RAM", "RAM"},
    {0x08, "ROM", "ROM"},
    {0x09, "Flash", "Flash"},
    {0x0A, "EEPROM", "EEPROM"},
    {0x0B, "FEPROM", "FEPROM"},
    {0x0C, "EPROM", "EPROM"},
    {0x0D, "CDRAM", "CDRAM"},
    {0x0E, "3DRAM", "3DRAM"},
    {0x0F, "SDRAM", "SDRAM"},
    {0x10, "SGRAM", "SGRAM"},
    {0x11, "RDRAM", "RDRAM"},
    {0x12, "DDR", "DDR"},
    {0x13, "DDR2", "DDR2"},
    {0x14, "DDR2 FB-DIMM", "DDR2 FB-DIMM"},
    {0x15, "Reserved"},
    {0x16, "Reserved"},
    {0x17, "Reserved"},
    {0x18, "DDR3", "DDR3"},
    {0x19, "FBD2", "FBD2"},
    {0x1A, "DDR4", "DDR4"},
    {0x1B, "LPDDR", "LPDDR"},
    {0x1C, "LPDDR2", "LPDDR2"},
    {0x1D, "LPDDR3", "LPDDR3"},
    {0x1E, "LPDDR4", "LPDDR4"},
    {0x1F, "Logical non-volatile device", "Logical non-volatile device"},
    {0x20, "HBM", "HBM"},
    {0x21, "HBM2", "HBM2"},
    {0x22, "DDR5", "DDR5"},
    {0x23, "LPDDR5", "LPDDR5"},
    {0x24, "HBM3", "HBM3"},
};

constexpr SmbiosCode kMemoryDeviceTechnologies[] = {
    {0x01, "Other", "Other"},
    {0x02, "Unknown", "Unknown"},
    {0x03, "DRAM", "DRAM"},
    {0x04, "NVDIMM-N", "NVDIMM-N"},
    {0x05, "NVDIMM-F", "NVDIMM-F"},
    {0x06, "NVDIMM-P", "NVDIMM-P"},
    {0x07, "Intel Optane DC persistent memory", "Intel Optane persistent memory"},
};

constexpr SmbiosCode kMemoryErrorTypes[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "OK"},
    {0x04, "Bad Read"},
    {0x05, "Parity Error"},
    {0x06, "Single-bit Error"},
    {0x07, "Double-bit Error"},
    {0x08, "Multi-bit Error"},
    {0x09, "Nibble Error"},
    {0x0A, "Checksum Error"},
    {0x0B, "CRC Error"},
    {0x0C, "Corrected Single-bit Error"},
    {0x0D, "Corrected Error"},
    {0x0E, "Uncorrectable Error"},
};

constexpr SmbiosCode kMemoryErrorGranularities[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "Device Level"},
    {0x04, "Memory Partition Level"},
};

constexpr SmbiosCode kMemoryErrorOperations[] = {
    {0x01, "Other"}, {0x02, "Unknown"}, {0x03, "Read"}, {0x04, "Write"}, {0x05, "Partial Write"},
};

constexpr SmbiosCode kPointingDeviceTypes[] = {
    {0x01, "Other"},      {0x02, "Unknown"},      {0x03, "Mouse"},
    {0x04, "Track Ball"}, {0x05, "Track Point"},  {0x06, "Glide Point"},
    {0x07, "Touch Pad"},  {0x08, "Touch Screen"}, {0x09, "Optical Sensor"},
};

constexpr SmbiosCode kPointingDeviceInterfaces[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "Serial"},
    {0x04, "PS/2"},
    {0x05, "Infrared"},
    {0x06, "HIP-HIL"},
    {0x07, "Bus Mouse"},
    {0x08, "ADB (Apple Desktop Bus)"},
    {0xA0, "Bus Mouse DB-9"},
    {0xA1, "Bus Mouse Micro DIN"},
    {0xA2, "USB"},
    {0xA3, "I2C"},
    {0xA4, "SPI"},
};

constexpr SmbiosCode kBatteryChemistries[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "Lead Acid"},
    {0x04, "Nickel Cadmium"},
    {0x05, "Nickel Metal Hydride"},
    {0x06, "Lithium Ion"},
    {0x07, "Zinc Air"},
    {0x08, "Lithium Polymer"},
};

constexpr SmbiosCode kSystemResetBootOptions[] = {
    {0x01, "Operating System"},
    {0x02, "System Utilities"},
    {0x03, "Do Not Reboot"},
};

constexpr SmbiosCode kSystemResetWatchdogTimers[] = {
    {0x00, "Not Present"},
    {0x01, "Present"},
};

constexpr SmbiosCode kHardwareSecurityStatuses[] = {
    {0x00, "Disabled"},
    {0x01, "Enabled"},
    {0x02, "Not Implemented"},
    {0x03, "Unknown"},
};

constexpr SmbiosCode kVoltageProbeLocations[] = {
    {0x01, "Other"},       {0x02, "Unknown"},        {0x03, "Processor"},
    {0x04, "Disk"},        {0x05, "Peripheral Bay"}, {0x06, "System Management Module"},
    {0x07, "Motherboard"}, {0x08, "Memory Module"},  {0x09, "Processor Module"},
    {0x0A, "Power Unit"},  {0x0B, "Add-in Card"},
};

constexpr SmbiosCode kProbeStatuses[] = {
    {0x01, "Other"},        {0x02, "Unknown"},  {0x03, "OK"},
    {0x04, "Non-critical"}, {0x05, "Critical"}, {0x06, "Non-recoverable"},
};

constexpr SmbiosCode kCoolingDeviceTypes[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "Fan"},
    {0x04, "Centrifugal Blower"},
    {0x05, "Chip Fan"},
    {0x06, "Cabinet Fan"},
    {0x07, "Power Supply Fan"},
    {0x08, "Heat Pipe"},
    {0x09, "Integrated Refrigeration"},
    {0x10, "Active Cooling"},
    {0x11, "Passive Cooling"},
};

constexpr SmbiosCode kTemperatureProbeLocations[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "Processor"},
    {0x04, "Disk"},
    {0x05, "Peripheral Bay"},
    {0x06, "System Management Module"},
    {0x07, "Motherboard"},
    {0x08, "Memory Module"},
    {0x09, "Processor Module"},
    {0x0A, "Power Unit"},
    {0x0B, "Add-in Card"},
    {0x0C, "Front Panel Board"},
    {0x0D, "Back Panel Board"},
    {0x0E, "Power System Board"},
    {0x0F, "Drive Back Plane"},
};

constexpr SmbiosCode kSystemBootStatusesListed[] = {
    {0x00, "No errors detected"},
    {0x01, "No bootable media"},
    {0x02, "Operating system failed to load"},
    {0x03, "Firmware-detected hardware failure"},
    {0x04, "Operating system-detected hardware failure"},
    {0x05, "User-requested boot"},
    {0x06, "System security violation"},
    {0x07, "Previously-requested image"},
    {0x08, "System watchdog timer expired"},
};
constexpr Run kSystemBootStatusesRuns[] = {
    {0x80, 0xBF, "OEM-specific"},
    {0xC0, 0xFF, "Product-specific"},
};
constexpr auto kSystemBootStatuses = with_runs<kSystemBootStatusesListed, kSystemBootStatusesRuns>();

constexpr SmbiosCode kManagementDeviceTypes[] = {
    {0x01, "Other"},   {0x02, "Unknown"}, {0x03, "LM75"},     {0x04, "LM78"},   {0x05, "LM79"},
    {0x06, "LM80"},    {0x07, "LM81"},    {0x08, "ADM9240"},  {0x09, "DS1780"}, {0x0A, "MAX1617"},
    {0x0B, "GL518SM"}, {0x0C, "W83781D"}, {0x0D, "HT82H791"},
};

constexpr SmbiosCode kManagementDeviceAddressTypes[] = {
    {0x01, "Other"}, {0x02, "Unknown"}, {0x03, "I/O Port"}, {0x04, "Memory"}, {0x05, "SMBus"},
};

constexpr SmbiosCode kMemoryChannelTypes[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "RamBus"},
    {0x04, "SyncLink"},
};

constexpr SmbiosCode kIpmiInterfaceTypes[] = {
    {0x00, "Unknown"},
    {0x01, "KCS (Keyboard Control Style)"},
    {0x02, "SMIC (Server Management Interface Chip)"},
    {0x03, "BT (Block Transfer)"},
    {0x04, "SSIF (SMBus System Interface)"},
};

constexpr SmbiosCode kIpmiAddressSpaces[] = {
    {0x00, "Memory-mapped"},
    {0x01, "I/O"},
};

constexpr SmbiosCode kIpmiRegisterSpacings[] = {
    {0x00, "Successive Byte Boundaries"},
    {0x01, "32-bit Boundaries"},
    {0x02, "16-byte Boundaries"},
};

constexpr SmbiosCode kIpmiInterruptPolarities[] = {
    {0x00, "Active Low"},
    {0x01, "Active High"},
};

constexpr SmbiosCode kIpmiInterruptTriggerModes[] = {
    {0x00, "Edge"},
    {0x01, "Level"},
};

constexpr SmbiosCode kPowerSupplyTypes[] = {
    {0x01, "Other"},   {0x02, "Unknown"}, {0x03, "Linear"},    {0x04, "Switching"},
    {0x05, "Battery"}, {0x06, "UPS"},     {0x07, "Converter"}, {0x08, "Regulator"},
};

constexpr SmbiosCode kPowerSupplyStatuses[] = {
    {0x01, "Other"}, {0x02, "Unknown"}, {0x03, "OK"}, {0x04, "Non-critical"}, {0x05, "Critical"},
};

constexpr SmbiosCode kPowerSupplyRangeSwitchings[] = {
    {0x01, "Other"},       {0x02, "Unknown"},    {0x03, "Manual"},
    {0x04, "Auto-switch"}, {0x05, "Wide Range"}, {0x06, "N/A"},
};

constexpr SmbiosCode kPowerSupplyPlugged[] = {
    {0x00, "Yes"},
    {0x01, "No"},
};

constexpr SmbiosCode kPowerSupplyPresences[] = {
    {0x00, "Not Present"},
    {0x01, "Present"},
};

constexpr SmbiosCode kHostInterfaceTypesListed[] = {
    {0x00, "MCTP"},
    {0x01, "MCTP"},
    {0x02, "KCS: Keyboard Controller Style"},
    {0x03, "8250 UART Register Compatible"},
    {0x04, "16450 UART Register Compatible"},
    {0x05, "16550/16550A UART Register Compatible"},
    {0x06, "16650/16650A UART Register Compatible"},
    {0x07, "16750/16750A UART Register Compatible"},
    {0x08, "16850/16850A UART Register Compatible"},
    {0x40, "Network"},
    {0xF0, "OEM"},
};
constexpr Run kHostInterfaceTypesRuns[] = {
    {0x09, 0x3F, "MCTP"},
};
constexpr auto kHostInterfaceTypes = with_runs<kHostInterfaceTypesListed, kHostInterfaceTypesRuns>();

constexpr SmbiosCode kHostInterfaceDeviceTypesListed[] = {
    {0x02, "USB"},
    {0x03, "PCI/PCIe"},
    {0x04, "USB v2"},
    {0x05, "PCI/PCIe v2"},
};
constexpr Run kHostInterfaceDeviceTypesRuns[] = {
    {0x80, 0xFF, "OEM"},
};
constexpr auto kHostInterfaceDeviceTypes =
    with_runs<kHostInterfaceDeviceTypesListed, kHostInterfaceDeviceTypesRuns>();

constexpr SmbiosCode kHostInterfaceProtocols[] = {
    {0x00, "Reserved"}, {0x01, "Reserved"},        {0x02, "IPMI"},
    {0x03, "MCTP"},     {0x04, "Redfish over IP"}, {0xF0, "OEM"},
};

constexpr SmbiosCode kRedfishIpAssignmentTypes[] = {
    {0x00, "Unknown"}, {0x01, "Static"}, {0x02, "DHCP"}, {0x03, "AutoConf"}, {0x04, "Host Selected"},
};

constexpr SmbiosCode kRedfishIpAddressFormats[] = {
    {0x00, "Unknown"},
    {0x01, "IPv4"},
    {0x02, "IPv6"},
};

constexpr SmbiosCode kProcessorArchitectures[] = {
    {0x01, "IA32 (x86)"},
    {0x02, "x64 (x86-64, Intel64, AMD64, EM64T)"},
    {0x03, "Intel Itanium architecture"},
    {0x04, "32-bit ARM (Aarch32)"},
    {0x05, "64-bit ARM (Aarch64)"},
    {0x06, "32-bit RISC-V (RV32)"},
    {0x07, "64-bit RISC-V (RV64)"},
    {0x08, "128-bit RISC-V (RV128)"},
    {0x09, "32-bit LoongArch (LoongArch32)"},
    {0x0A, "64-bit LoongArch (LoongArch64)"},
};

constexpr SmbiosCode kFirmwareVersionFormatsListed[] = {
    {0x00, "Free-form string"},
    {0x01, "MAJOR.MINOR"},
    {0x02, "32-bit hexadecimal string"},
    {0x03, "64-bit hexadecimal string"},
};
constexpr Run kFirmwareVersionFormatsRuns[] = {
    {0x80, 0xFF, "BIOS Vendor/OEM-specific"},
};
constexpr auto kFirmwareVersionFormats =
    with_runs<kFirmwareVersionFormatsListed, kFirmwareVersionFormatsRuns>();

constexpr SmbiosCode kFirmwareIdFormatsListed[] = {
    {0x00, "Free-form string"},
    {0x01, "UEFI GUID"},
};
constexpr Run kFirmwareIdFormatsRuns[] = {
    {0x80, 0xFF, "BIOS Vendor/OEM-specific"},
};
constexpr auto kFirmwareIdFormats = with_runs<kFirmwareIdFormatsListed, kFirmwareIdFormatsRuns>();

constexpr SmbiosCode kFirmwareStates[] = {
    {0x01, "Other"},  {0x02, "Unknown"},          {0x03, "Disabled"},       {0x04, "Enabled"},
    {0x05, "Absent"}, {0x06, "Stand-by Offline"}, {0x07, "Stand-by Spare"}, {0x08, "Unavailable Offline"},
};

constexpr SmbiosCode kStringPropertyIds[] = {
    {0x01, "UEFI device path"},
};

constexpr SmbiosCode kDisabledEnabled[] = {{0x00, "Disabled"}, {0x01, "Enabled"}};
constexpr SmbiosCode kNoYes[] = {{0x00, "No"}, {0x01, "Yes"}};

constexpr SmbiosBit kMemoryDeviceTypeDetails[] = {
    {1, "Other"},
    {2, "Unknown"},
    {3, "Fast-paged"},
    {4, "Static Column"},
    {5, "Pseudo-static"},
    {6, "RAMBus"},
    {7, "Synchronous"},
    {8, "CMOS"},
    {9, "EDO"},
    {10, "Window DRAM"},
    {11, "Cache DRAM"},
    {12, "Non-Volatile"},
    {13, "Registered (Buffered)"},
    {14, "Unbuffered (Unregistered)"},
    {15, "LRDIMM"},
};

constexpr SmbiosBit kMemoryDeviceOperatingModes[] = {
    {1, "Other"},
    {2, "Unknown"},
    {3, "Volatile memory"},
    {4, "Byte-accessible persistent memory"},
    {5, "Block-accessible persistent memory"},
};

// Bit 2 stands alone: dmidecode then prints no other bit.
constexpr SmbiosBit kTpmCharacteristics[] = {
    {2, "TPM Device characteristics not supported"},
    {3, "Family configurable via firmware update"},
    {4, "Family configurable via platform software support"},
    {5, "Family configurable via OEM proprietary mechanism"},
};

// dmidecode prints both bits, each as "Name: Yes" or "Name: No".
constexpr SmbiosBit kFirmwareCharacteristics[] = {{0, "Updatable"}, {1, "Write-Protect"}};

}  // namespace

namespace codes {

constinit const CodeList memory_array_locations = kMemoryArrayLocations;
constinit const CodeList memory_array_uses = kMemoryArrayUses;
constinit const CodeList memory_array_error_corrections = kMemoryArrayErrorCorrections;
constinit const CodeList memory_error_handles = kMemoryErrorHandles;
constinit const CodeList memory_device_widths = kMemoryDeviceWidths;
constinit const CodeList memory_device_form_factors = kMemoryDeviceFormFactors;
constinit const CodeList memory_device_sets = kMemoryDeviceSets;
constinit const CodeList memory_device_types = kMemoryDeviceTypes;
constinit const CodeList memory_device_ranks = kUnknownZero;
constinit const CodeList memory_device_technologies = kMemoryDeviceTechnologies;
constinit const CodeList memory_product_ids = kUnknownZero;
constinit const CodeList memory_error_types = kMemoryErrorTypes;
constinit const CodeList memory_error_granularities = kMemoryErrorGranularities;
constinit const CodeList memory_error_operations = kMemoryErrorOperations;
constinit const CodeList pointing_device_types = kPointingDeviceTypes;
constinit const CodeList pointing_device_interfaces = kPointingDeviceInterfaces;
constinit const CodeList battery_chemistries = kBatteryChemistries;
constinit const CodeList system_reset_statuses = kDisabledEnabled;
constinit const CodeList system_reset_boot_options = kSystemResetBootOptions;
constinit const CodeList system_reset_watchdog_timers = kSystemResetWatchdogTimers;
constinit const CodeList hardware_security_statuses = kHardwareSecurityStatuses;
constinit const CodeList voltage_probe_locations = kVoltageProbeLocations;
constinit const CodeList probe_statuses = kProbeStatuses;
constinit const CodeList cooling_device_types = kCoolingDeviceTypes;
constinit const CodeList temperature_probe_locations = kTemperatureProbeLocations;
constinit const CodeList remote_access_connections = kDisabledEnabled;
constinit const CodeList system_boot_statuses = kSystemBootStatuses;
constinit const CodeList management_device_types = kManagementDeviceTypes;
constinit const CodeList management_device_address_types = kManagementDeviceAddressTypes;
constinit const CodeList memory_channel_types = kMemoryChannelTypes;
constinit const CodeList ipmi_interface_types = kIpmiInterfaceTypes;
constinit const CodeList ipmi_address_spaces = kIpmiAddressSpaces;
constinit const CodeList ipmi_register_spacings = kIpmiRegisterSpacings;
constinit const CodeList ipmi_interrupt_polarities = kIpmiInterruptPolarities;
constinit const CodeList ipmi_interrupt_trigger_modes = kIpmiInterruptTriggerModes;
constinit const CodeList power_supply_types = kPowerSupplyTypes;
constinit const CodeList power_supply_statuses = kPowerSupplyStatuses;
constinit const CodeList power_supply_range_switchings = kPowerSupplyRangeSwitchings;
constinit const CodeList power_supply_plugged = kPowerSupplyPlugged;
constinit const CodeList power_supply_presences = kPowerSupplyPresences;
constinit const CodeList power_supply_hot_replaceable = kNoYes;
constinit const CodeList host_interface_types = kHostInterfaceTypes;
constinit const CodeList host_interface_device_types = kHostInterfaceDeviceTypes;
constinit const CodeList host_interface_protocols = kHostInterfaceProtocols;
constinit const CodeList redfish_ip_assignment_types = kRedfishIpAssignmentTypes;
constinit const CodeList redfish_ip_address_formats = kRedfishIpAddressFormats;
constinit const CodeList processor_architectures = kProcessorArchitectures;
constinit const CodeList firmware_version_formats = kFirmwareVersionFormats;
constinit const CodeList firmware_id_formats = kFirmwareIdFormats;
constinit const CodeList firmware_states = kFirmwareStates;
constinit const CodeList string_property_ids = kStringPropertyIds;

}  // namespace codes

namespace bits {

constinit const BitNames memory_device_type_details = kMemoryDeviceTypeDetails;
constinit const BitNames memory_device_operating_modes = kMemoryDeviceOperatingModes;
constinit const BitNames tpm_characteristics = kTpmCharacteristics;
constinit const BitNames firmware_characteristics = kFirmwareCharacteristics;

}  // namespace bits

}  // namespace platform
