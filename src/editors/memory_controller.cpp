#include "editors/memory_controller.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editors/editor.h"
#include "ui/keyboard.h"

namespace editors {

namespace {

constexpr uint8_t kMemoryControllerType = 5;
constexpr uint8_t kMemoryModuleType = 6;

constexpr uint8_t kCountOffset = 0x0E;    // number of associated memory slots
constexpr uint8_t kHandlesOffset = 0x0F;  // their handles, one word each
// The length byte holds at most 0Fh + 2 x 120.
constexpr size_t kMostSlots = (0xFF - kHandlesOffset) / 2;

constexpr Choice kMethodTexts[] = {{1, "Other"},        {2, "Unknown"},    {3, "None"},
                                   {4, "8-bit Parity"}, {5, "32-bit ECC"}, {6, "64-bit ECC"},
                                   {7, "128-bit ECC"}};
constexpr Choice kMethodNames[] = {{8, "CRC"}};
constexpr Enumeration kMethods = {.choices = kMethodTexts, .other_names = kMethodNames};

constexpr Choice kInterleaveTexts[] = {{1, "Other"},
                                       {2, "Unknown"},
                                       {3, "One Way Interleave"},
                                       {4, "Two Way Interleave"},
                                       {5, "Four Way Interleave"},
                                       {6, "Eight Way Interleave"},
                                       {7, "Sixteen Way Interleave"}};
constexpr Enumeration kInterleaves = {.choices = kInterleaveTexts};

// 2^k MB; + and - step through the codes 0 to 12 (1 to 4096 MB).
constexpr uint16_t kSizeCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr Enumeration kModuleSizes = {
    .path = kSizeCodes, .other_names = memory_size_names, .number = memory_size_mb, .digits = 4};

const char* const kCapabilityItems[] = {"Other Error Correcting$",
                                        "Unknown Error Correcting$",
                                        "None Error Correcting$",
                                        "Single Bit Error Correcting$",
                                        "Double Bit Error Correcting$",
                                        "Error Scrubbing$",
                                        ""};
constexpr BitItems kCapabilities = {"Error Correcting Capability", kCapabilityItems};
const char* const kSpeedItems[] = {"Other Speed$", "Unknown Speed$", "70ns Speed$",
                                   "60ns Speed$",  "50ns Speed$",    ""};
constexpr BitItems kSpeeds = {"Memory Speeds", kSpeedItems};
constexpr BitItems kMemoryTypes = {"Memory Types", memory_type_items};
constexpr BitItems kVoltages = {"Module Voltage", voltage_items};

constexpr uint8_t kMethodField = 0;
constexpr uint8_t kSupportedInterleaveField = 2;
constexpr uint8_t kCurrentInterleaveField = 3;
constexpr uint8_t kLastCursorField = 7;  // fields 8 and 9 are never under the cursor
constexpr uint8_t kHandlesField = 9;

constexpr Field kFields[] = {
    dmi_own_format(option_field("Error Detecting Method :", 0x04, kMethods), "Error Detecting Method"),
    dmi_own_format(bit_list_field("Error Correcting Capability :", 0x05, 1, kCapabilities),
                   "Error Correcting Capabilities"),
    dmi_own_format(option_field("Supported Interleave :", 0x06, kInterleaves), "Supported Interleave"),
    dmi_own_format(option_field("Current Interleave :", 0x07, kInterleaves), "Current Interleave"),
    dmi_own_format(before_unit(option_field("Maximum Memory Module Size :     MB", 0x08, kModuleSizes)),
                   "Maximum Memory Module Size"),
    dmi_own_format(bit_list_field("Supported Speeds :", 0x09, 2, kSpeeds), "Supported Speeds"),
    dmi_own_format(bit_list_field("Supported Memory Types :", 0x0B, 2, kMemoryTypes),
                   "Supported Memory Types"),
    dmi_own_format(bit_list_field("Memory Module Voltage :", 0x0D, 1, kVoltages), "Memory Module Voltage"),
    dmi(not_editable(shown_number("Number of Associated Memory Slots :", kCountOffset, 1, 1)),
        "Associated Memory Slots"),
    // The handle list: show_handles.
    keyword(not_editable(shown_number("Memory Module Configuration Handle :", kHandlesOffset, 1, 1)),
            "module-handles"),
};

// The handles of the working copies: as many as the count byte says, as far as a
// formatted area of `length` bytes reaches.
std::vector<uint16_t> stored_handles(const Editor& editor, unsigned length) {
  std::vector<uint16_t> handles;
  const unsigned held = length > kHandlesOffset ? (length - kHandlesOffset) / 2 : 0;
  const auto count = static_cast<unsigned>(std::min<uint64_t>(editor.raw(kCountOffset, 1), held));
  for (unsigned i = 0; i < count; ++i)
    handles.push_back(static_cast<uint16_t>(editor.raw(kHandlesOffset + 2 * i, 2)));
  return handles;
}

// The handle list from column 62 of row 17 on: four handles a row below 100 as a
// rule, fewer when they are wider (every handle shown whole, each after a comma
// but the first of a row), down to row 23; a list longer than that ends with the
// number of handles not shown.
void show_handles(const Editor& editor, uint8_t row) {
  constexpr uint8_t kColumn = 62, kLastColumn = 79, kLastRow = 23;
  const std::vector<uint16_t> handles = stored_handles(editor, editor.stored.length());
  if (handles.empty()) {
    show_value_text(kColumn, row, "None", true);
    return;
  }
  const uint16_t widest = *std::max_element(handles.begin(), handles.end());
  const int digits = std::max<int>(2, static_cast<int>(std::to_string(widest).size()));
  const int cell = digits + 2;  // the handle, a comma, a blank
  const int per_row = std::min(4, (kLastColumn - kColumn + 1 - digits) / cell + 1);
  const int rows = kLastRow - row + 1;
  size_t shown = handles.size();
  if (shown > static_cast<size_t>(rows * per_row)) shown = static_cast<size_t>((rows - 1) * per_row);
  for (size_t i = 0; i < shown; ++i) {
    const auto r = static_cast<uint8_t>(row + i / per_row);
    const auto c = static_cast<uint8_t>(kColumn + (i % per_row) * cell);
    if (i % per_row != 0) show_value_text(static_cast<uint8_t>(c - 2), r, ",", true);
    show_value_text(c, r, std::to_string(handles[i]), true);
  }
  if (shown < handles.size())
    show_value_text(kColumn, kLastRow, "(" + std::to_string(handles.size() - shown) + " more)", false);
}

bool show_value(const Editor& editor, uint8_t field) {
  if (field != kHandlesField) return false;
  show_handles(editor, editor.row_of(field));
  return true;
}

// Loading rules: a method of 0 is taken as "None" and an interleave of 0 as
// "Unknown", and F10 writes them. Codes the lists do not name are kept as stored.
// The handle list goes into the working copies too: add mode writes it back.
void load_defaults(Editor& editor) {
  if (editor.stored_here(kMethodField) && editor.value(kMethodField) == 0) editor.set_value(kMethodField, 3);
  for (uint8_t f : {kSupportedInterleaveField, kCurrentInterleaveField})
    if (editor.stored_here(f) && editor.value(f) == 0) editor.set_value(f, 2);
  const unsigned length = editor.stored.length();
  for (unsigned offset = kHandlesOffset; offset < length && offset < sizeof editor.formatted; ++offset)
    editor.formatted[offset] = editor.stored.byte(offset);
}

// The moving keys stay on fields 0 to 7: Up and Down wrap over them, PgUp and Home
// go to the first, PgDn and End to the last.
bool move_cursor(Editor& editor) {
  const uint16_t k = editor.form.input.last_key;
  if ((k == ui::key::Up && editor.field == 0) || k == ui::key::PgDn || k == ui::key::End) {
    editor.field = kLastCursorField;
    return true;
  }
  if ((k == ui::key::Down && editor.field >= kLastCursorField) || k == ui::key::PgUp || k == ui::key::Home) {
    editor.field = 0;
    return true;
  }
  return false;
}

// Add mode: the handle list behind the common fields, the length byte over both,
// and the two NULs of an empty string-set.
bool assemble_handles(const Editor& editor, std::vector<uint8_t>& image) {
  const size_t count = stored_handles(editor, kHandlesOffset + 2 * kMostSlots).size();
  const size_t length = kHandlesOffset + 2 * count;
  image.resize(kHandlesOffset);
  for (size_t offset = kHandlesOffset; offset < length; ++offset) image.push_back(editor.formatted[offset]);
  image[1] = static_cast<uint8_t>(length);
  image.insert(image.end(), {0, 0});
  return true;
}

// The association step of a structure being built: when it has no slots yet, it
// gets the Memory Modules whose handles are above the last Memory Controller's
// (0 when there is none), in table order, as far as the length byte and the
// largest structure the BIOS takes hold them. A stored controller is never
// associated: the display shows what it holds.
void associate_modules(forms::OpenStructure& structure) {
  std::vector<uint8_t>& s = structure.bytes;
  const size_t size = structure.largest;
  if (size < kHandlesOffset + 2u || s.size() <= kCountOffset || s[kCountOffset] != 0) return;
  const std::vector<uint16_t> controllers = structure.handles_of_type(kMemoryControllerType);
  const uint16_t last = controllers.empty() ? 0 : controllers.back();
  const size_t room = std::min(kMostSlots, (size - kHandlesOffset - 2) / 2);
  std::vector<uint16_t> handles;
  for (uint16_t handle : structure.handles_of_type(kMemoryModuleType)) {
    if (handle <= last) continue;
    if (handles.size() == room) break;
    handles.push_back(handle);
  }
  s.resize(std::max(s.size(), kHandlesOffset + 2 * handles.size() + 2), 0);
  for (size_t i = 0; i < handles.size(); ++i) {
    s[kHandlesOffset + 2 * i] = static_cast<uint8_t>(handles[i]);
    s[kHandlesOffset + 2 * i + 1] = static_cast<uint8_t>(handles[i] >> 8);
  }
  s[kCountOffset] = static_cast<uint8_t>(handles.size());
  s[1] = static_cast<uint8_t>(kHandlesOffset + 2 * handles.size());
}

constexpr TypeOperations kControllerOperations = {
    .prepare_new = associate_modules,
    .load = load_defaults,
    .rules_on_display = true,  // zero codes shown as the defaults F10 writes
    .show_value = show_value,
    .key = move_cursor,
    .assemble = assemble_handles,
};

}  // namespace

const forms::TypeDescriptor memory_controller_type = {.type = 5,
                                                      .form_name = "Memory Controller Information",
                                                      .keyword = "memory-controller",
                                                      .fields = kFields,
                                                      .fixed_length = kHandlesOffset,
                                                      .check_other_keys = false,
                                                      .operations = &kControllerOperations};

}  // namespace editors
