// The keywords' Set DMI Structure requests: the requests that give a field its
// value, a numbered string changed in a working copy, and the requests that turn
// one structure into another.
#include <algorithm>
#include <cstring>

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

bool field_requests(const Image& s, const FieldName& name, const std::string& value, SmbiosVersion version,
                    std::vector<Image>& requests, std::string& error) {
  const Keyword& k = *name.keyword;
  const std::string where = name.text + "=" + value + ": ";
  if (!holds(s, k)) {
    std::string why;
    std::string ignored;
    field_text(s, name, version, ignored, why);
    error = where + why + "; Tabrix does not lengthen structures";
    return false;
  }
  const uint8_t* p = s.data() + k.offset;
  switch (k.kind) {
    case FieldKind::String: {
      if (!printable(value)) {
        error = where + "a string may not hold control characters";
        return false;
      }
      const auto strings = strings_of(s);
      const bool same = *p == 0 ? value.empty() : *p <= strings.size() && strings[*p - 1] == value;
      if (!same) requests.push_back(string_request(s, k.offset, value));
      return true;
    }
    case FieldKind::Uuid: {
      uint8_t bytes[16];
      if (!parse_uuid(value, version, bytes)) {
        error = where + "not a UUID: give it as 8-4-4-4-12 hexadecimal digits "
                        "(00112233-4455-6677-8899-AABBCCDDEEFF), or 'Not Present' or 'Not Settable'";
        return false;
      }
      for (unsigned i = 0; i < 16; i += 4) {
        const uint32_t now = platform::get_dword(bytes + i);
        if (now != stored(s, k.offset + i, 4))
          requests.push_back(value_request(s, static_cast<uint8_t>(k.offset + i), 4, 0, now));
      }
      return true;
    }
    case FieldKind::ChassisType: {
      unsigned long code = 0;
      if (!code_of(chassis_type_names(), value, code) || code < 1 || code > 0x7F) {
        error = where + "not a chassis type: give its SMBIOS name (Desktop, Tower, Rack Mount Chassis, ...) "
                        "or its number, 1 to 127";
        return false;
      }
      if ((*p & 0x7F) != code)
        requests.push_back(value_request(s, k.offset, 1, 0x80, static_cast<uint32_t>(code)));
      return true;
    }
    case FieldKind::ProcessorFamily: {
      unsigned long code = 0;
      if (!code_of(processor_family_names(), value, code) || code < 1 || code == kFamilyFromWord ||
          code == 0xFF || code > 0xFFFD) {
        error = where +
                "not a processor family: give its name as dmidecode prints it (Pentium, Core i7, ...) "
                "or its number, 1 to FDh or 100h to FFFDh";
        return false;
      }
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
        requests.push_back(value_request(s, kFamilyWord, 2, 0, static_cast<uint32_t>(code)));
      return true;
    }
    case FieldKind::Frequency: {
      std::string digits = value;
      if (lower(digits) == "unknown") digits = "0";
      if (digits.size() > 4 && lower(digits.substr(digits.size() - 3)) == "mhz") {
        digits.resize(digits.size() - 3);
        while (!digits.empty() && digits.back() == ' ') digits.pop_back();
      }
      if (digits.empty() || digits.size() > 5 || !all_digits(digits) || std::stoul(digits) > 0xFFFF) {
        error = where +
                "not a frequency: give MHz from 0 to 65535 ('2400' or '2400 MHz'; 0 or 'Unknown' for none)";
        return false;
      }
      const uint32_t mhz = static_cast<uint32_t>(std::stoul(digits));
      if (stored(s, k.offset, 2) != mhz) requests.push_back(value_request(s, k.offset, 2, 0, mhz));
      return true;
    }
    case FieldKind::NumberedString: break;
  }
  error = where + "this field is changed with edit_numbered_string";
  return false;
}

bool edit_numbered_string(Image& working, const FieldName& name, const std::string& value,
                          std::string& error) {
  const Keyword& k = *name.keyword;
  const std::string where = name.text + "=" + value + ": ";
  std::string ignored, why;
  if (!field_text(working, name, {}, ignored, why)) {
    error = where + why + "; Tabrix does not add strings to it";
    return false;
  }
  if (!printable(value)) {
    error = where + "a string may not hold control characters";
    return false;
  }
  auto strings = strings_of(working);
  const unsigned count = working[k.offset];
  if (count > strings.size()) {
    error = where + structure_words(working) + " counts " + std::to_string(count) + " strings but holds " +
            std::to_string(strings.size());
    return false;
  }
  if (value.empty() && name.number < count) {
    error = where + "these strings are numbered by their place: emptying string " +
            std::to_string(name.number) + " of " + std::to_string(count) + " would renumber the others";
    return false;
  }
  if (value.empty()) {
    strings.erase(strings.begin() + (name.number - 1));
    working[k.offset] = static_cast<uint8_t>(count - 1);
  } else {
    strings[name.number - 1] = value;
  }
  working.resize(length_of(working));
  for (const std::string& t : strings) {
    working.insert(working.end(), t.begin(), t.end());
    working.push_back(0);
  }
  if (strings.empty()) working.push_back(0);
  working.push_back(0);
  return true;
}

std::vector<Image> structure_rewrite(const Image& old_image, const Image& new_image) {
  std::vector<Image> out;
  out.push_back(request(pnp::DeleteStructure, 0, 0, 0, old_image));
  Image add = request(pnp::AddStructure, 0, 0, 0, new_image);
  add.resize(pnp::kRequestHeaderSize);
  add.insert(add.end(), new_image.begin(), new_image.end());
  platform::put_word(add.data() + pnp::kRequestDataLength, static_cast<uint16_t>(new_image.size()));
  out.push_back(std::move(add));
  return out;
}

}  // namespace bios
