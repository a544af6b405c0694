#include "bios/inventory.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "bios/dmi_services.h"

namespace bios {

StructureInventory inventory;
uint8_t auto_mode = 0;
InventoryDisplay inventory_display;

namespace {

void clear_tables() {
  for (auto& row : inventory.handles) std::fill(std::begin(row), std::end(row), kFree);
  std::fill(std::begin(inventory.handle_map), std::end(inventory.handle_map), kFree);
}

const char* const kDeleteAllBox[] = {
    "\x05" "8   *** Delete all DMI structure progressing ***  ",
    "\x0F" "\x10" "            === Please Wait a moment ===         $"};
const char* const kTransferBox[] = {
    "\x0A" "8 *** Transfer DMI file to DMI pool progressing *** ",
    "\x0F" "\x10" "             === Please Wait a moment ===          $"};

void message_box(uint8_t column, uint8_t row, ui::ScreenText lines) {
  if (!auto_mode && inventory_display.message_box) inventory_display.message_box(column, row, lines);
}

}  // namespace

void rescan_inventory() {
  clear_tables();
  inventory.current_type = 0;
  inventory.current_index = kEnumerationSlot;
  inventory.handles[0][kEnumerationSlot] = 0;
  inventory.structure_count = 0;
  for (;;) {
    if (get_dmi_structure() != DMI_SUCCESS) break;
    const uint8_t type = structure_type();
    const uint16_t handle = structure_handle_in_buffer();
    // Types above 15 (the end-of-table structure among them) and handles above 200
    // have no place in the tables; they stay in the BIOS untouched.
    if (type < kInventoryTypes && handle < kEnumerationSlot + 1) {
      uint16_t* row = inventory.handles[type];
      int slot = 0;
      while (slot < kEnumerationSlot && row[slot] != kFree && row[slot] != handle) ++slot;
      if (slot < kEnumerationSlot && row[slot] == kFree) {
        inventory.handle_map[handle] = 0;
        row[slot] = handle;
        ++inventory.structure_count;
      }
    } else if (type != 0xFF && handle < kInventorySlots) {
      // Not listed, but its handle is taken: a new structure must not be offered it.
      inventory.handle_map[handle] = 0;
    }
    if (dmi.structure_handle == kNoHandle) break;
    inventory.handles[0][kEnumerationSlot] = dmi.structure_handle;
  }
  inventory.handles[0][kEnumerationSlot] = kFree;
}

void delete_current_structure() {
  Command() = DeleteStructure;
  inventory.last_status = set_dmi_structure();
  if (!auto_mode && inventory_display.show_status) inventory_display.show_status();
  if (inventory.last_status != 0) return;

  const uint16_t handle = structure_handle_in_buffer();
  if (handle < kInventorySlots) inventory.handle_map[handle] = kFree;
  uint16_t* row = inventory.handles[inventory.current_type];
  int slot = inventory.current_index;
  while (slot + 1 < kEnumerationSlot && row[slot + 1] != kFree) {
    row[slot] = row[slot + 1];
    ++slot;
  }
  row[slot] = kFree;
  --inventory.structure_count;

  if (auto_mode) return;
  if (inventory_display.structure_deleted) inventory_display.structure_deleted();
}

void delete_all_structures() {
  message_box(26, 9, kDeleteAllBox);
  inventory.last_status = 0;
  for (uint8_t t = 0; t < kInventoryTypes; ++t) {
    for (uint16_t s = 0; s < kEnumerationSlot; ++s) {
      while (inventory.handles[t][s] != kFree) {
        inventory.current_type = t;
        inventory.current_index = s;
        // A structure that cannot be read cannot be named for deletion: stop as on a refusal.
        if (const uint16_t got = get_dmi_structure(); got != DMI_SUCCESS) {
          inventory.last_status = got;
          return;
        }
        delete_current_structure();
        if (inventory.last_status != 0) return;  // refused: it would be tried forever
      }
    }
  }
}

void add_all_from_image(const uint8_t* pool_image, size_t length) {
  message_box(25, 9, kTransferBox);
  inventory.last_status = 0;
  const uint16_t count = length >= 8 ? platform::get_word(pool_image + 4) : 0;
  size_t at = 8;
  for (uint16_t i = 0; i < count; ++i) {
    // Records were checked to lie between the header and the signature; stay inside
    // the image and the StructureBuffer whatever the count says.
    if (at + 2 > length) break;
    const uint16_t record = platform::get_word(pool_image + at);
    if (record > length - at - 2 || record > dmi.dmiStorageSize) {
      inventory.last_status = DMI_BAD_PARAMETER;
      break;
    }
    Command() = AddStructure;
    FieldOffset() = 0;
    set_ChangeMask(0xFFFFFFFFu);
    set_ChangeValue(0);
    set_DataLength(record);
    std::memcpy(dmi.StructureBuffer, pool_image + at + 2, record);
    if (const uint16_t r = set_dmi_structure(); r != 0) inventory.last_status = r;
    at += 2u + record;
  }
  rescan_inventory();
}

bool enter_added_structure(uint8_t type) {
  const uint16_t handle = structure_handle_in_buffer();
  if (type >= kInventoryTypes || handle >= kInventorySlots) return false;
  uint16_t* row = inventory.handles[type];
  int slot = 0;
  while (slot < kEnumerationSlot && row[slot] != kFree) ++slot;
  if (slot == kEnumerationSlot) return false;
  row[slot] = handle;
  inventory.handle_map[handle] = 0;
  if (inventory.structure_count == 0) {
    inventory.current_type = type;
    inventory.current_index = static_cast<uint16_t>(slot);
  }
  ++inventory.structure_count;
  return true;
}

std::vector<uint16_t> handles_of_type(uint8_t type) {
  std::vector<uint16_t> out;
  if (type >= kInventoryTypes) return out;
  for (int slot = 0; slot < kEnumerationSlot && inventory.handles[type][slot] != kFree; ++slot)
    out.push_back(inventory.handles[type][slot]);
  return out;
}

void reset_inventory() {
  clear_tables();
  inventory.structure_count = 0;
  inventory.current_type = 0;
  inventory.current_index = 0;
  inventory.last_status = 0;
  auto_mode = 0;
  inventory_display = InventoryDisplay{};
}

}  // namespace bios
