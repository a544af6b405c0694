// The SMBIOS code lists: for each enumerated field of the structures of types 0 to
// 46, its codes with the names dmidecode 3.4 prints for them, and for each bit-flag
// field, its bits with the same. One table per list, for the forms, `--get`/`--set`
// and a JSON export alike, so that a code shows by one name wherever it shows. The
// codes a form's original list names carry that form's own text as well.
//
// Where a list holds a code dmidecode 3.4 does not name (SMBIOS added it later),
// its name is the one later dmidecode versions print, or one in their style taken
// from the SMBIOS standard; where dmidecode prints a field only as bytes (type 44,
// the format fields of type 45, type 46), the names are the standard's.
//
// The lists are sorted by code, without repeats. Each names the field it serves by
// structure type and offset; a list that serves several fields says so.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

// One code of an SMBIOS enumeration: its stored value, the name dmidecode 3.4
// prints for it, and, for the codes of the forms' original lists, the form's own text.
struct SmbiosCode {
  uint16_t code;
  const char* dmidecode;       // dmidecode's name; never null
  const char* form = nullptr;  // the form's own text, only where the original form list names the code
};
using CodeList = std::span<const SmbiosCode>;

// The entry of `code` in `list`; nullptr when the list has no such code.
const SmbiosCode* find_code(CodeList list, uint16_t code);

// One bit of a bit-flag field (characteristics and the like) and the line
// dmidecode prints when it is set. Reserved bits are not listed.
struct SmbiosBit {
  uint8_t bit;
  const char* dmidecode;
};
using BitNames = std::span<const SmbiosBit>;

namespace codes {

// Type 1, System Information: Wake-up Type (18h).
extern const CodeList system_wake_up_types;
// Type 2, Base Board: Board Type (0Dh); type 3 contained elements with bit 7 clear.
extern const CodeList board_types;
// Type 3, System Enclosure or Chassis: Type (05h, bits 6-0).
extern const CodeList chassis_types;
// Type 3: chassis lock (05h, bit 7).
extern const CodeList chassis_locks;
// Type 3: Boot-up, Power Supply and Thermal State (09h, 0Ah, 0Bh).
extern const CodeList chassis_states;
// Type 3: Security Status (0Ch).
extern const CodeList chassis_security_statuses;
// Type 3: Height (11h) and Number of Power Cords (12h), whose 0 is unspecified.
extern const CodeList chassis_unspecified;
// Type 4, Processor Information: Processor Type (05h).
extern const CodeList processor_types;
// Type 4: Processor Family (06h) and Processor Family 2 (28h, word; codes 100h on).
extern const CodeList processor_families;
// Type 4: CPU socket populated (18h, bit 6).
extern const CodeList processor_sockets;
// Type 4: CPU status (18h, bits 2-0).
extern const CodeList processor_statuses;
// Type 4: Processor Upgrade (19h).
extern const CodeList processor_upgrades;
// Type 4: L1, L2 and L3 Cache Handle (1Ah, 1Ch, 1Eh).
extern const CodeList cache_handles;
// Type 4: Core Count, Core Enabled, Thread Count (23h-25h) and their words (2Ah-2Eh),
// whose 0 is unknown (dmidecode prints no line for it; the name is the standard's).
extern const CodeList processor_counts;
// Type 5, Memory Controller: Error Detecting Method (04h).
extern const CodeList memory_error_detecting_methods;
// Type 5: Supported and Current Interleave (06h, 07h).
extern const CodeList memory_interleaves;
// Type 6, Memory Module: Bank Connections (05h), the values of the form.
extern const CodeList memory_module_bank_connections;
// Type 6: Installed and Enabled Size (09h, 0Ah, bits 6-0), the special codes.
extern const CodeList memory_module_sizes;
// Type 6: single or double bank (09h, bit 7).
extern const CodeList memory_module_bank_kinds;
// Type 6: Error Status (0Bh, bits 1-0; bit 2 set reads "See Event Log").
extern const CodeList memory_module_error_statuses;
// Type 7, Cache Information: operational mode (05h, word, bits 9-8).
extern const CodeList cache_operational_modes;
// Type 7: enabled (05h, word, bit 7).
extern const CodeList cache_statuses;
// Type 7: location (05h, word, bits 6-5).
extern const CodeList cache_locations;
// Type 7: socketed (05h, word, bit 3).
extern const CodeList cache_socketed;
// Type 7: Error Correction Type (10h).
extern const CodeList cache_error_corrections;
// Type 7: System Cache Type (11h).
extern const CodeList cache_system_types;
// Type 7: Associativity (12h).
extern const CodeList cache_associativities;
// Type 8, Port Connector: Internal and External Connector Type (05h, 07h).
extern const CodeList port_connector_types;
// Type 8: Port Type (08h).
extern const CodeList port_types;
// Type 9, System Slots: Slot Type (05h).
extern const CodeList slot_types;
// Type 9: Slot Data Bus Width (06h) and Slot Physical Width.
extern const CodeList slot_bus_widths;
// Type 9: Current Usage (07h).
extern const CodeList slot_usages;
// Type 9: Slot Length (08h).
extern const CodeList slot_lengths;
// Type 9: Slot Height (after the peer groups, 17h + 5n).
extern const CodeList slot_heights;
// Type 10, On Board Devices: device type (04h + 2n, bits 6-0); type 41 (05h, bits 6-0).
extern const CodeList on_board_device_types;
// Type 10: device status (04h + 2n, bit 7); type 41 (05h, bit 7).
extern const CodeList on_board_device_statuses;
// Type 13, BIOS Language: language format (05h, bit 0).
extern const CodeList bios_language_formats;
// Type 14, Group Associations: Item Type (05h + 3n); type 3 contained elements with bit 7 set.
extern const CodeList structure_types;
// Type 15, System Event Log: Access Method (0Ah).
extern const CodeList event_log_access_methods;
// Type 15: Log Status, valid (0Bh, bit 0).
extern const CodeList event_log_validities;
// Type 15: Log Status, full (0Bh, bit 1).
extern const CodeList event_log_fullness;
// Type 15: Log Header Format (14h).
extern const CodeList event_log_header_formats;
// Type 15: log type descriptor, Log Type (17h + 2n).
extern const CodeList event_log_descriptor_types;
// Type 15: log type descriptor, Variable Data Format Type (18h + 2n).
extern const CodeList event_log_data_formats;
// Type 16, Physical Memory Array: Location (04h).
extern const CodeList memory_array_locations;
// Type 16: Use (05h).
extern const CodeList memory_array_uses;
// Type 16: Memory Error Correction (06h).
extern const CodeList memory_array_error_corrections;
// Type 16: Memory Error Information Handle (0Bh); type 17 (06h).
extern const CodeList memory_error_handles;
// Type 17, Memory Device: Total Width and Data Width (08h, 0Ah). dmidecode prints a
// width of 0 as "Unknown" too (an empty slot's).
extern const CodeList memory_device_widths;
// Type 17: Form Factor (0Eh).
extern const CodeList memory_device_form_factors;
// Type 17: Device Set (0Fh).
extern const CodeList memory_device_sets;
// Type 17: Memory Type (12h).
extern const CodeList memory_device_types;
// Type 17: Attributes, rank (1Bh, bits 3-0).
extern const CodeList memory_device_ranks;
// Type 17: Memory Technology (28h).
extern const CodeList memory_device_technologies;
// Type 17: Module Product ID and Memory Subsystem Controller Product ID (2Eh, 32h).
extern const CodeList memory_product_ids;
// Types 18 and 33, Memory Error Information: Error Type (04h).
extern const CodeList memory_error_types;
// Types 18 and 33: Error Granularity (05h).
extern const CodeList memory_error_granularities;
// Types 18 and 33: Error Operation (06h).
extern const CodeList memory_error_operations;
// Type 21, Built-in Pointing Device: Type (04h).
extern const CodeList pointing_device_types;
// Type 21: Interface (05h).
extern const CodeList pointing_device_interfaces;
// Type 22, Portable Battery: Device Chemistry (09h).
extern const CodeList battery_chemistries;
// Type 23, System Reset: Capabilities, enabled (04h, bit 0).
extern const CodeList system_reset_statuses;
// Type 23: Capabilities, Boot Option and Boot Option on Limit (04h, bits 2-1 and 4-3).
extern const CodeList system_reset_boot_options;
// Type 23: Capabilities, watchdog timer present (04h, bit 5).
extern const CodeList system_reset_watchdog_timers;
// Type 24, Hardware Security: the four 2-bit settings (04h, bits 7-6, 5-4, 3-2, 1-0).
extern const CodeList hardware_security_statuses;
// Types 26 and 29, Voltage and Electrical Current Probe: Location (05h, bits 4-0).
extern const CodeList voltage_probe_locations;
// Types 26, 28, 29: Status (05h, bits 7-5); type 27 (06h, bits 7-5).
extern const CodeList probe_statuses;
// Type 27, Cooling Device: Device Type (06h, bits 4-0).
extern const CodeList cooling_device_types;
// Type 28, Temperature Probe: Location (05h, bits 4-0).
extern const CodeList temperature_probe_locations;
// Type 30, Out-of-Band Remote Access: inbound and outbound connection (05h, bits 0 and 1).
extern const CodeList remote_access_connections;
// Type 32, System Boot Information: Boot Status (0Ah, its first byte).
extern const CodeList system_boot_statuses;
// Type 34, Management Device: Type (05h).
extern const CodeList management_device_types;
// Type 34: Address Type (0Ah).
extern const CodeList management_device_address_types;
// Type 37, Memory Channel: Channel Type (04h).
extern const CodeList memory_channel_types;
// Type 38, IPMI Device Information: Interface Type (04h).
extern const CodeList ipmi_interface_types;
// Type 38: Base Address, I/O or memory space (08h, bit 0).
extern const CodeList ipmi_address_spaces;
// Type 38: Base Address Modifier, register spacing (10h, bits 7-6).
extern const CodeList ipmi_register_spacings;
// Type 38: Base Address Modifier, interrupt polarity (10h, bit 1).
extern const CodeList ipmi_interrupt_polarities;
// Type 38: Base Address Modifier, interrupt trigger mode (10h, bit 0).
extern const CodeList ipmi_interrupt_trigger_modes;
// Type 39, System Power Supply: Characteristics, type (0Eh, word, bits 13-10).
extern const CodeList power_supply_types;
// Type 39: Characteristics, status (0Eh, word, bits 9-7).
extern const CodeList power_supply_statuses;
// Type 39: Characteristics, input voltage range switching (0Eh, word, bits 6-3).
extern const CodeList power_supply_range_switchings;
// Type 39: Characteristics, unplugged from the wall (0Eh, word, bit 2).
extern const CodeList power_supply_plugged;
// Type 39: Characteristics, present (0Eh, word, bit 1).
extern const CodeList power_supply_presences;
// Type 39: Characteristics, hot replaceable (0Eh, word, bit 0).
extern const CodeList power_supply_hot_replaceable;
// Type 42, Management Controller Host Interface: Interface Type (04h).
extern const CodeList host_interface_types;
// Type 42: network interface Device Type (06h, where the interface type is 40h).
extern const CodeList host_interface_device_types;
// Type 42: protocol record, Protocol Type (its first byte).
extern const CodeList host_interface_protocols;
// Type 42: Redfish over IP record, Host IP Assignment Type and Redfish Service IP Discovery Type (data bytes
// 16 and 50).
extern const CodeList redfish_ip_assignment_types;
// Type 42: Redfish over IP record, Host IP Address Format and Redfish Service IP Address Format (data bytes
// 17 and 51).
extern const CodeList redfish_ip_address_formats;
// Type 44, Processor Additional Information: Processor Type of the processor-specific block (07h).
extern const CodeList processor_architectures;
// Type 45, Firmware Inventory Information: Firmware Version Format (06h).
extern const CodeList firmware_version_formats;
// Type 45: Firmware ID Format (08h).
extern const CodeList firmware_id_formats;
// Type 45: State (16h).
extern const CodeList firmware_states;
// Type 46, String Property: String Property ID (04h, word).
extern const CodeList string_property_ids;

}  // namespace codes

namespace bits {

// Type 0, BIOS Information: BIOS Characteristics (0Ah, qword; bits 3-31).
extern const BitNames bios_characteristics;
// Type 0: Characteristics Extension Byte 1 (12h).
extern const BitNames bios_characteristics_ext1;
// Type 0: Characteristics Extension Byte 2 (13h).
extern const BitNames bios_characteristics_ext2;
// Type 2, Base Board: Feature Flags (09h).
extern const BitNames board_features;
// Type 4: Voltage (11h, bits 2-0, where bit 7 is clear); type 5: Memory Module Voltage (0Dh).
extern const BitNames voltages;
// Type 4: Processor Characteristics (26h, word).
extern const BitNames processor_characteristics;
// Type 5: Error Correcting Capability (05h) and the enabled ones (0Fh + 2n).
extern const BitNames memory_error_correcting_capabilities;
// Type 5: Supported Speeds (09h, word).
extern const BitNames memory_speeds;
// Type 5: Supported Memory Types (0Bh, word); type 6: Current Memory Type (07h, word).
extern const BitNames memory_module_types;
// Type 7: Supported SRAM Type and Current SRAM Type (0Bh, 0Dh, words).
extern const BitNames cache_sram_types;
// Type 9: Slot Characteristics 1 (0Bh).
extern const BitNames slot_characteristics_1;
// Type 9: Slot Characteristics 2 (0Ch).
extern const BitNames slot_characteristics_2;
// Type 17: Type Detail (13h, word).
extern const BitNames memory_device_type_details;
// Type 17: Memory Operating Mode Capability (29h, word).
extern const BitNames memory_device_operating_modes;
// Type 43, TPM Device: Characteristics (13h, qword).
extern const BitNames tpm_characteristics;
// Type 45: Characteristics (14h, word).
extern const BitNames firmware_characteristics;

}  // namespace bits

}  // namespace platform
