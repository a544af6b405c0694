// Fields of the flash named by keyword, for the command line's --get and --set:
// dmidecode's string keywords (bios-vendor, system-uuid, chassis-type, ...) and
// the strings of OEM Strings and System Configuration Options by number
// (oem-string-N, system-configuration-option-N).
//
// Reading gives exactly what `dmidecode -s KEYWORD` (for the OEM strings,
// `dmidecode --oem-string N`) prints for the same table and SMBIOS version.
// Writing builds the Set DMI Structure requests the BIOS carries out, so that the
// BIOS's string rules apply as they do to the forms' edits; a field the structure
// does not hold is refused, never added.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "smbios/smbios_dump.h"

namespace bios {

enum class FieldKind : uint8_t {
  String,           // a string named by the number at `offset`
  Uuid,             // 16 bytes, byte order by SMBIOS version
  ChassisType,      // bits 6-0 of a byte (bit 7 is the lock)
  ProcessorFamily,  // the family byte, and its word from SMBIOS 2.6 on
  Frequency,        // a word of MHz
  NumberedString,   // string N of the set, its count at `offset` (types 11 and 12)
  Revision,         // a major and a minor number, a byte each ("5.17"); FFh in either: none
};

struct Keyword {
  const char* name;  // for a numbered string, the part before "-N"
  uint8_t type;      // the structure type that holds the field
  uint8_t offset;    // where the field lies
  uint8_t width;     // its bytes
  FieldKind kind;
  uint8_t major, minor;  // the SMBIOS version that added the field
};

// Every keyword, in the order --list-keywords lists them.
std::span<const Keyword> keywords();
// The name a keyword is listed with ("oem-string-N" for a numbered one).
std::string listed_name(const Keyword& k);

// A field as the command line names it: "processor-version", "oem-string-2",
// then optionally ":N" (the Nth structure of the type, from 1) or ":HANDLEh" /
// ":0xHANDLE" (the structure with that handle).
struct FieldName {
  const Keyword* keyword = nullptr;
  unsigned number = 0;   // a numbered string's N
  unsigned ordinal = 0;  // :N; 0 when none
  bool by_handle = false;
  uint16_t handle = 0;
  std::string text;  // as given
};
bool parse_field_name(const std::string& text, FieldName& out, std::string& error);

using Image = std::vector<uint8_t>;  // one structure, type byte to closing NULs

// The structures `name` picks among `table` (in table order): every structure of
// its type, or the one its ordinal or handle names. False with the reason when it
// names none.
bool pick_structures(const std::vector<Image>& table, const FieldName& name, std::vector<const Image*>& out,
                     std::string& error);

// Whether `value` is one the field takes (a string without control characters, a
// UUID, a chassis type or family by name or number, ...), whatever structure then
// holds it: the command line checks every value before anything changes. False
// with the reason.
bool check_value(const FieldName& name, const std::string& value, std::string& error);

// A text the user gave (a value, a keyword, a file name) as messages show it:
// control characters escaped (\t, \r, \n, \xHH; also the C1 controls of UTF-8),
// so that none reaches the terminal, and a text longer than 80 characters cut,
// with its length said.
std::string shown(const std::string& text);
// The same escaping for a whole message, without any cut.
std::string escaped(const std::string& text);

// The heading dmidecode gives the structures of a keyword's type ("System Information").
const char* type_heading(uint8_t type);
// "the System Information structure (handle 0100h)"
std::string structure_words(const Image& s);

// What dmidecode prints for the field of `s` (without the line end). False when
// the structure does not hold the field, with the reason (it names the SMBIOS
// version that adds the field, or the strings there are).
bool field_text(const Image& s, const FieldName& name, platform::SmbiosVersion version, std::string& text,
                std::string& why);

// The Set DMI Structure requests (12-byte header and structure image each) that
// give the field of `s` the value `value`; none when it holds it already. False
// with the reason for a value or field that is refused. Numbered strings are
// changed with edit_numbered_strings instead.
bool field_requests(const Image& s, const FieldName& name, const std::string& value,
                    platform::SmbiosVersion version, std::vector<Image>& requests, std::string& error);

// One setting of a numbered string: oem-string-N=VALUE.
struct NumberedValue {
  const FieldName* name;
  std::string value;
};
// Gives the numbered strings of `working` (a copy of an OEM Strings or System
// Configuration Options structure, which the caller writes back whole) their
// values, all at once, so that the order they were given in does not matter:
// strings 1 to the count are replaced; strings past the count are appended, the
// count growing, when together they follow the last one without a gap; the last
// strings may be emptied (the count drops), no string before one that stays.
// `added` tells that the structure is new (it holds no string yet). False with
// the setting refused and the reason.
bool edit_numbered_strings(Image& working, const std::vector<NumberedValue>& values, bool added,
                           size_t& refused, std::string& error);
// An OEM Strings or System Configuration Options structure without strings, of
// `type`, under `handle`.
Image empty_numbered_structure(uint8_t type, uint16_t handle);

// The requests that replace structure `old_image` by `new_image` (same handle):
// DeleteStructure, then AddStructure.
std::vector<Image> structure_rewrite(const Image& old_image, const Image& new_image);
// The request that adds the structure `image` under its handle (the BIOS takes a
// free one when it is taken).
Image structure_addition(const Image& image);

}  // namespace bios
