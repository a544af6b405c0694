#include "editors/processor.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editors/editor.h"
#include "ui/keyboard.h"

namespace editors {

namespace {

constexpr uint8_t kVoltageField = 6;
constexpr uint8_t kFamilyField = 2;
constexpr uint8_t kUpgradeField = 12;
constexpr uint16_t kFamilyFromWord = 0xFE;  // the family stands in the word at 28h
constexpr uint8_t kFamilyWord = 0x28;
constexpr uint16_t kNoUpgrade = 6;  // "None"

// + and - step 1 to 6 and wrap; a type off that path (00h, which SMBIOS does not
// define, or one above 6) goes to 1 with + and to 6 with -.
constexpr Enumeration kType = {.codes = &codes::processor_types, .own_texts = true};

// The families of the form's own list, 01h to 0Ch, 12h, 19h, 20h and A0h, are
// shown by its texts ("Pentium Family") and are what + goes up through, from the
// list's end back to 01h; the other families SMBIOS names show by dmidecode's
// names ("Core i5"). A stored 00h (SMBIOS defines none) shows as "Unknown (00h)"
// and is left for good.
constexpr uint16_t kFirstListedFamily = 0x01, kLastListedFamily = 0xA0;

// A family code off the path. 00h: + to the path's first code, - to its last. Below
// 19h: one code up or down until the path is reached. Above 19h: + back to 01h,
// - to 19h.
uint16_t family_off_path(uint16_t code, int direction) {
  if (code == 0x00) return direction > 0 ? kFirstListedFamily : kLastListedFamily;
  if (code < 0x19) return static_cast<uint16_t>(direction > 0 ? code + 1 : code - 1);
  return direction > 0 ? 0x01 : 0x19;
}

constexpr Enumeration kFamily = {
    .codes = &codes::processor_families, .own_texts = true, .off_path = family_off_path};

// Processor Family 2 (the word at 28h) steps through every family SMBIOS names, in
// the order of their codes: those of the byte (but 00h) and those of the word from
// 100h on, each shown as the byte's field shows it.
constexpr Enumeration kFamily2 = {.codes = &codes::processor_families, .own_texts = true, .every_code = true};

constexpr Enumeration kSocket = {.codes = &codes::processor_sockets, .own_texts = true};

// + and - step 1 to 4 and wrap: "Unknown" (0) and the codes above 4 are left for
// good, + going to 1 and - to 4.
constexpr uint16_t kStatusPath[] = {1, 2, 3, 4};
constexpr Enumeration kStatus = {.codes = &codes::processor_statuses, .own_texts = true, .path = kStatusPath};

// + and - step 1 to 7 and wrap; a stored 0 is loaded as 6 ("None"). The sockets
// SMBIOS added later are shown by dmidecode's names; + takes them to 1, - to 7.
constexpr Enumeration kUpgrade = {.codes = &codes::processor_upgrades, .own_texts = true};

constexpr BitItems kVoltageList = {"Processor Voltage", voltage_items};

const char* const kCharacteristicItems[] = {"$",
                                            "Unknown$",
                                            "64-bit Capable$",
                                            "Multi-Core$",
                                            "Hardware Thread$",
                                            "Execute Protection$",
                                            "Enhanced Virtualization$",
                                            "Power/Performance Control$",
                                            "128-bit Capable$",
                                            "Arm64 SoC ID$",
                                            ""};
constexpr BitItems kCharacteristics = {"Processor Characteristics", kCharacteristicItems};

constexpr Enumeration kCacheHandle = {.codes = &codes::cache_handles, .own_texts = true};
constexpr Enumeration kUnknownCount = {.codes = &codes::processor_counts, .own_texts = true};

constexpr uint8_t kFamily2Field = 23;
// The counts of SMBIOS 2.5 (bytes) and their SMBIOS 3.0 words, by field.
constexpr uint8_t kFirstCountField = 19, kFirstCountWordField = 24;

// Formatted length 1Ah: strings at 04h, 07h and 10h; the processor ID at 08h (the
// low dword shown, neither dword changed); speeds as words at 12h, 14h and 16h; the
// socket bit and the status share byte 18h. Later versions add the cache handles
// (1Ah), the serial number, asset tag and part number (20h), the core and thread
// counts (23h), the characteristics (26h), Processor Family 2 (28h) and the counts
// as words (2Ah).
// The values the structure holds twice, kept in step when the user changes one:
// Processor Family 2 (28h, since SMBIOS 2.6) holds the family byte's code too, and
// the byte points to it with FEh; each count byte has its SMBIOS 3.0 word, and a
// byte of FFh says the count (255 or more) stands in the word.
uint64_t family_as_word(uint64_t family, uint64_t word) { return family == kFamilyFromWord ? word : family; }
uint64_t word_as_family(uint64_t word, uint64_t) { return std::min<uint64_t>(word, kFamilyFromWord); }
uint64_t count_as_word(uint64_t count, uint64_t word) { return count < 0xFF || word < 0xFF ? count : word; }
uint64_t word_as_count(uint64_t word, uint64_t) { return std::min<uint64_t>(word, 0xFF); }

// A count byte of SMBIOS 2.5 (23h to 25h) and its SMBIOS 3.0 word (2Ah to 2Eh).
constexpr uint8_t word_of_count(uint8_t byte) { return static_cast<uint8_t>(0x2A + 2 * (byte - 0x23)); }
constexpr Field count_byte(const char* label, uint8_t offset, const char* name) {
  return later(dmi(with_twin(with_names(plain_number(label, offset, 1), kUnknownCount), word_of_count(offset),
                             2, count_as_word),
                   name));
}
constexpr Field count_word(const char* label, uint8_t byte, const char* name, const char* keyword) {
  return later(dmi(with_twin(with_names(plain_number(label, word_of_count(byte), 2), kUnknownCount), byte, 1,
                             word_as_count),
                   name, keyword));
}

constexpr Field kFields[] = {
    dmi(string_field("Socket Designation :", 0x04), "Socket Designation"),
    dmi(option_field("Processor Type :", 0x05, kType), "Type"),
    dmi_own_format(
        with_twin(option_field("Processor Family :", 0x06, kFamily), kFamilyWord, 2, family_as_word),
        "Family"),
    dmi(string_field("Processor Manufacturer :", 0x07), "Manufacturer"),
    dmi_own_format(shown_number("Processor ID :", 0x08, 4, 8), "ID"),
    dmi(string_field("Processor Version :", 0x10), "Version"),
    dmi_own_format(bit_list_field("Voltage :", 0x11, 1, kVoltageList), "Voltage"),
    dmi_own_format(decimal_field("External Clock :", 0x12, 2, 4), "External Clock"),
    dmi_own_format(decimal_field("Max Speed :", 0x14, 2, 4), "Max Speed"),
    dmi_own_format(decimal_field("Current Speed :", 0x16, 2, 4), "Current Speed"),
    keyword(option_field("CPU Socket :", 0x18, kSocket, 0x40), "socket"),
    dmi_own_format(option_field("Status :", 0x18, kStatus, 0x07), "Status"),
    dmi(option_field("Processor Upgrade :", 0x19, kUpgrade), "Upgrade"),
    later(dmi(handle_field("L1 Cache Handle :", 0x1A, kCacheHandle), "L1 Cache Handle")),
    later(dmi(handle_field("L2 Cache Handle :", 0x1C, kCacheHandle), "L2 Cache Handle")),
    later(dmi(handle_field("L3 Cache Handle :", 0x1E, kCacheHandle), "L3 Cache Handle")),
    later(dmi(string_field("Serial Number :", 0x20), "Serial Number")),
    later(dmi(string_field("Asset Tag :", 0x21), "Asset Tag")),
    later(dmi(string_field("Part Number :", 0x22), "Part Number")),
    count_byte("Core Count :", 0x23, "Core Count"),
    count_byte("Core Enabled :", 0x24, "Core Enabled"),
    count_byte("Thread Count :", 0x25, "Thread Count"),
    later(dmi_own_format(bit_list_field("Processor Characteristics :", 0x26, 2, kCharacteristics),
                         "Characteristics")),
    later(keyword(
        with_twin(option_field("Processor Family 2 :", kFamilyWord, kFamily2, 0, 2), 0x06, 1, word_as_family),
        "family-2")),
    count_word("Core Count 2 :", 0x23, "Core Count", "core-count-2"),
    count_word("Core Enabled 2 :", 0x24, "Core Enabled", "core-enabled-2"),
    count_word("Thread Count 2 :", 0x25, "Thread Count", "thread-count-2"),
};
static_assert(kFields[kFamily2Field].offset == kFamilyWord && kFields[kFirstCountField].offset == 0x23 &&
              kFields[kFirstCountWordField].offset == 0x2A);

// Bit 7 of the voltage byte: bits 6-0 hold the present voltage x 10 instead of
// the three flags of the list.
bool voltage_is_value(const Editor& editor) { return (editor.value(kVoltageField) & 0x80) != 0; }

std::string voltage_text(const Editor& editor) {
  const unsigned tenths = editor.value(kVoltageField) & 0x7F;
  char text[8];
  std::snprintf(text, sizeof text, "%u.%uV", tenths / 10, tenths % 10);
  return text;
}

// A stored upgrade of 0 stands for 6 ("None") where the structure holds the byte
// (and in a new structure): the editor loads it so, the form shows it so.
bool upgrade_default_applies(const Editor& editor) {
  return editor.form.add_mode != 0 || editor.stored_here(kUpgradeField);
}

// What a field shows where this type differs from the common rule; an empty text
// where it does not.
ShownChoice special_value(const Editor& editor, uint8_t field) {
  if (field == kVoltageField && voltage_is_value(editor)) return {voltage_text(editor), true};
  if (field == kFamilyField && editor.value(field) == kFamilyFromWord && editor.length >= kFamilyWord + 2) {
    const auto word = static_cast<uint16_t>(editor.raw(kFamilyWord, 2));
    ShownChoice shown = describe(kFamily2, word);
    shown.listed = false;  // the byte itself is not one of the form's families
    return shown;
  }
  if (field == kUpgradeField && editor.value(field) == 0 && upgrade_default_applies(editor))
    return {listed_text(kUpgrade, kNoUpgrade), true};
  return {"", true};
}

bool show_processor_value(const Editor& editor, uint8_t field) {
  const ShownChoice shown = special_value(editor, field);
  if (shown.text.empty()) return false;
  show_value_text(editor.layout_of(field).column, editor.row_of(field), shown.text, shown.listed);
  return true;
}

int processor_value_cells(const Editor& editor, uint8_t field) {
  const ShownChoice shown = special_value(editor, field);
  return shown.text.empty() ? -1 : static_cast<int>(shown.text.size());
}

ui::ScreenText processor_hint(const Editor& editor, uint8_t field) {
  return field == kVoltageField && voltage_is_value(editor) ? hint_shown_field : nullptr;
}

// A voltage given as a value has no flags to toggle: Enter there opens no list.
bool processor_key(Editor& editor) {
  return editor.form.input.last_key == ui::key::Enter && editor.field == kVoltageField &&
         voltage_is_value(editor);
}

void load_processor(Editor& editor) {
  if (editor.value(kUpgradeField) == 0 && upgrade_default_applies(editor))
    editor.set_value(kUpgradeField, kNoUpgrade);
}

// A new structure: type and family 02h, "Unknown" (the rest zeros).
constexpr uint8_t kNewProcessor[] = {0, 0x02, 0x02};

constexpr TypeOperations kProcessorOperations = {
    .load = load_processor,
    .show_value = show_processor_value,
    .value_cells = processor_value_cells,
    .hint = processor_hint,
    .key = processor_key,
};

}  // namespace

const forms::TypeDescriptor processor_type = {.type = 4,
                                              .form_name = "Processor Information",
                                              .keyword = "processor",
                                              .fields = kFields,
                                              .fixed_length = 0x1A,
                                              .new_length = 0x1A,
                                              .new_fields = kNewProcessor,
                                              .operations = &kProcessorOperations};

}  // namespace editors
