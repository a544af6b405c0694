// An editor module as src/editors/ holds them: a structure with a string at 04h
// and a chassis-style byte at 05h (bit 7 a flag, bits 6-0 a kind).
#include "editors/editor.h"
#include "forms/type_descriptor.h"

namespace editors {

namespace {

constexpr Choice kLockTexts[] = {{0, "No"}, {1, "Yes"}};
constexpr Enumeration kLock = {.choices = kLockTexts};
constexpr Choice kKindTexts[] = {{1, "Other"}, {2, "Unknown"}, {3, "Desktop"}};
constexpr Enumeration kKind = {.choices = kKindTexts};

// Field i stands on row 8 + i; its value one blank after the label's colon. Each
// field names dmidecode's line for it; its keyword is made from that name.
constexpr Field kFields[] = {
    dmi(string_field("Manufacturer Name :", 0x04), "Manufacturer"),  // field 0, row 8, value at column 45
    dmi(option_field("Chassis lock :", 0x05, kLock, 0x80), "Lock"),  // field 1, row 9: bit 7
    dmi(option_field("Type :", 0x05, kKind, 0x7F), "Type"),  // field 2, row 10: bits 6-0, sent with field 1
};

}  // namespace

// src/editors/example.h declares it: extern const forms::TypeDescriptor example_type;
extern const forms::TypeDescriptor example_type;
const forms::TypeDescriptor example_type = {.type = 3,
                                            .form_name = "Example Enclosure",
                                            .keyword = "example",
                                            .fields = kFields,
                                            .fixed_length = 6,
                                            .new_length = 6};

}  // namespace editors
