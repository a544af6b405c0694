#include "editors/cache.h"

#include "editors/editor.h"
#include "forms/component_form.h"
#include "ui/keyboard.h"

namespace editors {

namespace {

// The configuration word at 05h: bits 8-9 the operational mode, bit 7 enabled,
// bits 5-6 the location, bit 3 socketed, bits 0-2 the level minus 1. Bit 4 and
// bits 10-15 belong to no field and keep their stored value.
constexpr uint32_t kModeBits = 0x0300;
constexpr uint32_t kEnabledBit = 0x0080;
constexpr uint32_t kLocationBits = 0x0060;
constexpr uint32_t kSocketedBit = 0x0008;
constexpr uint32_t kLevelBits = 0x0007;
// The size words at 07h and 09h: bit 15 the granularity (1K or 64K), bits 0-14 the size.
constexpr uint32_t kGranularityBit = 0x8000;
constexpr uint32_t kSizeBits = 0x7FFF;

constexpr Choice kModes[] = {
    {0, "Write Through"}, {1, "Write Back"}, {2, "Varies with Memory Address"}, {3, "Unknow"}};
constexpr Enumeration kMode = {.choices = kModes};

constexpr Choice kEnabledTexts[] = {{0, "Disabled"}, {1, "Enabled"}};
constexpr Enumeration kEnabled = {.choices = kEnabledTexts};

// Location 2 is reserved in SMBIOS: shown as such, never produced by + and -, and
// stepped from to its neighbours on the path.
constexpr Choice kLocations[] = {{0, "Internal"}, {1, "External"}, {3, "Unknown"}};
constexpr Choice kLocationNames[] = {{2, "Reserved"}};
uint16_t location_off_path(uint16_t, int direction) { return direction > 0 ? 3 : 1; }
constexpr Enumeration kLocation = {
    .choices = kLocations, .off_path = location_off_path, .other_names = kLocationNames};

constexpr Choice kSocketedTexts[] = {{0, "Not Socketed"}, {1, "Socketed"}};
constexpr Enumeration kSocketed = {.choices = kSocketedTexts};

// The level code n is cache level n + 1.
constexpr uint16_t kLevelCodes[] = {0, 1, 2, 3, 4, 5, 6, 7};
uint64_t cache_level(uint16_t code) { return code + 1u; }
constexpr Enumeration kLevel = {.path = kLevelCodes, .number = cache_level, .digits = 1};

// Granularity bit 0: 1K units, 1: 64K units.
constexpr uint16_t kGranularityCodes[] = {0, 1};
uint64_t granularity(uint16_t code) { return code != 0 ? 64 : 1; }
constexpr Enumeration kGranularity = {.path = kGranularityCodes, .number = granularity, .digits = 2};

const char* const kSramItems[] = {
    "Other Type$",          "Unknown Type$",     "Non-Burst Type$",    "Burst Type$",
    "Pipeline Burst Type$", "Synchronous Type$", "Asynchronous Type$", ""};
constexpr BitItems kSupportedSram = {"Supported SRAM Type", kSramItems};
constexpr BitItems kCurrentSram = {"Current SRAM Type", kSramItems};

constexpr uint8_t kMaximumGranularityField = 6;
constexpr uint8_t kMaximumSizeField = 7;
constexpr uint8_t kInstalledGranularityField = 8;
constexpr uint8_t kInstalledSizeField = 9;

// SMBIOS 3.1 keeps both sizes twice more, as dwords at 13h and 17h: bit 31 the
// granularity, bits 0-30 the size. A size word of FFFFh stands for a size too large
// for it, which only the dword holds; the form shows that one then. An edited size
// word (its size or its granularity) is written to its dword too, so that readers
// of either see the same size.
constexpr uint8_t kMaximumSize2 = 0x13;
constexpr uint8_t kInstalledSize2 = 0x17;
constexpr uint32_t kSeeSize2 = 0xFFFF;

uint64_t size_as_dword(uint64_t word, uint64_t) {
  return (word & kSizeBits) | ((word & kGranularityBit) << 16);
}

// Formatted length 0Fh: the socket designation's string number at 04h, the
// configuration word at 05h, the size words at 07h and 09h, the SRAM words at 0Bh
// and 0Dh.
constexpr Field kFields[] = {
    dmi(string_field("Socket Designation :", 0x04), "Socket Designation"),
    dmi(option_field("Operational Mode :", 0x05, kMode, kModeBits, 2), "Operational Mode"),
    keyword(option_field("Cache Memory :", 0x05, kEnabled, kEnabledBit, 2), "enabled"),
    dmi_own_format(option_field("Location, relative to the CPU module :", 0x05, kLocation, kLocationBits, 2),
                   "Location"),
    keyword(option_field("Cache Socketed :", 0x05, kSocketed, kSocketedBit, 2), "socketed"),
    keyword(option_field("Cache Level :", 0x05, kLevel, kLevelBits, 2), "level"),
    keyword(with_twin(option_field("Maximum Granularity :   K", 0x07, kGranularity, kGranularityBit, 2),
                      kMaximumSize2, 4, size_as_dword),
            "maximum-granularity"),
    dmi_own_format(with_twin(before_unit(decimal_field("Maximum Size :     KB", 0x07, 2, 4, kSizeBits)),
                             kMaximumSize2, 4, size_as_dword),
                   "Maximum Size"),
    keyword(with_twin(option_field("Installed Granularity :   K", 0x09, kGranularity, kGranularityBit, 2),
                      kInstalledSize2, 4, size_as_dword),
            "installed-granularity"),
    dmi_own_format(with_twin(before_unit(decimal_field("Installed Size :     KB", 0x09, 2, 4, kSizeBits)),
                             kInstalledSize2, 4, size_as_dword),
                   "Installed Size"),
    dmi_own_format(bit_list_field("Supported SRAM Type :", 0x0B, 2, kSupportedSram), "Supported SRAM Types"),
    dmi_own_format(bit_list_field("Current SRAM :", 0x0D, 2, kCurrentSram), "Installed SRAM Type"),
};

// A digit on a size field. The first digit of the editor's run clears the size;
// each digit is appended, so every size up to 32767 (what bits 0-14 hold) can be
// typed whole; a digit past that is refused with a message, and the size goes back
// to what it was before typing began. The granularity bit does not change.
bool type_size_digit(Editor& editor) {
  const uint8_t field = editor.field;
  if (field != kMaximumSizeField && field != kInstalledSizeField) return false;
  uint16_t& last_key = editor.form.input.last_key;
  const auto c = static_cast<uint8_t>(last_key & 0xFF);
  if (c < '0' || c > '9') return false;
  forms::check_value_change(editor.form, field);
  if (editor.form.value_change_refused == 1) return true;
  const uint32_t digit = c - '0';
  last_key = static_cast<uint16_t>(digit);
  uint64_t size = editor.value(field);
  if (editor.digit_entry == 0 || editor.typing_field != field) {
    editor.typing_from = size;
    editor.typing_field = field;
  }
  if (editor.digit_entry == 0) {
    size = 0;
    editor.digit_entry = 1;
  }
  size = size * 10 + digit;
  if (size > kSizeBits) {
    refuse_typed_value(editor, field, "Too large: this field holds at most 32767");
    return true;
  }
  erase_field_value(editor, field);
  editor.set_value(field, size);
  show_field_value(editor, field);
  after_change(editor, field);
  return true;
}

uint64_t size_from_dword(const Editor& editor, uint8_t field) {
  const bool maximum = field == kMaximumGranularityField || field == kMaximumSizeField;
  const bool installed = field == kInstalledGranularityField || field == kInstalledSizeField;
  if (!maximum && !installed) return kNoNumber;
  const uint8_t word = maximum ? 0x07 : 0x09, dword = maximum ? kMaximumSize2 : kInstalledSize2;
  if (editor.raw(word, 2) != kSeeSize2 || editor.stored.length() < dword + 4) return kNoNumber;
  const uint64_t size2 = editor.stored.value(dword, 4);
  if (field == kMaximumSizeField || field == kInstalledSizeField) return size2 & 0x7FFFFFFF;
  return (size2 & 0x80000000) != 0 ? 64 : 1;  // the granularity field
}

constexpr TypeOperations kCacheOperations = {.shown_number = size_from_dword, .key = type_size_digit};

}  // namespace

const forms::TypeDescriptor cache_type = {
    .type = 7,
    .form_name = "Cache Information",
    .keyword = "cache",
    .fields = kFields,
    .fixed_length = 0x0F,
    .moves_restart_digits = false,  // the first digit of the whole run clears a size
    .operations = &kCacheOperations,
};

}  // namespace editors
