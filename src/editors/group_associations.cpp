#include "editors/group_associations.h"

#include <string>

#include "editors/editor.h"
#include "smbios/smbios_types.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace editors {

namespace {

// The item type is the structure type of the member.
constexpr Choice kItemTypeNames[] = {
    {0, "BIOS Structure"},
    {1, "System Structure"},
    {2, "Base Board Structure"},
    {3, "System Enclosure or Chassis Structure"},
    {4, "Processor Structure"},
    {5, "Memory Controller Structure"},
    {6, "Memory Module Structure"},
    {7, "Cache Structure"},
    {8, "Port Connector Structure"},
    {9, "System Slot Structure"},
    {10, "On Board Devices Structure"},
    {11, "OEM Strings Structure"},
    {12, "System Configuration Options Structure"},
    {13, "BIOS Language Structure"},
    {14, "Group Associations Structure"},
    {15, "System Event Log Structure"},
};
// The structure types later SMBIOS versions define.
constexpr Choice kLaterTypes[] = {
    {16, "Physical Memory Array"},
    {17, "Memory Device"},
    {18, "32-Bit Memory Error Information"},
    {19, "Memory Array Mapped Address"},
    {20, "Memory Device Mapped Address"},
    {21, "Built-in Pointing Device"},
    {22, "Portable Battery"},
    {23, "System Reset"},
    {24, "Hardware Security"},
    {25, "System Power Controls"},
    {26, "Voltage Probe"},
    {27, "Cooling Device"},
    {28, "Temperature Probe"},
    {29, "Electrical Current Probe"},
    {30, "Out-of-Band Remote Access"},
    {31, "Boot Integrity Services Entry Point"},
    {32, "System Boot Information"},
    {33, "64-Bit Memory Error Information"},
    {34, "Management Device"},
    {35, "Management Device Component"},
    {36, "Management Device Threshold Data"},
    {37, "Memory Channel"},
    {38, "IPMI Device Information"},
    {39, "System Power Supply"},
    {40, "Additional Information"},
    {41, "Onboard Devices Extended Information"},
    {42, "Management Controller Host Interface"},
    {43, "TPM Device"},
    {44, "Processor Additional Information"},
    {45, "Firmware Inventory Information"},
    {46, "String Property"},
    {126, "Inactive"},
    {127, "End-of-Table"},
};
constexpr Enumeration kItemTypes = {.choices = kItemTypeNames, .other_names = kLaterTypes};

// Formatted length 8 with one item: the group name's string number at 04h, then
// the item: its structure type at 05h and its handle at 06h (four digits shown, a
// handle above 9999 whole, five typed). Further items (3 bytes each) follow in a
// longer structure; the form shows the first and keeps the others.
constexpr Field kFields[] = {
    dmi(string_field("Group Name :", 0x04), "Name"),
    keyword(option_field("Item Type :", 0x05, kItemTypes), "item-type"),
    keyword(typed_digits(decimal_field("Item Handle :", 0x06, 2, 4), 5), "item-handle"),
};

constexpr uint8_t kTypeField = 1;
constexpr uint8_t kHandleField = 2;
constexpr uint8_t kFirstItem = 0x05;
constexpr uint8_t kItemSize = 3;

const char* const kItemCountLabel[] = {FORM_LABEL "Items in Group :$"};

// A stored group whose length holds no item: the form offers only its name.
bool without_items(const Editor& editor) {
  return editor.form.add_mode == 0 && editor.stored.repeated_entries(kFirstItem, kItemSize) == 0;
}

// What the item type shows where the common rule does not hold: "No items" for a
// group without any, and the OEM-specific types (80h to FFh) as the browser names
// them; an empty text elsewhere.
ShownChoice special_value(const Editor& editor, uint8_t field) {
  if (field != kTypeField) return {"", true};
  if (without_items(editor)) return {"No items", false};
  if (editor.value(field) >= 0x80)
    return {platform::smbios_type_name(static_cast<uint8_t>(editor.value(field))), false};
  return {"", true};
}

bool show_group_value(const Editor& editor, uint8_t field) {
  if (field == kHandleField && without_items(editor)) return true;  // no handle to show
  const ShownChoice shown = special_value(editor, field);
  if (shown.text.empty()) return false;
  show_value_text(editor.layout_of(field).column, editor.row_of(field), shown.text, shown.listed);
  return true;
}

int group_value_cells(const Editor& editor, uint8_t field) {
  const ShownChoice shown = special_value(editor, field);
  return shown.text.empty() ? -1 : static_cast<int>(shown.text.size());
}

// Without items, the moving keys stay on the name.
bool keep_to_the_name(Editor& editor) {
  return without_items(editor) && is_moving_key(editor.form.input.last_key);
}

// A group of other than one item says how many it holds, below the first item.
void show_item_count(const Editor& editor) {
  if (editor.stored.length() < kFirstItem) return;
  const unsigned items = editor.stored.repeated_entries(kFirstItem, kItemSize);
  if (items == 1) return;
  ui::show_text(25, 11, kItemCountLabel);
  show_value_text(42, 11, std::to_string(items), true);
}

constexpr TypeOperations kGroupOperations = {
    .after_display = show_item_count,
    .show_value = show_group_value,
    .value_cells = group_value_cells,
    .key = keep_to_the_name,
};

}  // namespace

const forms::TypeDescriptor group_associations_type = {.type = 14,
                                                       .form_name = "Group Associations",
                                                       .keyword = "group-associations",
                                                       .fields = kFields,
                                                       .fixed_length = 8,
                                                       .moves_restart_digits = false,
                                                       .operations = &kGroupOperations};

}  // namespace editors
