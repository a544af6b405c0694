#include "editors/enclosure.h"

#include <algorithm>

#include "editors/editor.h"
#include "smbios/smbios_types.h"

namespace editors {

namespace {

constexpr Enumeration kLock = {.codes = &codes::chassis_locks, .own_texts = true};

// The chassis types: the form's own texts for 01h to 17h, which + and - step
// through and wrap; the types later SMBIOS versions added show by dmidecode's
// names, and + from one of them goes to 01h, - to 17h, as from the ends of the
// form's list. A new structure starts at 02h, "Unknown". SMBIOS defines no 00h: a
// stored one shows as "Unknown (00h)", and + takes it to 01h, - to 17h.
constexpr Enumeration kType = {.codes = &codes::chassis_types, .own_texts = true};

// The boot-up, power supply and thermal states, and the security status.
constexpr Enumeration kState = {.codes = &codes::chassis_states, .own_texts = true};
constexpr Enumeration kSecurity = {.codes = &codes::chassis_security_statuses, .own_texts = true};
constexpr Enumeration kUnspecified = {.codes = &codes::chassis_unspecified, .own_texts = true};

uint8_t sku_offset(std::span<const uint8_t> formatted) {
  return static_cast<uint8_t>(std::min<size_t>(platform::chassis_sku_offset(formatted), 0xFF));
}

// Formatted length 9: the string numbers of the manufacturer (04h), the version
// (06h), the serial number (07h) and the asset tag (08h); the lock flag and the
// type share byte 05h and are sent together. Later versions add the states
// (09h to 0Ch), an OEM dword (0Dh), the height (11h), the power cords (12h), the
// contained elements (their count at 13h) and the SKU number behind them.
constexpr Field kFields[] = {
    dmi(string_field("Manufacturer Name :", 0x04), "Manufacturer"),
    dmi_own_format(option_field("Chassis lock :", 0x05, kLock, 0x80), "Lock"),
    dmi_own_format(option_field("Type :", 0x05, kType, 0x7F), "Type"),
    dmi(string_field("Version :", 0x06), "Version"),
    dmi(string_field("Serial Number :", 0x07), "Serial Number"),
    dmi(string_field("Asset Tag Number :", 0x08), "Asset Tag"),
    later(dmi(option_field("Boot-up State :", 0x09, kState), "Boot-up State")),
    later(dmi(option_field("Power Supply State :", 0x0A, kState), "Power Supply State")),
    later(dmi(option_field("Thermal State :", 0x0B, kState), "Thermal State")),
    later(dmi(option_field("Security Status :", 0x0C, kSecurity), "Security Status")),
    later(dmi(c_hex(hex_field("OEM Information :", 0x0D, 4, 8)), "OEM Information")),
    later(dmi(with_names(with_unit(plain_number("Height :", 0x11, 1), " U"), kUnspecified), "Height")),
    later(dmi(with_names(plain_number("Number of Power Cords :", 0x12, 1), kUnspecified),
              "Number Of Power Cords")),
    later(dmi(shown_number("Contained Elements :", 0x13, 1, 1), "Contained Elements")),
    later(dmi(located(string_field("SKU Number :", 0x15), sku_offset), "SKU Number")),
};

// A new structure: no lock, type 02h "Unknown".
constexpr uint8_t kNewChassis[] = {0, 0x02};

}  // namespace

const forms::TypeDescriptor enclosure_type = {.type = 3,
                                              .form_name = "System Enclosure or Chassis",
                                              .keyword = "chassis",
                                              .fields = kFields,
                                              .fixed_length = 9,
                                              .new_length = 9,
                                              .new_fields = kNewChassis};

}  // namespace editors
