#include "editors/system_or_board.h"

#include "editors/editor.h"

namespace editors {

namespace {

constexpr Choice kWakeUpTexts[] = {{1, "Other"},      {2, "Unknown"},          {3, "APM Timer"},
                                   {4, "Modem Ring"}, {5, "LAN Remote"},       {6, "Power Switch"},
                                   {7, "PCI PME#"},   {8, "AC Power Restored"}};
constexpr Choice kWakeUpNames[] = {{0, "Reserved"}};
constexpr Enumeration kWakeUp = {.choices = kWakeUpTexts, .other_names = kWakeUpNames};

// Formatted length 8: the string numbers of the manufacturer, the product name,
// the version and the serial number at 04h to 07h. Later versions add a System's
// UUID (08h), wake-up type (18h), SKU number (19h) and family (1Ah).
constexpr Field kSystemFields[] = {
    dmi(string_field("Manufacturer Name :", 0x04), "Manufacturer"),
    dmi(string_field("Product Name :", 0x05), "Product Name"),
    dmi(string_field("Version :", 0x06), "Version"),
    dmi(string_field("Serial Number :", 0x07), "Serial Number"),
    later(dmi(text_field("UUID :", 0x08, 16, uuid_text), "UUID")),
    later(dmi(option_field("Wake-up Type :", 0x18, kWakeUp), "Wake-up Type")),
    later(dmi(string_field("SKU Number :", 0x19), "SKU Number")),
    later(dmi(string_field("Family :", 0x1A), "Family")),
};

// A Base Board's later fields: its asset tag (08h), feature flags (09h), location
// in the chassis (0Ah), chassis handle (0Bh), board type (0Dh) and the handles of
// the objects it contains (their count at 0Eh, the handles behind it).
const char* const kFeatureItems[] = {
    "Board is a hosting board$", "Board requires at least one daughter board$",
    "Board is removable$",       "Board is replaceable$",
    "Board is hot swappable$",   ""};
constexpr BitItems kFeatures = {"Feature Flags", kFeatureItems};

constexpr Choice kBoardTypeTexts[] = {
    {0x01, "Unknown"},
    {0x02, "Other"},
    {0x03, "Server Blade"},
    {0x04, "Connectivity Switch"},
    {0x05, "System Management Module"},
    {0x06, "Processor Module"},
    {0x07, "I/O Module"},
    {0x08, "Memory Module"},
    {0x09, "Daughter Board"},
    {0x0A, "Motherboard"},
    {0x0B, "Processor+Memory Module"},
    {0x0C, "Processor+I/O Module"},
    {0x0D, "Interconnect Board"},
};
constexpr Enumeration kBoardType = {.choices = kBoardTypeTexts};
constexpr Enumeration kAnyHandle = {};

constexpr Field kBoardFields[] = {
    dmi(string_field("Manufacturer Name :", 0x04), "Manufacturer"),
    dmi(string_field("Product Name :", 0x05), "Product Name"),
    dmi(string_field("Version :", 0x06), "Version"),
    dmi(string_field("Serial Number :", 0x07), "Serial Number"),
    later(dmi(string_field("Asset Tag :", 0x08), "Asset Tag")),
    later(dmi_own_format(bit_list_field("Features :", 0x09, 1, kFeatures), "Features")),
    later(dmi(string_field("Location in Chassis :", 0x0A), "Location In Chassis")),
    later(dmi(handle_field("Chassis Handle :", 0x0B, kAnyHandle), "Chassis Handle")),
    later(dmi(option_field("Board Type :", 0x0D, kBoardType), "Type", "board-type")),
    later(dmi_own_format(not_editable(text_field("Contained Object Handles :", 0x0E, 1, handle_list_text)),
                         "Contained Object Handles")),
};

}  // namespace

const forms::TypeDescriptor system_type = {.type = 1,
                                           .form_name = "System Information",
                                           .keyword = "system",
                                           .fields = kSystemFields,
                                           .fixed_length = 8};
const forms::TypeDescriptor base_board_type = {.type = 2,
                                               .form_name = "Base Board Information",
                                               .keyword = "baseboard",
                                               .fields = kBoardFields,
                                               .fixed_length = 8};

}  // namespace editors
