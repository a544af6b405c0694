#include "editors/field_kinds.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <vector>

#include "pc/text.h"
#include "smbios/bytes.h"

namespace editors {

namespace {

const Choice* find(std::span<const Choice> list, uint16_t code) {
  for (const Choice& c : list)
    if (c.code == code) return &c;
  return nullptr;
}

// The text of a code the enumeration's code list gives the form, or nullptr.
const char* code_list_text(const Enumeration& e, uint16_t code) {
  if (!e.codes) return nullptr;
  const platform::SmbiosCode* c = platform::find_code(*e.codes, code);
  if (!c) return nullptr;
  return e.own_texts ? c->form : c->dmidecode;
}

// The step path: the explicit one, else the listed codes in their order: those of
// `choices`, then those the code list gives the form.
std::vector<uint16_t> step_path(const Enumeration& e) {
  if (!e.path.empty()) return {e.path.begin(), e.path.end()};
  std::vector<uint16_t> path;
  for (const Choice& c : e.choices) path.push_back(c.code);
  if (e.codes)
    for (const platform::SmbiosCode& c : *e.codes)
      if ((!e.own_texts || c.form) && !find(e.choices, c.code)) path.push_back(c.code);
  return path;
}

}  // namespace

const char* listed_text(const Enumeration& e, uint16_t code) {
  if (const Choice* c = find(e.choices, code)) return c->text;
  return code_list_text(e, code);
}

ShownChoice describe(const Enumeration& e, uint16_t code) {
  if (const char* text = listed_text(e, code)) return {text, true};
  if (e.number) {
    const uint64_t n = e.number(code);
    if (n != kNoNumber) return {format_number(n, {.digits = e.digits}), true};
  }
  if (const Choice* c = find(e.other_names, code)) return {c->text, false};
  if (e.codes)
    if (const platform::SmbiosCode* c = platform::find_code(*e.codes, code)) return {c->dmidecode, false};
  return {unknown_code(code), false};
}

uint16_t step_choice(const Enumeration& e, uint16_t code, int direction) {
  const std::vector<uint16_t> path = step_path(e);
  const size_t n = path.size();
  if (n == 0) return code;
  for (size_t i = 0; i < n; ++i) {
    if (path[i] != code) continue;
    if (direction > 0) return path[i + 1 < n ? i + 1 : 0];
    return path[i > 0 ? i - 1 : n - 1];
  }
  if (e.off_path) return e.off_path(code, direction);
  return direction > 0 ? path.front() : path.back();
}

std::string format_number(uint64_t value, const NumberFormat& format) {
  char digits[24];
  std::snprintf(digits, sizeof digits, format.hex ? "%0*llX" : "%0*llu",
                format.unpadded ? 1 : std::max<int>(format.digits, 1),
                static_cast<unsigned long long>(value));
  return (format.c_hex ? "0x" : "") + std::string(digits) + (format.unit ? format.unit : "");
}

std::string memory_size_text(uint64_t value, int unit) {
  static const char* const kUnits[] = {"bytes", "kB", "MB", "GB", "TB", "PB", "EB", "ZB"};
  // The largest unit with a non-zero part; one unit down when the part below it is
  // not zero, so that nothing is rounded away.
  unsigned parts[7];
  for (int i = 0; i < 7; ++i) parts[i] = static_cast<unsigned>((value >> (10 * i)) & 0x3FF);
  int top = 6;
  while (top > 0 && parts[top] == 0) --top;
  uint64_t shown = parts[top];
  if (top > 0 && parts[top - 1] != 0) {
    --top;
    shown = parts[top] + (static_cast<uint64_t>(parts[top + 1]) << 10);
  }
  return std::to_string(shown) + " " + kUnits[std::min(top + unit, 7)];
}

std::string unknown_code(uint32_t code) {
  char text[24];
  std::snprintf(text, sizeof text, code > 0xFF ? "Unknown (%04Xh)" : "Unknown (%02Xh)", code);
  return text;
}

uint64_t size_64k_blocks(uint16_t code) { return 64ull * (code + 1ull); }

const char* const voltage_items[] = {"5V   Supported$", "3.3V Supported$", "2.9V Supported$", ""};

const char* const memory_type_items[] = {"Other Memory$",     "Unknown Memory$", "Standard Memory$",
                                         "Fast Page Memory$", "EDO Memory$",     "Parity Memory$",
                                         "ECC Memory$",       "SIMM$",           "DIMM$",
                                         "Burst EDO$",        "SDRAM$",          ""};

uint64_t memory_size_mb(uint16_t code) { return code < kFirstLargeMemorySize ? 1ull << code : kNoNumber; }

namespace {

constexpr size_t kLargeMemorySizes = 256 - kFirstLargeMemorySize;

struct MemorySizeTexts {
  char text[kLargeMemorySizes][6];
};

constexpr void put_decimal(char*& out, uint32_t value) {
  char digits[10] = {};
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
}

constexpr MemorySizeTexts make_memory_size_texts() {
  MemorySizeTexts t{};
  for (size_t i = 0; i < kLargeMemorySizes; ++i) {
    const auto code = static_cast<uint32_t>(kFirstLargeMemorySize + i);
    char* out = t.text[i];
    if (code <= 16) {  // 65536 is the widest number that keeps to five cells
      put_decimal(out, 1u << code);
    } else {
      *out++ = '2';
      *out++ = '^';
      put_decimal(out, code);
    }
  }
  return t;
}

constexpr MemorySizeTexts kMemorySizeTexts = make_memory_size_texts();

constexpr std::array<Choice, kLargeMemorySizes> make_memory_size_names() {
  std::array<Choice, kLargeMemorySizes> names{};
  for (size_t i = 0; i < kLargeMemorySizes; ++i)
    names[i] = {static_cast<uint16_t>(kFirstLargeMemorySize + i), kMemorySizeTexts.text[i]};
  return names;
}

}  // namespace

constexpr std::array<Choice, kLargeMemorySizes> memory_size_names = make_memory_size_names();

namespace {

// ---- reading typed texts ----

std::string lower(std::string_view text) {
  std::string out;
  for (char c : text) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool named(std::string_view text, const char* name) {
  return platform::same_ignoring_case(trimmed(text), name);
}

// A decimal number with at most `decimals` digits after a point, scaled by 10^decimals,
// and the rest of the text (its unit) without the blanks around it.
struct Quantity {
  uint64_t scaled = 0;
  std::string unit;
};
std::optional<Quantity> read_quantity(std::string_view text, int decimals) {
  text = trimmed(text);
  Quantity q;
  size_t at = 0;
  int digits = 0, fraction = -1;
  while (at < text.size()) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      if (fraction >= decimals || ++digits > 15) return std::nullopt;
      q.scaled = q.scaled * 10 + static_cast<uint64_t>(c - '0');
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0 && decimals > 0) {
      fraction = 0;
    } else {
      break;
    }
    ++at;
  }
  if (digits == 0) return std::nullopt;
  for (int i = std::max(fraction, 0); i < decimals; ++i) q.scaled *= 10;
  q.unit = lower(trimmed(text.substr(at)));
  return q;
}

uint64_t get(std::span<const uint8_t> f, unsigned offset, unsigned width) {
  uint64_t v = 0;
  for (unsigned i = 0; i < width && i < 8 && offset + i < f.size(); ++i)
    v |= static_cast<uint64_t>(f[offset + i]) << (8 * i);
  return v;
}

void put(std::span<uint8_t> f, unsigned offset, unsigned width, uint64_t v) {
  for (unsigned i = 0; i < width && i < 8 && offset + i < f.size(); ++i)
    f[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The field's twin lies within the structure.
bool has_twin(std::span<const uint8_t> f, const forms::Field& field) { return forms::twin_present(field, f); }

// ---- UUID ----

// From SMBIOS 2.6 on the first three fields are stored little-endian; before, in
// the order they are written (dmidecode reads them so). The BIOS reports the
// table's version as its DMI BIOS revision.
bool uuid_little_endian(uint8_t bios_revision) { return bios_revision >= 0x26; }

// Where the byte of text position i (0 to 15) is stored.
unsigned uuid_byte(unsigned i, bool little_endian) {
  if (!little_endian || i >= 8) return i;
  static constexpr unsigned kSwapped[8] = {3, 2, 1, 0, 5, 4, 7, 6};
  return kSwapped[i];
}

std::string show_uuid(std::span<const uint8_t> f, const forms::Field& field, uint8_t bios_revision) {
  bool all_ff = true, all_zero = true;
  for (unsigned i = 0; i < 16; ++i) {
    const uint32_t b = get(f, field.offset + i, 1);
    all_ff = all_ff && b == 0xFF;
    all_zero = all_zero && b == 0;
  }
  if (all_ff) return "Not Present";
  if (all_zero) return "Not Settable";
  std::string text;
  const bool little_endian = uuid_little_endian(bios_revision);
  for (unsigned i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x",
                  static_cast<unsigned>(get(f, field.offset + uuid_byte(i, little_endian), 1)));
    text += hex;
  }
  return text;
}

const char* take_uuid(std::string_view text, std::span<uint8_t> f, const forms::Field& field,
                      uint8_t bios_revision) {
  if (field.offset + 16u > f.size()) return forms::kNoValue;
  uint8_t bytes[16] = {};
  if (named(text, "Not Present")) {
    std::fill(bytes, bytes + 16, 0xFF);
  } else if (!named(text, "Not Settable")) {
    unsigned nibbles = 0;
    for (char c : text) {
      if (c == '-' || c == ' ' || c == '{' || c == '}') continue;
      const int v = platform::hex_digit_value(c);
      if (v < 0 || nibbles >= 32) return forms::kNoValue;
      bytes[nibbles / 2] = static_cast<uint8_t>(bytes[nibbles / 2] << 4 | v);
      ++nibbles;
    }
    if (nibbles != 32) return forms::kNoValue;
  }
  const bool little_endian = uuid_little_endian(bios_revision);
  for (unsigned i = 0; i < 16; ++i) f[field.offset + uuid_byte(i, little_endian)] = bytes[i];
  return nullptr;
}

// ---- Memory Device sizes and speeds ----

// Values that only a later field holds, in a structure too short for it.
constexpr const char* kNoExtendedSize = "Too large: the structure has no extended size";
constexpr const char* kNoExtendedSpeed = "Too fast: the structure has no extended speed";
constexpr const char* kNoExtendedCapacity = "Too large: the structure has no extended capacity";

constexpr uint32_t kSizeInExtended = 0x7FFF;  // the size stands in the extended size dword

std::string show_device_size(std::span<const uint8_t> f, const forms::Field& field, uint8_t) {
  const uint32_t word = get(f, field.offset, 2);
  if (word == 0) return "No Module Installed";
  if (word == 0xFFFF) return "Unknown";
  if (word == kSizeInExtended && has_twin(f, field))
    return memory_size_text(get(f, field.twin.offset, 4) & 0x7FFFFFFF, 2);
  if (word & 0x8000) return memory_size_text(word & 0x7FFF, 1);
  return memory_size_text(word, 2);
}

// A size typed with its unit (MB when none is given): kB sizes below 32 MB that are
// no whole number of MB go into the word in kB; sizes below 32767 MB in MB; larger
// ones into the extended size, where the structure has it.
const char* take_device_size(std::string_view text, std::span<uint8_t> f, const forms::Field& field,
                             uint8_t) {
  uint32_t word = 0, extended = 0;
  if (named(text, "Unknown")) {
    word = 0xFFFF;
  } else if (!named(text, "No Module Installed")) {
    const auto q = read_quantity(text, 0);
    if (!q) return forms::kNoValue;
    static const char* const kUnits[] = {"kb", "mb", "gb", "tb"};
    int unit = q->unit.empty() ? 1 : -1;
    for (int i = 0; i < 4; ++i)
      if (q->unit == kUnits[i] || q->unit == std::string(1, kUnits[i][0])) unit = i;
    if (unit < 0 || q->scaled >= (1ull << 40)) return forms::kNoValue;
    const uint64_t kb = q->scaled << (10 * unit);
    if (kb % 1024 != 0) {
      if (kb >= 0x8000) return forms::kNoValue;
      word = 0x8000 | static_cast<uint32_t>(kb);
    } else if (kb / 1024 < kSizeInExtended) {
      word = static_cast<uint32_t>(kb / 1024);
    } else {
      if (kb / 1024 > 0x7FFFFFFF) return forms::kNoValue;
      if (!has_twin(f, field)) return kNoExtendedSize;
      word = kSizeInExtended;
      extended = static_cast<uint32_t>(kb / 1024);
    }
  }
  put(f, field.offset, 2, word);
  if (has_twin(f, field)) put(f, field.twin.offset, 4, extended);
  return nullptr;
}

std::string show_speed(std::span<const uint8_t> f, const forms::Field& field, uint8_t) {
  uint32_t speed = get(f, field.offset, 2);
  if (speed == 0xFFFF && has_twin(f, field)) speed = get(f, field.twin.offset, 4);
  return speed == 0 ? "Unknown" : std::to_string(speed) + " MT/s";
}

const char* take_speed(std::string_view text, std::span<uint8_t> f, const forms::Field& field, uint8_t) {
  uint64_t speed = 0;
  if (!named(text, "Unknown")) {
    const auto q = read_quantity(text, 0);
    if (!q || (q->unit != "" && q->unit != "mt/s" && q->unit != "mhz") || q->scaled > 0xFFFFFFFF)
      return forms::kNoValue;
    speed = q->scaled;
  }
  if (speed < 0xFFFF) {
    put(f, field.offset, 2, static_cast<uint32_t>(speed));
    if (has_twin(f, field)) put(f, field.twin.offset, 4, 0);
    return nullptr;
  }
  if (!has_twin(f, field)) return kNoExtendedSpeed;
  put(f, field.offset, 2, 0xFFFF);
  put(f, field.twin.offset, 4, static_cast<uint32_t>(speed));
  return nullptr;
}

std::string show_voltage(std::span<const uint8_t> f, const forms::Field& field, uint8_t) {
  const uint32_t mv = get(f, field.offset, 2);
  if (mv == 0) return "Unknown";
  std::string fraction = std::to_string(1000 + mv % 1000).substr(1);  // three digits
  if (mv % 100 == 0) fraction.resize(1);
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  return std::to_string(mv / 1000) + "." + fraction + " V";
}

const char* take_voltage(std::string_view text, std::span<uint8_t> f, const forms::Field& field, uint8_t) {
  uint64_t mv = 0;
  if (!named(text, "Unknown")) {
    auto q = read_quantity(text, 3);
    if (!q) return forms::kNoValue;
    if (q->unit == "mv") {
      if (q->scaled % 1000 != 0) return forms::kNoValue;
      q->scaled /= 1000;
    } else if (q->unit != "" && q->unit != "v") {
      return forms::kNoValue;
    }
    mv = q->scaled;
  }
  if (mv > 0xFFFF) return forms::kNoValue;
  put(f, field.offset, 2, static_cast<uint32_t>(mv));
  return nullptr;
}

// ---- BIOS Information ----

std::string show_release(std::span<const uint8_t> f, const forms::Field& field, uint8_t) {
  const uint32_t major = get(f, field.offset, 1), minor = get(f, field.offset + 1, 1);
  if (major == 0xFF && minor == 0xFF) return "Not Supported";
  return std::to_string(major) + "." + std::to_string(minor);
}

const char* take_release(std::string_view text, std::span<uint8_t> f, const forms::Field& field, uint8_t) {
  uint32_t major = 0xFF, minor = 0xFF;
  if (!named(text, "Not Supported")) {
    text = trimmed(text);
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos) return forms::kNoValue;
    const auto a = read_quantity(text.substr(0, dot), 0), b = read_quantity(text.substr(dot + 1), 0);
    if (!a || !b || !a->unit.empty() || !b->unit.empty() || a->scaled > 0xFF || b->scaled > 0xFF)
      return forms::kNoValue;
    major = static_cast<uint32_t>(a->scaled);
    minor = static_cast<uint32_t>(b->scaled);
  }
  put(f, field.offset, 1, major);
  put(f, field.offset + 1, 1, minor);
  return nullptr;
}

// Bits 15-14 the unit (00b MB, 01b GB), bits 13-0 the size.
std::string show_rom_size(std::span<const uint8_t> f, const forms::Field& field, uint8_t) {
  const uint32_t word = get(f, field.offset, 2);
  const uint32_t unit = word >> 14;
  if (unit > 1) return unknown_code(word);
  return memory_size_text(word & 0x3FFF, unit == 0 ? 2 : 3);
}

const char* take_rom_size(std::string_view text, std::span<uint8_t> f, const forms::Field& field, uint8_t) {
  const auto q = read_quantity(text, 0);
  if (!q) return forms::kNoValue;
  uint64_t size = q->scaled;
  uint32_t unit = 0;
  if (q->unit == "gb" || q->unit == "g") {
    unit = 1;
  } else if (q->unit != "" && q->unit != "mb" && q->unit != "m") {
    return forms::kNoValue;
  }
  if (unit == 0 && size > 0x3FFF && size % 1024 == 0) {  // a large size in MB goes in GB
    size /= 1024;
    unit = 1;
  }
  if (size > 0x3FFF) return forms::kNoValue;
  put(f, field.offset, 2, unit << 14 | static_cast<uint32_t>(size));
  return nullptr;
}

// ---- Physical Memory Array capacity ----

constexpr uint64_t kCapacityInExtended = 0x80000000;  // the capacity stands in the extended qword

// A size typed with its unit (MB when none is given) in bytes; nothing for another
// unit or a size past 64 bits.
std::optional<uint64_t> typed_bytes(std::string_view text) {
  const auto q = read_quantity(text, 0);
  if (!q) return std::nullopt;
  static const char* const kUnits[] = {"bytes", "kb", "mb", "gb", "tb", "pb", "eb"};
  int unit = q->unit.empty() ? 2 : -1;
  for (int i = 0; i < 7; ++i)
    if (q->unit == kUnits[i] || (i > 0 && q->unit == std::string(1, kUnits[i][0])) ||
        (i == 0 && q->unit == "b"))
      unit = i;
  if (unit < 0) return std::nullopt;
  if (unit > 0 && q->scaled > (~0ull >> (10 * unit))) return std::nullopt;
  return q->scaled << (10 * unit);
}

std::string show_array_capacity(std::span<const uint8_t> f, const forms::Field& field, uint8_t) {
  const uint64_t dword = get(f, field.offset, 4);
  if (dword != kCapacityInExtended) return memory_size_text(dword, 1);
  if (!has_twin(f, field)) return "Unknown";
  return memory_size_text(get(f, field.twin.offset, 8), 0);
}

// Sizes below 2 TB that are whole kB go into the dword (the extended qword then
// holds none); others into the extended qword, where the structure has it.
const char* take_array_capacity(std::string_view text, std::span<uint8_t> f, const forms::Field& field,
                                uint8_t) {
  uint64_t dword = 0, extended = 0;
  if (named(text, "Unknown")) {
    if (has_twin(f, field)) return forms::kNoValue;  // the extended qword would name a size
    dword = kCapacityInExtended;
  } else {
    const std::optional<uint64_t> bytes = typed_bytes(text);
    if (!bytes) return forms::kNoValue;
    if (*bytes % 1024 == 0 && *bytes / 1024 < kCapacityInExtended) {
      dword = *bytes / 1024;
    } else {
      if (!has_twin(f, field)) return kNoExtendedCapacity;
      dword = kCapacityInExtended;
      extended = *bytes;
    }
  }
  put(f, field.offset, 4, dword);
  if (has_twin(f, field)) put(f, field.twin.offset, 8, extended);
  return nullptr;
}

// ---- shown only ----

const char* take_nothing(std::string_view, std::span<uint8_t>, const forms::Field&, uint8_t) {
  return forms::kNoValue;
}

std::string show_byte_size(std::span<const uint8_t> f, const forms::Field& field, uint8_t) {
  const uint64_t size = get(f, field.offset, 8);
  if (size == ~0ull) return "Unknown";
  if (size == 0) return "None";
  return memory_size_text(size, 0);
}

std::string show_jedec_id(std::span<const uint8_t> f, const forms::Field& field, uint8_t) {
  const uint32_t id = get(f, field.offset, 2);
  if (id == 0) return "Unknown";
  char text[32];
  std::snprintf(text, sizeof text, "Bank %u, Hex 0x%02X", (id & 0x7F) + 1, id >> 8);
  return text;
}

std::string show_handle_list(std::span<const uint8_t> f, const forms::Field& field, uint8_t) {
  const uint32_t count = get(f, field.offset, 1);
  std::string text = std::to_string(count);
  const unsigned held =
      (f.size() > field.offset + 1u ? (static_cast<unsigned>(f.size()) - field.offset - 1u) / 2 : 0u);
  for (unsigned i = 0; i < std::min<unsigned>(count, held); ++i) {
    char handle[12];
    std::snprintf(handle, sizeof handle, "%s0x%04X", i == 0 ? " (" : ", ",
                  static_cast<unsigned>(get(f, field.offset + 1 + 2 * i, 2)));
    text += handle;
  }
  if (count > 0 && held > 0) text += ")";
  return text;
}

}  // namespace

const TextKind uuid_text = {show_uuid, take_uuid, "4c4c4544-0054-1080-8035-48b1c04f5032"};
const TextKind device_size_text = {show_device_size, take_device_size, "16 GB, 512 MB, 0"};
const TextKind speed_text = {show_speed, take_speed, "2933 MT/s"};
const TextKind voltage_text = {show_voltage, take_voltage, "1.2 V"};
const TextKind release_text = {show_release, take_release, "4.6"};
const TextKind rom_size_text = {show_rom_size, take_rom_size, "32 MB"};
const TextKind array_capacity_text = {show_array_capacity, take_array_capacity, "4 TB, 64 GB or 512 MB"};
const TextKind byte_size_text = {show_byte_size, take_nothing, ""};
const TextKind jedec_id_text = {show_jedec_id, take_nothing, ""};
const TextKind handle_list_text = {show_handle_list, take_nothing, ""};

}  // namespace editors
