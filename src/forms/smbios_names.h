// The names the SMBIOS standard gives the structure types, for every type byte:
// the whole name for the form's header, and a name that fits the browser's list
// (19 columns).
#pragma once

#include <cstdint>
#include <string>

namespace forms {

// "Memory Device", "System Boot Information", "OEM-specific Type 221", "Inactive",
// "End-of-Table"; a type the standard does not define is "Unknown Type 99".
std::string smbios_type_name(uint8_t type);

// At most 19 characters: "Memory Device", "System Boot", "OEM Type 221".
std::string smbios_list_name(uint8_t type);

}  // namespace forms
