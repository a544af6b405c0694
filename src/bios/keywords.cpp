#include "bios/keywords.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "bios/dmidecode_names.h"
#include "bios/structure_image.h"
#include "bios/structure_requests.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"

namespace bios {

namespace {

using platform::SmbiosVersion;
namespace pnp = platform::pnp;

// The keywords: dmidecode's string keywords with the fields they read, and the
// numbered strings of types 11 and 12.
constexpr Keyword kKeywords[] = {
    {"bios-vendor", 0, 0x04, 1, FieldKind::String, 2, 0},
    {"bios-version", 0, 0x05, 1, FieldKind::String, 2, 0},
    {"bios-release-date", 0, 0x08, 1, FieldKind::String, 2, 0},
    {"system-manufacturer", 1, 0x04, 1, FieldKind::String, 2, 0},
    {"system-product-name", 1, 0x05, 1, FieldKind::String, 2, 0},
    {"system-version", 1, 0x06, 1, FieldKind::String, 2, 0},
    {"system-serial-number", 1, 0x07, 1, FieldKind::String, 2, 0},
    {"system-uuid", 1, 0x08, 16, FieldKind::Uuid, 2, 1},
    {"system-sku-number", 1, 0x19, 1, FieldKind::String, 2, 4},
    {"system-family", 1, 0x1A, 1, FieldKind::String, 2, 4},
    {"baseboard-manufacturer", 2, 0x04, 1, FieldKind::String, 2, 0},
    {"baseboard-product-name", 2, 0x05, 1, FieldKind::String, 2, 0},
    {"baseboard-version", 2, 0x06, 1, FieldKind::String, 2, 0},
    {"baseboard-serial-number", 2, 0x07, 1, FieldKind::String, 2, 0},
    {"baseboard-asset-tag", 2, 0x08, 1, FieldKind::String, 2, 3},
    {"chassis-manufacturer", 3, 0x04, 1, FieldKind::String, 2, 0},
    {"chassis-type", 3, 0x05, 1, FieldKind::ChassisType, 2, 0},
    {"chassis-version", 3, 0x06, 1, FieldKind::String, 2, 0},
    {"chassis-serial-number", 3, 0x07, 1, FieldKind::String, 2, 0},
    {"chassis-asset-tag", 3, 0x08, 1, FieldKind::String, 2, 0},
    {"processor-family", 4, 0x06, 1, FieldKind::ProcessorFamily, 2, 0},
    {"processor-manufacturer", 4, 0x07, 1, FieldKind::String, 2, 0},
    {"processor-version", 4, 0x10, 1, FieldKind::String, 2, 0},
    {"processor-frequency", 4, 0x16, 2, FieldKind::Frequency, 2, 0},
    {"oem-string", 11, 0x04, 1, FieldKind::NumberedString, 2, 0},
    {"system-configuration-option", 12, 0x04, 1, FieldKind::NumberedString, 2, 0},
};

constexpr uint8_t kFamilyWord = 0x28;  // Processor Family 2 (SMBIOS 2.6)
constexpr uint8_t kFamilyFromWord = 0xFE;

}  // namespace

const char* type_heading(uint8_t type) {
  switch (type) {
    case 0: return "BIOS Information";
    case 1: return "System Information";
    case 2: return "Base Board Information";
    case 3: return "Chassis Information";
    case 4: return "Processor Information";
    case 11: return "OEM Strings";
    case 12: return "System Configuration Options";
    default: return "SMBIOS";
  }
}

namespace {

using Name = CodeName;

constexpr const char* kOutOfSpec = "<OUT OF SPEC>";

const char* name_of(std::span<const Name> names, uint16_t code) {
  for (const Name& n : names)
    if (n.code == code) return n.text;
  return nullptr;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A code given by its name (exactly, else without regard to case when only one
// name fits) or as a number (decimal, or hexadecimal with 0x or a trailing h).
bool code_of(std::span<const Name> names, const std::string& value, unsigned long& code) {
  for (const Name& n : names)
    if (value == n.text) {
      code = n.code;
      return true;
    }
  const Name* found = nullptr;
  for (const Name& n : names)
    if (lower(value) == lower(n.text)) {
      if (found) return false;
      found = &n;
    }
  if (found) {
    code = found->code;
    return true;
  }
  std::string digits = value;
  int base = 10;
  if (digits.size() > 2 && (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0)) {
    digits = digits.substr(2);
    base = 16;
  } else if (digits.size() > 1 && (digits.back() == 'h' || digits.back() == 'H')) {
    digits.pop_back();
    base = 16;
  }
  if (digits.empty() || digits.size() > 8) return false;
  for (char c : digits)
    if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c))
                     : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  code = std::stoul(digits, nullptr, base);
  return true;
}

bool all_digits(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// ---- reading a structure ----

uint8_t length_of(const Image& s) { return s[1]; }

std::vector<std::string> strings_of(const Image& s) {
  std::vector<std::string> out;
  size_t at = length_of(s);
  while (at < s.size() && s[at] != 0) {
    const size_t end = std::find(s.begin() + static_cast<long>(at), s.end(), uint8_t{0}) - s.begin();
    out.emplace_back(s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(end));
    at = end + 1;
  }
  return out;
}

// dmidecode's reading of string `number`: "Not Specified" for 0, "<BAD INDEX>"
// past the set, and every byte outside printable ASCII shown as '.'.
std::string dmidecode_string(const Image& s, unsigned number) {
  if (number == 0) return "Not Specified";
  const auto strings = strings_of(s);
  if (number > strings.size()) return "<BAD INDEX>";
  std::string text = strings[number - 1];
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '.';
  return text;
}

unsigned version_number(SmbiosVersion v) { return static_cast<unsigned>(v.major) << 8 | v.minor; }

// From SMBIOS 2.6 on, the first three fields of a UUID are stored little-endian.
bool uuid_little_endian(SmbiosVersion v) { return version_number(v) >= 0x0206; }

std::string uuid_text(const uint8_t* p, SmbiosVersion v) {
  if (std::all_of(p, p + 16, [](uint8_t b) { return b == 0xFF; })) return "Not Present";
  if (std::all_of(p, p + 16, [](uint8_t b) { return b == 0x00; })) return "Not Settable";
  uint8_t b[16];
  std::memcpy(b, p, 16);
  if (uuid_little_endian(v)) {
    std::reverse(b, b + 4);
    std::reverse(b + 4, b + 6);
    std::reverse(b + 6, b + 8);
  }
  char text[40];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

bool parse_uuid(const std::string& value, SmbiosVersion v, uint8_t out[16]) {
  if (lower(value) == "not present") {
    std::memset(out, 0xFF, 16);
    return true;
  }
  if (lower(value) == "not settable") {
    std::memset(out, 0x00, 16);
    return true;
  }
  if (value.size() != 36) return false;
  size_t n = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (value[i] != '-') return false;
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(value[i])) ||
        !std::isxdigit(static_cast<unsigned char>(value[i + 1])))
      return false;
    out[n++] = static_cast<uint8_t>(std::stoul(value.substr(i, 2), nullptr, 16));
    ++i;
  }
  if (uuid_little_endian(v)) {
    std::reverse(out, out + 4);
    std::reverse(out + 4, out + 6);
    std::reverse(out + 6, out + 8);
  }
  return true;
}

// dmidecode's name of the processor family of `s`, with its readings of the two
// codes whose meaning depends on the maker (30h in SMBIOS 2.0, BEh).
std::string family_text(const Image& s, SmbiosVersion v) {
  auto maker_is = [&](const char* name) {
    if (length_of(s) < 0x08) return false;
    const std::string maker = dmidecode_string(s, s[0x07]);
    return maker.find(name) != std::string::npos || lower(maker.substr(0, std::strlen(name))) == lower(name);
  };
  if (version_number(v) == 0x0200 && s[0x06] == 0x30 && maker_is("Intel")) return "Pentium Pro";
  const uint16_t code = s[0x06] == kFamilyFromWord && length_of(s) >= kFamilyWord + 2
                            ? platform::get_word(s.data() + kFamilyWord)
                            : s[0x06];
  if (code == 0xBE) {
    if (maker_is("Intel")) return "Core 2";
    if (maker_is("AMD")) return "K7";
    return "Core 2 or K7";
  }
  const char* name = name_of(processor_family_names(), code);
  return name ? name : kOutOfSpec;
}

// ---- the requests ----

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

uint32_t stored(const Image& s, unsigned offset, unsigned width) {
  uint32_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= static_cast<uint32_t>(s[offset + i]) << (8 * i);
  return v;
}

bool holds(const Image& s, const Keyword& k) { return length_of(s) >= k.offset + k.width; }

std::string version_words(const Keyword& k) {
  return std::to_string(k.major) + "." + std::to_string(k.minor);
}

bool printable(const std::string& value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    return static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) == 127;
  });
}

}  // namespace

std::span<const Keyword> keywords() { return kKeywords; }

std::string listed_name(const Keyword& k) {
  return k.kind == FieldKind::NumberedString ? std::string(k.name) + "-N" : k.name;
}

bool parse_field_name(const std::string& text, FieldName& out, std::string& error) {
  out = FieldName{};
  out.text = text;
  std::string name = text, pick;
  if (const auto colon = text.find(':'); colon != std::string::npos) {
    name = text.substr(0, colon);
    pick = text.substr(colon + 1);
  }
  const std::string key = lower(name);
  for (const Keyword& k : kKeywords) {
    if (k.kind != FieldKind::NumberedString) {
      if (key == k.name) out.keyword = &k;
      continue;
    }
    const std::string stem = std::string(k.name) + "-";
    if (key.rfind(stem, 0) != 0) continue;
    const std::string digits = key.substr(stem.size());
    if (digits.empty() || digits.size() > 3 || !all_digits(digits) || std::stoul(digits) < 1 ||
        std::stoul(digits) > 255) {
      error = "'" + name + "': the string's number must be 1 to 255 (" + listed_name(k) + ")";
      return false;
    }
    out.keyword = &k;
    out.number = static_cast<unsigned>(std::stoul(digits));
  }
  if (!out.keyword) {
    error = "unknown keyword '" + name + "' (tabrix --list-keywords lists them)";
    return false;
  }
  if (text.find(':') == std::string::npos) return true;
  unsigned long n = 0;
  const bool hex = pick.size() > 2 && (pick.rfind("0x", 0) == 0 || pick.rfind("0X", 0) == 0);
  const bool h_suffix = pick.size() > 1 && (pick.back() == 'h' || pick.back() == 'H');
  std::string digits = hex ? pick.substr(2) : h_suffix ? pick.substr(0, pick.size() - 1) : pick;
  const bool ok =
      !digits.empty() && digits.size() <= 5 && std::all_of(digits.begin(), digits.end(), [&](char c) {
        return (hex || h_suffix) ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                 : std::isdigit(static_cast<unsigned char>(c)) != 0;
      });
  if (ok) n = std::stoul(digits, nullptr, (hex || h_suffix) ? 16 : 10);
  if (!ok || ((hex || h_suffix) ? n > 0xFFFF : n == 0)) {
    error = "'" + text +
            "': after the colon comes the structure's place among those of its type (1, 2, ...) "
            "or its handle (0400h or 0x0400)";
    return false;
  }
  if (hex || h_suffix) {
    out.by_handle = true;
    out.handle = static_cast<uint16_t>(n);
  } else {
    out.ordinal = static_cast<unsigned>(n);
  }
  return true;
}

std::string structure_words(const Image& s) {
  return std::string("the ") + type_heading(s[0]) + " structure (handle " + hex_handle(image_handle(s)) + ")";
}

bool pick_structures(const std::vector<Image>& table, const FieldName& name, std::vector<const Image*>& out,
                     std::string& error) {
  out.clear();
  const Keyword& k = *name.keyword;
  std::vector<const Image*> all;
  for (const Image& s : table)
    if (s[0] == k.type) all.push_back(&s);
  if (all.empty()) {
    error = name.text + ": the flash holds no " + type_heading(k.type) + " structure (type " +
            std::to_string(k.type) + ")";
    return false;
  }
  if (name.by_handle) {
    for (const Image* s : all)
      if (image_handle(*s) == name.handle) out.push_back(s);
    if (out.empty())
      error = name.text + ": no " + type_heading(k.type) + " structure has handle " + hex_handle(name.handle);
    return !out.empty();
  }
  if (name.ordinal) {
    if (name.ordinal > all.size()) {
      error = name.text + ": the flash holds " + std::to_string(all.size()) + " " + type_heading(k.type) +
              " structure" + (all.size() == 1 ? "" : "s");
      return false;
    }
    out.push_back(all[name.ordinal - 1]);
    return true;
  }
  out = all;
  return true;
}

bool field_text(const Image& s, const FieldName& name, SmbiosVersion version, std::string& text,
                std::string& why) {
  const Keyword& k = *name.keyword;
  if (k.kind == FieldKind::NumberedString) {
    if (length_of(s) < 5 || name.number > s[k.offset]) {
      why = structure_words(s) + " holds " + std::to_string(length_of(s) < 5 ? 0 : s[k.offset]) +
            " strings: there is no " + k.name + "-" + std::to_string(name.number);
      return false;
    }
    text = dmidecode_string(s, name.number);
    return true;
  }
  if (!holds(s, k)) {
    why = structure_words(s) + " is " + std::to_string(length_of(s)) + " bytes long and does not hold " +
          k.name + ", which SMBIOS " + version_words(k) + " added";
    return false;
  }
  const uint8_t* p = s.data() + k.offset;
  switch (k.kind) {
    case FieldKind::String: text = dmidecode_string(s, *p); break;
    case FieldKind::Uuid: text = uuid_text(p, version); break;
    case FieldKind::ChassisType: {
      const char* n = name_of(chassis_type_names(), *p & 0x7F);
      text = n ? n : kOutOfSpec;
      break;
    }
    case FieldKind::ProcessorFamily: text = family_text(s, version); break;
    case FieldKind::Frequency: {
      const uint16_t mhz = platform::get_word(p);
      text = mhz ? std::to_string(mhz) + " MHz" : "Unknown";
      break;
    }
    case FieldKind::NumberedString: break;
  }
  return true;
}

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
