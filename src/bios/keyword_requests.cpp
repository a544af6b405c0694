// The keywords' Set DMI Structure requests: the values the fields take, the
// requests that give a field its value, the numbered strings of a structure
// changed together in a working copy, and the requests that turn one structure
// into another or add one.
#include <algorithm>
#include <cstring>
#include <map>

#include "bios/keyword_fields.h"
#include "bios/keywords.h"
#include "bios/structure_image.h"
#include "bios/structure_requests.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"

namespace bios {

using namespace keyword_fields;
using platform::SmbiosVersion;
namespace pnp = platform::pnp;

namespace {

Image request(uint8_t command, uint8_t offset, uint32_t mask, uint32_t value, const Image& s) {
  Image r(pnp::kRequestHeaderSize, 0);
  r[pnp::kRequestCommand] = command;
  r[pnp::kRequestFieldOffset] = offset;
  platform::put_dword(r.data() + pnp::kRequestChangeMask, mask);
  platform::put_dword(r.data() + pnp::kRequestChangeValue, value);
  r.insert(r.end(), s.begin(), s.begin() + 4);  // the structure's header: the BIOS finds it by handle
  return r;
}

Image string_request(const Image& s, uint8_t offset, const std::string& text) {
  Image r = request(pnp::StringChanged, offset, 0, 0, s);
  platform::put_word(r.data() + pnp::kRequestDataLength, static_cast<uint16_t>(text.size() + 1));
  r.insert(r.end(), text.begin(), text.end());
  r.push_back(0);
  return r;
}

Image value_request(const Image& s, uint8_t offset, unsigned width, uint32_t mask, uint32_t value) {
  const uint8_t command = width == 1   ? pnp::ByteChanged
                          : width == 2 ? pnp::WordChanged
                                       : pnp::DoubleWordChanged;
  return request(command, offset, mask, value, s);
}

}  // namespace

namespace keyword_fields {

bool parse_value(const Keyword& k, const std::string& value, SmbiosVersion version, ParsedValue& out,
                 std::string& why) {
  switch (k.kind) {
    case FieldKind::String:
    case FieldKind::NumberedString:
      if (printable(value)) return true;
      why = "a string may not hold control characters";
      return false;
    case FieldKind::Uuid:
      if (parse_uuid(value, version, out.uuid)) return true;
      why = "not a UUID: give it as 8-4-4-4-12 hexadecimal digits "
            "(00112233-4455-6677-8899-AABBCCDDEEFF), or 'Not Present' or 'Not Settable'";
      return false;
    case FieldKind::ChassisType:
      if (code_of(chassis_type_names(), value, out.number) && out.number >= 1 && out.number <= 0x7F)
        return true;
      why = "not a chassis type: give its SMBIOS name (Desktop, Tower, Rack Mount Chassis, ...) "
            "or its number, 1 to 127";
      return false;
    case FieldKind::ProcessorFamily:
      if (code_of(processor_family_names(), value, out.number) && out.number >= 1 &&
          out.number != kFamilyFromWord && out.number != 0xFF && out.number <= 0xFFFD)
        return true;
      why = "not a processor family: give its name as dmidecode prints it (Pentium, Core i7, ...) "
            "or its number, 1 to FDh or 100h to FFFDh";
      return false;
    case FieldKind::Frequency: {
      std::string digits = value;
      if (lower(digits) == "unknown") digits = "0";
      if (digits.size() > 4 && lower(digits.substr(digits.size() - 3)) == "mhz") {
        digits.resize(digits.size() - 3);
        while (!digits.empty() && digits.back() == ' ') digits.pop_back();
      }
      if (!digits.empty() && digits.size() <= 5 && all_digits(digits) && std::stoul(digits) <= 0xFFFF) {
        out.number = std::stoul(digits);
        return true;
      }
      why = "not a frequency: give MHz from 0 to 65535 ('2400' or '2400 MHz'; 0 or 'Unknown' for none)";
      return false;
    }
    case FieldKind::Revision: {
      // MAJOR.MINOR, each 0 to 254 (FFh in either byte means the field is not used).
      const auto dot = value.find('.');
      const std::string major = value.substr(0, dot),
                        minor = dot == std::string::npos ? "" : value.substr(dot + 1);
      const auto number = [](const std::string& part) {
        return !part.empty() && part.size() <= 3 && all_digits(part) && std::stoul(part) <= 0xFE;
      };
      if (number(major) && number(minor)) {
        out.number = std::stoul(major) | std::stoul(minor) << 8;
        return true;
      }
      why = "not a revision: give it as MAJOR.MINOR, each 0 to 254 ('5.17')";
      return false;
    }
  }
  why = "not a value this field takes";
  return false;
}

}  // namespace keyword_fields

bool check_value(const FieldName& name, const std::string& value, std::string& error) {
  ParsedValue parsed;
  std::string why;
  if (parse_value(*name.keyword, value, SmbiosVersion{3, 0, 0}, parsed, why)) return true;
  error = shown(name.text) + "=" + shown(value) + ": " + why;
  return false;
}

bool field_requests(const Image& s, const FieldName& name, const std::string& value, SmbiosVersion version,
                    std::vector<Image>& requests, std::string& error) {
  const Keyword& k = *name.keyword;
  const std::string where = shown(name.text) + "=" + shown(value) + ": ";
  ParsedValue parsed;
  std::string why;
  if (!parse_value(k, value, version, parsed, why)) {
    error = where + why;
    return false;
  }
  if (!holds(s, k)) {
    std::string ignored;
    field_text(s, name, version, ignored, why);
    error = where + why + "; Tabrix does not lengthen structures";
    return false;
  }
  const uint8_t* p = s.data() + k.offset;
  const auto code = static_cast<uint32_t>(parsed.number);
  switch (k.kind) {
    case FieldKind::String: {
      const auto strings = strings_of(s);
      const bool same = *p == 0 ? value.empty() : *p <= strings.size() && strings[*p - 1] == value;
      if (!same) requests.push_back(string_request(s, k.offset, value));
      return true;
    }
    case FieldKind::Uuid:
      for (unsigned i = 0; i < 16; i += 4) {
        const uint32_t now = platform::get_dword(parsed.uuid + i);
        if (now != stored(s, k.offset + i, 4))
          requests.push_back(value_request(s, static_cast<uint8_t>(k.offset + i), 4, 0, now));
      }
      return true;
    case FieldKind::ChassisType:
      if ((*p & 0x7Fu) != code) requests.push_back(value_request(s, k.offset, 1, 0x80, code));
      return true;
    case FieldKind::ProcessorFamily: {
      const bool has_word = length_of(s) >= kFamilyWord + 2;
      if (code > 0xFF && !has_word) {
        error = where + "families from 100h on stand in Processor Family 2, which SMBIOS 2.6 added; " +
                structure_words(s) + " is " + std::to_string(length_of(s)) +
                " bytes long and does not hold it; Tabrix does not lengthen structures";
        return false;
      }
      // The byte names the family, or FEh to send readers to the word; the word,
      // where the structure holds it, always names it, so that the two agree.
      const uint8_t byte_code = code > 0xFF ? kFamilyFromWord : static_cast<uint8_t>(code);
      if (*p != byte_code) requests.push_back(value_request(s, k.offset, 1, 0, byte_code));
      if (has_word && stored(s, kFamilyWord, 2) != code)
        requests.push_back(value_request(s, kFamilyWord, 2, 0, code));
      return true;
    }
    case FieldKind::Frequency:
    case FieldKind::Revision:
      if (stored(s, k.offset, 2) != code) requests.push_back(value_request(s, k.offset, 2, 0, code));
      return true;
    case FieldKind::NumberedString: break;
  }
  error = where + "this field is changed with edit_numbered_strings";
  return false;
}

Image empty_numbered_structure(uint8_t type, uint16_t handle) {
  return {type, 5, static_cast<uint8_t>(handle), static_cast<uint8_t>(handle >> 8), 0, 0, 0};
}

bool edit_numbered_strings(Image& working, const std::vector<NumberedValue>& values, bool added,
                           size_t& refused, std::string& error) {
  refused = 0;
  if (values.empty()) return true;
  const Keyword& k = *values.front().name->keyword;
  const auto where = [&](size_t i) {
    refused = i;
    return shown(values[i].name->text) + "=" + shown(values[i].value) + ": ";
  };
  if (length_of(working) < 5) {
    error = where(0) + structure_words(working) + " is too short to count its strings";
    return false;
  }
  auto strings = strings_of(working);
  const unsigned count = working[k.offset];
  if (count > strings.size()) {
    error = where(0) + structure_words(working) + " counts " + std::to_string(count) + " strings but holds " +
            std::to_string(strings.size());
    return false;
  }
  for (size_t i = 0; i < values.size(); ++i)
    if (!printable(values[i].value)) {
      error = where(i) + "a string may not hold control characters";
      return false;
    }
  // The strings as they become, by number; past the count only those given.
  std::map<unsigned, size_t> given;  // number: the setting
  for (size_t i = 0; i < values.size(); ++i) given[values[i].name->number] = i;
  const std::string stem = std::string(k.name) + "-";
  for (const auto& [number, i] : given) {
    if (number <= count + 1 || given.count(number - 1)) continue;
    error = where(i) + (added ? "the flash holds no " + std::string(type_heading(k.type)) + " structure; " +
                                    stem + "1 adds one"
                              : structure_words(working) + " holds " + std::to_string(count) +
                                    " strings: there is no " + stem + std::to_string(number) + "; " + stem +
                                    std::to_string(count + 1) + " adds one");
    return false;
  }
  std::vector<std::string> counted(strings.begin(), strings.begin() + count);
  const std::vector<std::string> uncounted(strings.begin() + count, strings.end());
  for (const auto& [number, i] : given) {
    if (number > counted.size()) counted.resize(number);
    counted[number - 1] = values[i].value;
  }
  // The last strings may go; a string emptied before one that stays would renumber it.
  const size_t total = counted.size();
  while (!counted.empty() && counted.back().empty()) counted.pop_back();
  for (size_t n = 0; n < counted.size(); ++n) {
    if (!counted[n].empty()) continue;
    const auto it = given.find(static_cast<unsigned>(n + 1));
    error = where(it == given.end() ? 0 : it->second) +
            "these strings are numbered by their place: emptying string " + std::to_string(n + 1) + " of " +
            std::to_string(total) + " would renumber the others";
    return false;
  }
  working.resize(length_of(working));
  working[k.offset] = static_cast<uint8_t>(counted.size());
  counted.insert(counted.end(), uncounted.begin(), uncounted.end());
  for (const std::string& t : counted) {
    working.insert(working.end(), t.begin(), t.end());
    working.push_back(0);
  }
  if (counted.empty()) working.push_back(0);
  working.push_back(0);
  return true;
}

Image structure_addition(const Image& image) {
  Image add = request(pnp::AddStructure, 0, 0, 0, image);
  add.resize(pnp::kRequestHeaderSize);
  add.insert(add.end(), image.begin(), image.end());
  platform::put_word(add.data() + pnp::kRequestDataLength, static_cast<uint16_t>(image.size()));
  return add;
}

std::vector<Image> structure_rewrite(const Image& old_image, const Image& new_image) {
  return {request(pnp::DeleteStructure, 0, 0, 0, old_image), structure_addition(new_image)};
}

}  // namespace bios
