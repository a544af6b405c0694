// The registry of structure editors: one entry per SMBIOS structure type 0 to 15,
// each holding the type's display and edit operations, its field table, the bytes
// the Add command puts into a new structure, and the type's special rules. A new
// editor touches its own module and one line of the registry.
#pragma once

#include <cstdint>
#include <span>

namespace editors {

struct EditorLayout;

struct TypeEditor {
  void (*display)() = nullptr;  // prints the values of the structure in the StructureBuffer
  void (*edit)() = nullptr;     // the key loop, until Esc or F10
  // The field table; null for a type whose editor draws its own form.
  const EditorLayout* layout = nullptr;
  // A new structure of the type, as the Add command prepares it: its length byte
  // (0: left 0) and its formatted bytes from offset 4 on (the rest zeros).
  uint8_t new_length = 0;
  std::span<const uint8_t> new_fields = {};
  // The one bit of a bit-list field that a show-only form still lets change (the
  // BIOS Information's "BIOS ROM is socketed"); field -1: none.
  int8_t show_only_bit_field = -1;
  uint8_t show_only_bit = 0;
};

// The entry of a structure type; nullptr for the types above 15.
const TypeEditor* type_editor(uint8_t type);

// The Add command's new structure of `type` in `buffer` (`size` bytes): zeros, the
// type, the handle and the type's new-structure bytes.
void prepare_new_structure(uint8_t type, uint16_t handle, uint8_t* buffer, size_t size);

// The show-only exception of (type, field): its bit, or -1.
int show_only_bit(uint8_t type, uint8_t field);

}  // namespace editors
