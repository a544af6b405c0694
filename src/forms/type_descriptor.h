// One descriptor per structure type the program has a form for: everything the
// program knows of the type in one entry — its names, its fields with their
// layout and twins, how a new structure of it starts, and, only for a type that
// behaves differently from the common editor, its own operations. Each editor
// module defines its type's descriptor (editors/registry.h lists them); the
// browser, the add list, the component form, the check list and the command line
// read them from the registry they are handed.
#pragma once

#include <cstdint>
#include <span>

#include "forms/changes.h"
#include "forms/field_table.h"
#include "smbios/smbios_types.h"

// The operations of a type with behaviour of its own are the editors' (the layer
// above): the forms carry them to the editor engine and never call them.
namespace editors {
struct TypeOperations;
}

namespace forms {

struct EditSession;

struct TypeDescriptor {
  uint8_t type;
  // The form header's name ("Base Board Information"); the list's short name and
  // the SMBIOS name are the SMBIOS entry's (smbios()).
  const char* form_name;
  // The type's part of the command line's field keywords ("memory-device" in
  // "memory-device.part-number").
  const char* keyword;
  // By field index: labels (field i on row 8 + i), value columns, editable flags,
  // where each value stands, its twin and its names for dmidecode and the keywords.
  std::span<const Field> fields;
  // The formatted length a new structure is built with: where add mode puts its strings.
  uint8_t fixed_length = 0;
  bool addable = true;   // the add list offers the type
  bool editable = true;  // false: structures of the type open show-only and cannot be deleted
  // A new structure of the type, as the Add command prepares it: its length byte
  // (0: left 0) and its formatted bytes from offset 4 on (the rest zeros).
  uint8_t new_length = 0;
  std::span<const uint8_t> new_fields = {};
  // The ChangeMask of the AddStructure request add mode sends.
  uint32_t add_change_mask = 0x0000FFFF;
  // The one bit of a bit-list field that a show-only form still lets change (the
  // BIOS Information's "BIOS ROM is socketed"); field -1: none.
  int8_t show_only_bit_field = -1;
  uint8_t show_only_bit = 0;
  // false for a type whose unhandled keys do not ask whether the field may change.
  bool check_other_keys = true;
  // true: Up and Down clear the digit-entry flag, so the first digit typed after the
  // cursor came to a field replaces its value. false: the flag, once set by the
  // first digit of the run, stays set until the editor ends.
  bool moves_restart_digits = true;
  // What the type does differently from the common editor; null: nothing.
  const editors::TypeOperations* operations = nullptr;

  // The SMBIOS names of the type and where its string numbers stand: the entry the
  // emulated BIOS reads too.
  const platform::SmbiosType& smbios() const { return *platform::smbios_type(type); }
  const char* short_name() const { return smbios().short_name; }
  // False for a field index the type does not have.
  bool field_editable(uint8_t field) const { return field < fields.size() && fields[field].editable; }
};

// The descriptors of a program run, whatever their number, and the editor engine
// that shows and edits a structure of any of them.
struct TypeRegistry {
  std::span<const TypeDescriptor* const> types;
  // Prints the values of the structure open in the form's edit session.
  void (*display)(EditSession& form, const TypeDescriptor& type) = nullptr;
  // The key loop, until Esc or F10; returns what F10 asks the form to send
  // (nothing after Esc). It sends nothing itself.
  Changes (*edit)(EditSession& form, const TypeDescriptor& type) = nullptr;

  // The descriptor of `type`, or nullptr when the program has no form for it.
  const TypeDescriptor* find(uint8_t type) const {
    for (const TypeDescriptor* d : types)
      if (d->type == type) return d;
    return nullptr;
  }
};

}  // namespace forms
