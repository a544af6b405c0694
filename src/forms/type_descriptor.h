// One descriptor per structure type the program has a form for: everything the
// program knows of the type in one entry. The structure editors fill in the
// descriptors (editors/registry.h lists them); the browser, the add list, the
// component form and the check list read them from the registry they are handed.
#pragma once

#include <cstdint>
#include <span>

#include "forms/changes.h"
#include "forms/field_table.h"
#include "smbios/smbios_types.h"

namespace forms {

struct EditSession;

struct TypeDescriptor {
  uint8_t type;
  // The form header's name ("Base Board Information"); the list's short name and
  // the SMBIOS name are the SMBIOS entry's (smbios()).
  const char* form_name;
  // By field index: labels (field i on row 8 + i), value columns and editable flags.
  std::span<const Field> fields;
  // Prints the values of the structure in the StructureBuffer, as the form's edit
  // session shows it.
  void (*display)(EditSession& form) = nullptr;
  // The key loop, until Esc or F10; returns what F10 asks the form to send (nothing
  // after Esc). It sends nothing itself.
  Changes (*edit)(EditSession& form) = nullptr;
  bool addable = true;   // the add list offers the type
  bool editable = true;  // false: structures of the type open show-only and cannot be deleted
  // A new structure of the type, as the Add command prepares it: its length byte
  // (0: left 0) and its formatted bytes from offset 4 on (the rest zeros).
  uint8_t new_length = 0;
  std::span<const uint8_t> new_fields = {};
  // The one bit of a bit-list field that a show-only form still lets change (the
  // BIOS Information's "BIOS ROM is socketed"); field -1: none.
  int8_t show_only_bit_field = -1;
  uint8_t show_only_bit = 0;

  // The SMBIOS names of the type and where its string numbers stand: the entry the
  // emulated BIOS reads too.
  const platform::SmbiosType& smbios() const { return *platform::smbios_type(type); }
  const char* short_name() const { return smbios().short_name; }
  // False for a field index the type does not have.
  bool field_editable(uint8_t field) const { return field < fields.size() && fields[field].editable; }
};

// The descriptors of a program run, whatever their number.
struct TypeRegistry {
  std::span<const TypeDescriptor* const> types;

  // The descriptor of `type`, or nullptr when the program has no form for it.
  const TypeDescriptor* find(uint8_t type) const {
    for (const TypeDescriptor* d : types)
      if (d->type == type) return d;
    return nullptr;
  }
};

}  // namespace forms
