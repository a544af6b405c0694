#include "editors/memory_module.h"

#include <string>

#include "editors/editor.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace editors {

namespace {

using ui::kFormColour;
const char* const kMegabytes[] = {FORM_LABEL "MB$"};  // after a size, in the label colours

// The bank connections + and - choose from: each nibble a RAS# line, Fh none.
constexpr Choice kBankTexts[] = {
    {0x0F, "RAS# 0"},   {0x1F, "RAS# 1"},   {0x2F, "RAS# 2"},        {0x3F, "RAS# 3"},   {0x4F, "RAS# 4"},
    {0x5F, "RAS# 5"},   {0x6F, "RAS# 6"},   {0x7F, "RAS# 7"},        {0x01, "RAS# 0&1"}, {0x23, "RAS# 2&3"},
    {0x45, "RAS# 4&5"}, {0x67, "RAS# 6&7"}, {0xFF, "No Connections"}};
constexpr uint8_t kNoConnections = 0xFF;
// A byte the table does not hold stands where "No Connections" does: + gives the
// first entry, - the one before it.
uint16_t bank_off_table(uint16_t, int direction) { return direction > 0 ? 0x0F : 0x67; }
constexpr Enumeration kBanks = {.choices = kBankTexts, .off_path = bank_off_table};

// Size codes: 2^n MB for 0 to 12, three special codes, and larger codes shown as
// SMBIOS means them (off the path: + to the first special code, - to 4096 MB).
constexpr Choice kSizeTexts[] = {
    {0x7D, "Not determinable"}, {0x7E, "Module is installed"}, {0x7F, "Module not installed"}};
constexpr uint16_t kSizePath[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x7D, 0x7E, 0x7F};
uint16_t size_off_path(uint16_t, int direction) { return direction > 0 ? 0x7D : 12; }
constexpr Enumeration kSizes = {.choices = kSizeTexts,
                                .path = kSizePath,
                                .off_path = size_off_path,
                                .other_names = memory_size_names,
                                .number = memory_size_mb,
                                .digits = 4};

constexpr Choice kBankKindTexts[] = {{0, "Single Bank"}, {1, "Double Bank"}};
constexpr Enumeration kBankKinds = {.choices = kBankKindTexts};

// The error status: bit 0 uncorrectable and bit 1 correctable errors, stepped as
// one value that cycles through "None"; bit 2 (see the event log) and the reserved
// bits are kept as stored.
constexpr Choice kErrorTexts[] = {{0, "None"}, {1, "Uncorectable errors"}, {2, "Corectable errors"}};
constexpr Choice kErrorNames[] = {{3, "Uncorrectable+correctable"}};
uint16_t error_off_path(uint16_t, int direction) { return direction > 0 ? 1 : 2; }
constexpr Enumeration kErrors = {
    .choices = kErrorTexts, .off_path = error_off_path, .other_names = kErrorNames};

constexpr BitItems kMemoryTypes = {"Memory Types", memory_type_items};

constexpr uint8_t kBankField = 1;
constexpr uint8_t kInstalledSizeField = 4;
constexpr uint8_t kEnabledSizeField = 5;
constexpr uint8_t kErrorField = 7;

// Formatted length 0Ch: the socket string number at 04h, the bank connections at
// 05h, the speed at 06h, the memory type word at 07h, the installed size at 09h
// (bit 7: double bank), the enabled size at 0Ah, the error status at 0Bh.
constexpr Field kFields[] = {
    dmi(string_field("Socket Designation :", 0x04), "Socket Designation"),
    dmi_own_format(sign_extended(option_field("Bank Connections : " FORM_VALUE "RAS#", 0x05, kBanks)),
                   "Bank Connections"),
    dmi_own_format(decimal_field("Current Speed :     ns", 0x06, 1, 4), "Current Speed"),
    dmi_own_format(bit_list_field("Current Memory Type :", 0x07, 2, kMemoryTypes), "Type"),
    dmi_own_format(option_field("Installed Size :", 0x09, kSizes, 0x7F), "Installed Size"),
    dmi_own_format(option_field("Enabled Size :", 0x0A, kSizes, 0x7F), "Enabled Size"),
    keyword(option_field("Bank Connection :", 0x09, kBankKinds, 0x80), "bank-connection"),
    dmi_own_format(option_field("Error Status :", 0x0B, kErrors, 0x03), "Error Status"),
};

char hex_digit(unsigned nibble) { return "0123456789ABCDEF"[nibble & 0x0F]; }

struct Shown {
  std::string text;
  bool listed = true;
  bool megabytes = false;  // "MB" follows in the label colours
};

// A bank byte the table does not hold, as SMBIOS reads it: each nibble but Fh a
// RAS# line, one digit when both name the same line.
std::string bank_text(uint8_t bank) {
  const unsigned high = bank >> 4, low = bank & 0x0F;
  if (high == 0x0F && low == 0x0F) return "No Connections";
  std::string text = "RAS# ";
  if (high == 0x0F) return text + hex_digit(low);
  text += hex_digit(high);
  if (low != 0x0F && low != high) (text += '&') += hex_digit(low);
  return text;
}

Shown shown_value(const Editor& editor, uint8_t field) {
  const Field& f = editor.layout_of(field);
  const auto value = static_cast<uint16_t>(editor.value(field));
  switch (field) {
    case kBankField:
      if (const char* text = listed_text(kBanks, value)) return {text};
      return {bank_text(static_cast<uint8_t>(value)), false};
    case kInstalledSizeField:
    case kEnabledSizeField: {
      ShownChoice size = describe(kSizes, value);
      return {size.text, size.listed, listed_text(kSizes, value) == nullptr};
    }
    case kErrorField: {
      const auto status = static_cast<uint8_t>(editor.raw(f.offset, 1));
      if (status & 0xF8) return {unknown_code(status), false};
      ShownChoice errors = describe(kErrors, value);
      if (status & 0x04) return {errors.text + ", see event log", false};
      return {errors.text, errors.listed};
    }
    default: return {};
  }
}

bool show_value(const Editor& editor, uint8_t field) {
  if (field != kBankField && field != kInstalledSizeField && field != kEnabledSizeField &&
      field != kErrorField)
    return false;
  const Field& f = editor.layout_of(field);
  const uint8_t row = editor.row_of(field);
  const Shown shown = shown_value(editor, field);
  show_value_text(f.column, row, shown.text, shown.listed);
  if (shown.megabytes) ui::show_text(static_cast<uint8_t>(f.column + shown.text.size()), row, kMegabytes);
  return true;
}

// The highlight covers the value's text (not the "MB" after a size).
int value_cells(const Editor& editor, uint8_t field) {
  if (field != kBankField && field != kInstalledSizeField && field != kEnabledSizeField &&
      field != kErrorField)
    return -1;
  return static_cast<int>(shown_value(editor, field).text.size());
}

// + and - on the fields stepped through a list: the old value is erased to the end
// of its row (a size's "MB" with it), the new one shown.
bool step(Editor& editor, uint8_t field, int direction) {
  const Field& f = editor.layout_of(field);
  if (f.kind != FieldKind::Option) return false;
  const auto next = step_choice(*f.choices, static_cast<uint16_t>(editor.value(field)), direction);
  const uint8_t row = editor.row_of(field);
  ui::fill_window(f.column, row, 79, row, kFormColour);
  editor.set_value(field, next);
  show_field_value(editor, field);
  return true;
}

// A new structure's bank byte (zero, which the table does not hold) becomes
// "No Connections", as the form shows it.
void load_new_bank(Editor& editor) {
  if (editor.form.add_mode != 0 &&
      listed_text(kBanks, static_cast<uint16_t>(editor.value(kBankField))) == nullptr)
    editor.set_value(kBankField, kNoConnections);
}

// With the loading rule, the form of a new module shows the bank byte F10 will write.
constexpr TypeOperations kModuleOperations = {
    .load = load_new_bank,
    .rules_on_display = true,
    .show_value = show_value,
    .value_cells = value_cells,
    .step = step,
};

}  // namespace

const forms::TypeDescriptor memory_module_type = {.type = 6,
                                                  .form_name = "Memory Module Information",
                                                  .keyword = "memory-module",
                                                  .fields = kFields,
                                                  .fixed_length = 0x0C,
                                                  .operations = &kModuleOperations};

}  // namespace editors
