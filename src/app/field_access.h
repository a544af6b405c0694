// Every field the forms know, named on the command line as TYPE.FIELD (the
// descriptor's keyword and the field's: "memory-device.part-number"), read and
// written without any screen through the descriptors: a value's text comes from
// the field's kind (its enumeration's names, its number format, its text kind),
// and a change is made by the structure editor's working copies and turned into
// the Set DMI Structure requests F10 would send for it.
//
// A field of a repeated group (the devices of On Board Devices, the items of Group
// Associations) is named with the item's number after a dot:
// "onboard-device.description.2" is the second device's description. A field
// whose value the structure also keeps in a twin the form shows on its own row (a
// core count byte and its SMBIOS 3.0 word, the family byte and Processor Family 2)
// is one keyword: it reads the wider of the two where the structure holds it, and
// a change writes both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bios/keywords.h"
#include "forms/type_descriptor.h"
#include "smbios/smbios_dump.h"

namespace app {

struct FieldKeyword {
  const forms::TypeDescriptor* type;
  uint8_t field;         // its index among the descriptor's fields
  std::string name;      // "memory-device.part-number"
  bool grouped = false;  // a field of the type's repeated group: named with ".N"
  bool settable = false;
};

// Every field keyword, in the registry's type order and each type's field order.
const std::vector<FieldKeyword>& field_keywords();
// The descriptor whose keyword is `name` ("memory-device"), or nullptr.
const forms::TypeDescriptor* type_of_keyword(const std::string& name);

// A field as the command line names it, with the structure it picks.
struct FieldTarget {
  bios::FieldName name;                 // the keyword as given, with :N or :HANDLEh
  const FieldKeyword* field = nullptr;  // a descriptor field; nullptr: a dmidecode keyword only
  unsigned item = 0;                    // a grouped field's item, from 1; 0: not given
};
// Parses TYPE.FIELD[.N][:PICK] or one of dmidecode's keywords (which name the
// descriptor field at the same place, so that --set changes it as the form does).
bool parse_target(const std::string& text, FieldTarget& out, std::string& error);

// What the field of `s` holds, as text: a string as dmidecode reads it ("Not
// Specified" for none), an enumeration by its name, a number in the field's
// format, a text kind's value as its form shows it. False with the reason when
// the structure does not hold the field (or the item).
bool read_field(const bios::Image& s, uint8_t smbios_revision, const FieldKeyword& k, unsigned item,
                std::string& text, std::string& why);

// The field's stored value: a string's number and text, or the number (up to 8
// bytes) or the bytes (a UUID) its bytes hold.
struct RawField {
  bool is_string = false;
  unsigned string_number = 0;
  std::optional<uint64_t> number;
  std::vector<uint8_t> bytes;  // values wider than 8 bytes
};
bool raw_field(const bios::Image& s, const FieldKeyword& k, unsigned item, RawField& out);

// One setting of a descriptor field.
struct FieldValue {
  const FieldKeyword* field;
  unsigned item;  // a grouped field's item, from 1
  std::string value;
};
// The Set DMI Structure requests (12-byte header and data each) that give the
// fields of `s` (all of its type) their values, made as the form makes them: the
// values put into the editor's working copies, then the requests F10 would send;
// none when the structure holds the values already. False with the setting refused
// and the reason for a value a field does not take, or a field the structure's
// length does not hold (never added). `largest`: the largest structure the BIOS
// takes (0: any).
bool field_requests(const bios::Image& s, uint8_t smbios_revision, const std::vector<FieldValue>& values,
                    size_t largest, std::vector<bios::Image>& requests, size_t& refused, std::string& why);

// Whether `value` is one the field takes on a structure long enough to hold it.
bool check_field_value(const FieldKeyword& k, const std::string& value, std::string& why);

// The item a grouped field names in `s`: `item`, or the only one; 0 with the reason.
unsigned pick_item(const bios::Image& s, const FieldKeyword& k, unsigned item, std::string& why);
// How many items of its repeated group the structure `s` holds.
unsigned group_items(const bios::Image& s, const forms::TypeDescriptor& type);

// The DMI BIOS revision of an SMBIOS version: 26h for 2.6.
inline uint8_t revision_of(platform::SmbiosVersion v) {
  return static_cast<uint8_t>(v.major << 4 | (v.minor & 0x0F));
}
// The field's name for people: dmidecode's, else its form label without the colon.
std::string field_label(const forms::Field& f);

}  // namespace app
