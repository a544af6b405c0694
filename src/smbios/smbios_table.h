// The flash's contents as the BIOS keeps them: a raw SMBIOS structure table.
// Each structure is a formatted area (type, length, handle, fields) followed by
// its string-set, which ends in two NULs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr uint8_t kEndOfTableType = 127;

struct StoredStructure {
  std::vector<uint8_t> formatted;    // type, length, handle and the rest of the formatted area
  std::vector<std::string> strings;  // string 1 first; never empty strings once normalised

  uint8_t type() const { return formatted[0]; }
  uint16_t handle() const { return static_cast<uint16_t>(formatted[2] | (formatted[3] << 8)); }
  void set_handle(uint16_t h) {
    formatted[2] = static_cast<uint8_t>(h);
    formatted[3] = static_cast<uint8_t>(h >> 8);
  }
  // Bytes of the structure as it lies in the table.
  size_t size() const;
  void append_to(std::vector<uint8_t>& out) const;
};

// Reads a raw table. Returns the structures, or an error naming the fault and its offset.
// Zero bytes after an end-of-table structure are padding and are dropped.
std::optional<std::vector<StoredStructure>> parse_table(const uint8_t* data, size_t size, std::string& error);
std::vector<uint8_t> serialize_table(const std::vector<StoredStructure>& table);
size_t table_size(const std::vector<StoredStructure>& table);

// Offsets of the string-number bytes in a structure's formatted area, for the
// structure types whose layout is known (smbios_types.h); nullopt where it is not.
std::optional<std::vector<size_t>> string_number_offsets(const StoredStructure& s);

// Removes string `number` (1-based) and renumbers the references behind it where the
// layout is known; where it is not, only a last string is removed and the reference
// is cleared, so that no other field is made to name a different string.
void drop_string(StoredStructure& s, size_t reference_offset);

// Gives the reference at `reference_offset` a new last string holding `text`. Where
// the layout is known, other references that point past the set (dangling numbers)
// move up with it, so that they stay dangling and never come to name the new text.
// False, with nothing changed, when the set cannot take another string.
bool append_string(StoredStructure& s, size_t reference_offset, const std::string& text);

// Builds a structure from the image an AddStructure request carries: `length` bytes
// from the type byte. The string-set is read string by string up to `length`
// (editors send an empty field as a lone NUL); empty strings are dropped and the
// references renumbered. Returns false for an image that is not a structure, and
// for an OEM Strings or Configuration Options structure too short to hold its count.
bool structure_from_image(const uint8_t* image, size_t length, StoredStructure& out);

}  // namespace platform
