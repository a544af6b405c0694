#include "editors/enclosure.h"

#include <algorithm>

#include "editors/editor.h"
#include "smbios/smbios_types.h"

namespace editors {

namespace {

constexpr Choice kLockTexts[] = {{0, "No"}, {1, "Yes"}};
constexpr Enumeration kLock = {.choices = kLockTexts};

// The chassis types of the form, at their SMBIOS codes. + and - step through 01h
// to 17h and wrap; a new structure starts at 02h, "Unknown". SMBIOS defines no 00h:
// a stored one shows as "Unknown (00h)", and + takes it to 01h, - to 17h.
constexpr Choice kTypeTexts[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "Desktop"},
    {0x04, "Low Profile Desktop"},
    {0x05, "Pizza Box"},
    {0x06, "Mini Tower"},
    {0x07, "Tower"},
    {0x08, "Portable"},
    {0x09, "LapTop"},
    {0x0A, "Notebook"},
    {0x0B, "Hand Held"},
    {0x0C, "Docking Station"},
    {0x0D, "All in One"},
    {0x0E, "Sub Noteboot"},
    {0x0F, "Space-saving"},
    {0x10, "Lunch Box"},
    {0x11, "Main Server Chassis"},
    {0x12, "Expansion Chassis"},
    {0x13, "Sub Chassis"},
    {0x14, "Bus Expansion Chassis"},
    {0x15, "Peripheral Chassis"},
    {0x16, "RAID Chassis"},
    {0x17, "Rack Mount Chassis"},
};
// The types later SMBIOS versions added: shown by their names; + from one of them
// goes to 01h, - to 17h, as from the ends of the form's list.
constexpr Choice kLaterTypes[] = {
    {0x18, "Sealed-case PC"}, {0x19, "Multi-system chassis"}, {0x1A, "Compact PCI"}, {0x1B, "Advanced TCA"},
    {0x1C, "Blade"},          {0x1D, "Blade Enclosure"},      {0x1E, "Tablet"},      {0x1F, "Convertible"},
    {0x20, "Detachable"},     {0x21, "IoT Gateway"},          {0x22, "Embedded PC"}, {0x23, "Mini PC"},
    {0x24, "Stick PC"},
};
constexpr Enumeration kType = {.choices = kTypeTexts, .other_names = kLaterTypes};

// The boot-up, power supply and thermal states, and the security status.
constexpr Choice kStateTexts[] = {{1, "Other"},   {2, "Unknown"},  {3, "Safe"},
                                  {4, "Warning"}, {5, "Critical"}, {6, "Non-recoverable"}};
constexpr Enumeration kState = {.choices = kStateTexts};
constexpr Choice kSecurityTexts[] = {{1, "Other"},
                                     {2, "Unknown"},
                                     {3, "None"},
                                     {4, "External Interface Locked Out"},
                                     {5, "External Interface Enabled"}};
constexpr Enumeration kSecurity = {.choices = kSecurityTexts};
constexpr Choice kUnspecifiedTexts[] = {{0, "Unspecified"}};
constexpr Enumeration kUnspecified = {.choices = kUnspecifiedTexts};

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
