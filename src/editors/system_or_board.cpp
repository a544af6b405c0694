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
    string_field("Manufacturer Name :", 0x04),
    string_field("Product Name :", 0x05),
    string_field("Version :", 0x06),
    string_field("Serial Number :", 0x07),
    later(text_field("UUID :", 0x08, 16, uuid_text)),
    later(option_field("Wake-up Type :", 0x18, kWakeUp)),
    later(string_field("SKU Number :", 0x19)),
    later(string_field("Family :", 0x1A)),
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
    string_field("Manufacturer Name :", 0x04),
    string_field("Product Name :", 0x05),
    string_field("Version :", 0x06),
    string_field("Serial Number :", 0x07),
    later(string_field("Asset Tag :", 0x08)),
    later(bit_list_field("Features :", 0x09, 1, kFeatures)),
    later(string_field("Location in Chassis :", 0x0A)),
    later(handle_field("Chassis Handle :", 0x0B, kAnyHandle)),
    later(option_field("Board Type :", 0x0D, kBoardType)),
    later(not_editable(text_field("Contained Object Handles :", 0x0E, 1, handle_list_text))),
};

constexpr EditorLayout kSystem = {.fixed_length = 8, .fields = kSystemFields};
constexpr EditorLayout kBaseBoard = {.fixed_length = 8, .fields = kBoardFields};

void display_system(forms::EditSession& form) { display_structure(form, kSystem); }
forms::Changes edit_system(forms::EditSession& form) { return run_editor(form, kSystem); }
void display_base_board(forms::EditSession& form) { display_structure(form, kBaseBoard); }
forms::Changes edit_base_board(forms::EditSession& form) { return run_editor(form, kBaseBoard); }

}  // namespace

const forms::TypeDescriptor system_type = {.type = 1,
                                           .form_name = "System Information",
                                           .fields = kSystemFields,
                                           .display = display_system,
                                           .edit = edit_system};
const forms::TypeDescriptor base_board_type = {.type = 2,
                                               .form_name = "Base Board Information",
                                               .fields = kBoardFields,
                                               .display = display_base_board,
                                               .edit = edit_base_board};

}  // namespace editors
