// What a structure editor is handed: its own copy of the structure's bytes as the
// BIOS delivered them, the table's SMBIOS version and a read-only view of the
// other structures of the table (their types and handles). The component form
// fills it in; an editor reads its values from it, compares its working copies
// with it and builds the requests F10 asks for from it, so it needs no BIOS call
// and no shared buffer.
//
// The bytes are read the SMBIOS way: the formatted area ends at the length byte,
// the string-set starts there, and a field's string is the one its string-number
// byte names. Nothing is read past the copy, whatever the structure claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace forms {

// A structure of the table as an editor may see it.
struct TableEntry {
  uint8_t type;
  uint16_t handle;
};

struct OpenStructure {
  // The structure from its type byte up to the NULs that end its string-set (or
  // up to the end of what the BIOS delivered, for a set that does not end).
  std::vector<uint8_t> bytes;
  // The DMI BIOS revision: the table's SMBIOS version (26h for 2.6), which decides
  // how some values are stored (a UUID's byte order).
  uint8_t smbios_revision = 0;
  // Every structure of the table, in the order the browser lists them.
  std::vector<TableEntry> table;
  // The largest structure the BIOS takes: its storage size.
  size_t largest = 0;

  uint8_t type() const { return bytes.empty() ? 0 : bytes[0]; }
  uint16_t handle() const;
  // The length byte: where the formatted area ends and the string-set begins.
  uint8_t length() const { return bytes.size() > 1 ? bytes[1] : 0; }
  // The byte at `offset` of the formatted area: 0 for an offset at or beyond the
  // length byte (the field is not part of this structure).
  uint8_t byte(unsigned offset) const;
  // `width` bytes (1 to 8) little-endian from `offset`, each as byte() reads it.
  uint64_t value(unsigned offset, unsigned width) const;
  // How many whole entries of `entry_size` bytes, the first at `first`, the
  // formatted area holds (On Board Devices, Group Associations items, handle lists).
  unsigned repeated_entries(unsigned first, unsigned entry_size) const;
  // String `number` (1 = first) of the string-set; empty for 0 or a number past the set.
  std::string_view string(unsigned number) const;
  // The string named by the string-number byte at `number_offset`.
  std::string_view field_string(unsigned number_offset) const { return string(byte(number_offset)); }
  // Every string of the set, in order (at most 255).
  std::vector<std::string_view> strings() const;
  // The number at `number_offset` when it names no string of the set (past its end);
  // 0 when it names one or none.
  uint8_t dangling_number(unsigned number_offset) const;
  // The handles of the table's structures of `type`, in table order.
  std::vector<uint16_t> handles_of_type(uint8_t type) const;
  // Whether a structure of `type` (any type: -1) holds `handle`.
  bool holds(uint16_t handle, int type = -1) const;
};

// The bytes of a structure read from `data` (at most `size` bytes): up to and with
// the NULs that end its string-set, or all of them when the set does not end there.
std::vector<uint8_t> structure_image(const uint8_t* data, size_t size);

}  // namespace forms
