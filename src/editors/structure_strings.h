// Reading the structure in the StructureBuffer the SMBIOS way: the formatted area
// ends at the structure's length byte, the string-set starts there, and a field's
// string is the one its string-number byte names. Nothing is read past the
// buffer's dmiStorageSize bytes, whatever the structure claims.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace editors {

// The length byte: where the formatted area ends and the string-set begins.
uint8_t formatted_length();

// The byte at `offset` of the formatted area as the structure holds it: 0 for an
// offset at or beyond the length byte (the field is not part of this structure).
uint8_t stored_byte(unsigned offset);
// `width` bytes (1, 2 or 4) little-endian from `offset`, each as stored_byte reads it.
uint32_t stored_value(unsigned offset, unsigned width);

// Repeated groups (On Board Devices entries, Group Associations items, Memory
// Controller handles): how many whole entries of `entry_size` bytes, the first at
// `first`, a formatted area of `length` bytes holds.
unsigned repeated_entries(unsigned first, unsigned entry_size, unsigned length);
inline unsigned repeated_entries(unsigned first, unsigned entry_size) {
  return repeated_entries(first, entry_size, formatted_length());
}

// String `number` (1 = first) of the string-set; empty for 0 or a number past the
// set. A string without its terminating NUL ends at the end of the buffer.
std::string_view structure_string(unsigned number);
// The string named by the string-number byte at `number_offset`.
std::string_view field_string(unsigned number_offset);

// Every string of the set, in order.
std::vector<std::string_view> structure_strings();

}  // namespace editors
