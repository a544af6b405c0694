#include "bios/keywords.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "bios/dmidecode_names.h"
#include "bios/keyword_fields.h"
#include "bios/structure_image.h"
#include "bios/structure_requests.h"
#include "smbios/bytes.h"
#include "smbios/pnp_codes.h"

namespace bios {

namespace {

using platform::SmbiosVersion;
namespace pnp = platform::pnp;

// The keywords: dmidecode's string keywords with the fields they read (the BIOS's
// and the embedded controller's firmware revisions among them: their major and
// minor release bytes), and the numbered strings of types 11 and 12.
constexpr Keyword kKeywords[] = {
    {"bios-vendor", 0, 0x04, 1, FieldKind::String, 2, 0},
    {"bios-version", 0, 0x05, 1, FieldKind::String, 2, 0},
    {"bios-release-date", 0, 0x08, 1, FieldKind::String, 2, 0},
    {"bios-revision", 0, 0x14, 2, FieldKind::Revision, 2, 4},
    {"firmware-revision", 0, 0x16, 2, FieldKind::Revision, 2, 4},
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

namespace keyword_fields {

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

}  // namespace keyword_fields

using namespace keyword_fields;

std::string escaped(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = byte(i);
    // A whole UTF-8 character stays, but for U+0080 to U+009F (the C1 controls,
    // C2h 80h to C2h 9Fh); a byte that begins no whole character is escaped.
    const size_t length = c < 0x80                 ? 1
                          : c >= 0xC2 && c <= 0xDF ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
    bool whole = length != 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k) whole = (byte(i + k) & 0xC0) == 0x80;
    const bool control = c < 0x20 || c == 0x7F || (c == 0xC2 && whole && byte(i + 1) <= 0x9F);
    if (whole && !control) {
      out.append(text, i, length);
      i += length - 1;
      continue;
    }
    switch (c) {
      case '\t': out += "\\t"; continue;
      case '\r': out += "\\r"; continue;
      case '\n': out += "\\n"; continue;
      default: break;
    }
    out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
  }
  return out;
}

std::string shown(const std::string& text) {
  constexpr size_t kLongest = 80;
  if (text.size() <= kLongest) return escaped(text);
  // Cut where no UTF-8 character is split.
  size_t cut = kLongest - 20;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return escaped(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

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
      error = "'" + shown(name) + "': the string's number must be 1 to 255 (" + listed_name(k) + ")";
      return false;
    }
    out.keyword = &k;
    out.number = static_cast<unsigned>(std::stoul(digits));
  }
  if (!out.keyword) {
    error = "unknown keyword '" + shown(name) + "' (tabrix --list-keywords lists them)";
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
    error = "'" + shown(text) +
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
    case FieldKind::Revision:
      if (p[0] == 0xFF || p[1] == 0xFF) {
        why = structure_words(s) + " gives no " + k.name + " (FFh: the field is not used)";
        return false;
      }
      text = std::to_string(p[0]) + "." + std::to_string(p[1]);
      break;
    case FieldKind::NumberedString: break;
  }
  return true;
}

}  // namespace bios
