// What the SMBIOS standard says of each structure type that Tabrix needs below its
// forms: the type's name, a name that fits the browser's list, and where the
// type's string-number bytes stand. The flash store reads the string layouts to
// keep strings two fields share apart and to renumber strings it drops; the
// registry of the forms names the same entry for each type it edits.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Where a type's string-number bytes stand in its formatted area. Only the bytes
// the structure's length holds count.
struct StringLayout {
  // False: the type names its strings by a count (OEM Strings, System Configuration
  // Options, BIOS Language) or Tabrix does not know its layout.
  bool known = false;
  std::span<const uint8_t> offsets = {};
  // The string-number bytes of a repeated group, or of a field that follows one,
  // found from the structure's own bytes; added after `offsets`.
  void (*repeated)(const std::vector<uint8_t>& formatted, std::vector<size_t>& offsets) = nullptr;
};

struct SmbiosType {
  uint8_t type;
  const char* name;        // as the SMBIOS standard names the type
  const char* short_name;  // within the list area's 19 columns
  StringLayout strings;
};

// The entry of a type the SMBIOS standard defines (0 to 46, and the end of the
// table); nullptr for the others.
const SmbiosType* smbios_type(uint8_t type);

// "Memory Device", "System Boot Information", "OEM-specific Type 221", "Inactive",
// "End-of-Table"; a type the standard does not define is "Unknown Type 99".
std::string smbios_type_name(uint8_t type);
// At most 19 characters: "Memory Device", "System Boot", "OEM Type 221".
std::string smbios_short_name(uint8_t type);

// Where a System Enclosure or Chassis structure keeps its SKU number's string
// number: behind its contained elements (their count at 13h, their record length
// at 14h, the records from 15h on).
size_t chassis_sku_offset(std::span<const uint8_t> formatted);

// Offsets of the string-number bytes in a structure's formatted area (type, length,
// handle and the rest), for the types whose layout is known; nullopt where it is not.
std::optional<std::vector<size_t>> string_number_offsets(const std::vector<uint8_t>& formatted);

}  // namespace platform
