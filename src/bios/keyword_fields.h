// What the keywords' reading and their requests share: a structure image's
// length, strings and stored values, codes by name, and the UUID's text form.
// Used by keywords.cpp (reading fields) and keyword_requests.cpp (changing them).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bios/dmidecode_names.h"
#include "bios/keywords.h"

namespace bios::keyword_fields {

inline constexpr uint8_t kFamilyWord = 0x28;  // Processor Family 2 (SMBIOS 2.6)
inline constexpr uint8_t kFamilyFromWord = 0xFE;

// dmidecode's name of `code` in `names`; nullptr when it names none.
const char* name_of(std::span<const CodeName> names, uint16_t code);
std::string lower(std::string s);
// A code given by its name (exactly, else without regard to case when only one
// name fits) or as a number (decimal, or hexadecimal with 0x or a trailing h).
bool code_of(std::span<const CodeName> names, const std::string& value, unsigned long& code);
bool all_digits(const std::string& s);

uint8_t length_of(const Image& s);
std::vector<std::string> strings_of(const Image& s);
// dmidecode's reading of string `number`.
std::string dmidecode_string(const Image& s, unsigned number);
unsigned version_number(platform::SmbiosVersion v);
bool uuid_little_endian(platform::SmbiosVersion v);
std::string uuid_text(const uint8_t* p, platform::SmbiosVersion v);
bool parse_uuid(const std::string& value, platform::SmbiosVersion v, uint8_t out[16]);
std::string family_text(const Image& s, platform::SmbiosVersion v);
// The `width` bytes at `offset`, little-endian.
uint32_t stored(const Image& s, unsigned offset, unsigned width);
// Whether the structure's formatted area holds the keyword's field.
bool holds(const Image& s, const Keyword& k);
// "2.4": the SMBIOS version that added the keyword's field.
std::string version_words(const Keyword& k);
// No control characters.
bool printable(const std::string& value);

// A value as the field of kind `k` stores it: `number` for a code, a frequency or
// a revision (its two bytes as a little-endian word), `uuid` for a UUID in the
// byte order of `version`. False with the reason for a value the field does not
// take. Strings are checked for control characters only.
struct ParsedValue {
  unsigned long number = 0;
  uint8_t uuid[16] = {};
};
bool parse_value(const Keyword& k, const std::string& value, platform::SmbiosVersion version,
                 ParsedValue& out, std::string& why);

}  // namespace bios::keyword_fields
