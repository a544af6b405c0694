// The names dmidecode 3.4 prints for the enumerated values the field keywords read
// and take: chassis types and processor families. They are the SMBIOS code lists'
// (smbios/code_lists.h), less the codes SMBIOS added after dmidecode 3.4, which it
// prints as "<OUT OF SPEC>".
#pragma once

#include <cstdint>
#include <span>

namespace bios {

struct CodeName {
  uint16_t code;
  const char* text;
};

// The chassis types (byte 05h, bits 6-0).
std::span<const CodeName> chassis_type_names();
// The processor families by their short names; codes from 100h on stand in
// Processor Family 2.
std::span<const CodeName> processor_family_names();

}  // namespace bios
