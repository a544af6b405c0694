#include "bios/inventory.h"

#include <algorithm>

#include "bios/dmi_services.h"
#include "bios/structure_image.h"
#include "pc/machine.h"

namespace bios {

namespace {

void clear_tables(StructureInventory& inventory) {
  for (auto& row : inventory.handles) row.clear();
  inventory.handle_used.reset();
}

// The display, when the program shows what the inventory does.
InventoryDisplay* display_of(const Dmi& dmi) { return dmi.auto_mode ? nullptr : dmi.display; }

bool row_holds(const std::vector<uint16_t>& row, uint16_t handle) {
  return std::find(row.begin(), row.end(), handle) != row.end();
}

}  // namespace

uint16_t current_handle(const StructureInventory& inventory) {
  const auto& row = inventory.handles[inventory.current_type];
  return inventory.current_index < row.size() ? row[inventory.current_index] : kFree;
}

uint8_t type_in_order(int i) {
  // The end-of-table structure closes the list, as it closes the table.
  if (i < kEndOfTable) return static_cast<uint8_t>(i);
  if (i == kInventoryTypes - 1) return kEndOfTable;
  return static_cast<uint8_t>(i + 1);
}

bool select_ordinal(StructureInventory& inventory, unsigned n) {
  for (int i = 0; i < kInventoryTypes; ++i) {
    const uint8_t type = type_in_order(i);
    const auto& row = inventory.handles[type];
    if (n < row.size()) {
      inventory.current_type = type;
      inventory.current_index = static_cast<uint16_t>(n);
      return true;
    }
    n -= static_cast<unsigned>(row.size());
  }
  return false;
}

void walk_bios_structures(Dmi& dmi, const std::function<bool()>& visit) {
  // A walk reads one table from its first structure to its last, also while
  // another instance replaces the flash's file.
  platform::FlashStore::Reading reading(platform::machine().store.get());
  std::bitset<0x10000> asked;
  uint16_t next = 0;
  for (;;) {
    asked.set(next);
    if (get_dmi_structure_at(dmi, next) != DMI_SUCCESS || !visit()) return;
    next = dmi.structure_handle;
    if (next == kNoHandle || asked.test(next)) return;
  }
}

void rescan_inventory(Dmi& dmi) {
  StructureInventory& inventory = dmi.inventory;
  clear_tables(inventory);
  inventory.current_type = 0;
  inventory.current_index = kNoSlot;
  inventory.structure_count = 0;
  inventory.walked_count = 0;
  walk_bios_structures(dmi, [&inventory] {
    ++inventory.walked_count;
    const uint16_t handle = structure_handle_in_buffer();
    auto& row = inventory.handles[structure_type()];
    // A handle reported twice for one type is entered once; FFFFh names no structure.
    if (handle != kFree && !row_holds(row, handle)) {
      row.push_back(handle);
      inventory.handle_used.set(handle);
      ++inventory.structure_count;
    }
    return true;
  });
}

bool bios_table_changed(const Dmi& dmi) {
  uint16_t reported = 0;
  return count_bios_structures(dmi, reported) == DMI_SUCCESS && reported != dmi.inventory.walked_count;
}

void delete_current_structure(Dmi& dmi) {
  StructureInventory& inventory = dmi.inventory;
  inventory.last_status = delete_dmi_structure(dmi);
  if (InventoryDisplay* display = display_of(dmi)) display->show_status();
  if (inventory.last_status != 0) return;

  auto& row = inventory.handles[inventory.current_type];
  if (inventory.current_index < row.size()) {
    row.erase(row.begin() + inventory.current_index);
    --inventory.structure_count;
  }
  if (inventory.walked_count > 0) --inventory.walked_count;
  const uint16_t handle = structure_handle_in_buffer();
  const bool still_held = std::any_of(inventory.handles.begin(), inventory.handles.end(),
                                      [&](const auto& r) { return row_holds(r, handle); });
  if (!still_held) inventory.handle_used.reset(handle);

  if (InventoryDisplay* display = display_of(dmi)) display->structure_deleted();
}

void delete_all_structures(Dmi& dmi) {
  StructureInventory& inventory = dmi.inventory;
  if (InventoryDisplay* display = display_of(dmi)) display->deleting_all();
  inventory.last_status = 0;
  for (uint8_t t = 0; t < 16; ++t) {
    while (!inventory.handles[t].empty()) {
      inventory.current_type = t;
      inventory.current_index = 0;
      // A structure that cannot be read cannot be named for deletion: stop as on a refusal.
      if (const uint16_t got = get_dmi_structure(dmi); got != DMI_SUCCESS) {
        inventory.last_status = got;
        return;
      }
      delete_current_structure(dmi);
      if (inventory.last_status != 0) return;  // refused: it would be tried forever
    }
  }
}

void add_all_from_image(Dmi& dmi, const uint8_t* pool_image, size_t length) {
  StructureInventory& inventory = dmi.inventory;
  if (InventoryDisplay* display = display_of(dmi)) display->transferring();
  inventory.last_status = 0;
  std::vector<uint8_t> structure;
  for (const PoolRecord& record : pool_records(pool_image, length)) {
    // The reader checked the frame; a record that is still no structure, or that
    // the StructureBuffer cannot hold, is refused here rather than sent.
    if (!normalise_record(record.bytes, record.length, structure) || structure.size() > dmi.dmiStorageSize) {
      inventory.last_status = DMI_BAD_PARAMETER;
      break;
    }
    if (const uint16_t r = set_dmi_structure(dmi, add_request(structure, 0xFFFFFFFFu)); r != 0) {
      inventory.last_status = r;
      break;
    }
  }
  rescan_inventory(dmi);
}

bool enter_added_structure(StructureInventory& inventory, uint8_t type) {
  const uint16_t handle = structure_handle_in_buffer();
  auto& row = inventory.handles[type];
  if (handle == kFree || row_holds(row, handle)) return false;
  row.push_back(handle);
  inventory.handle_used.set(handle);
  if (inventory.structure_count == 0) {
    inventory.current_type = type;
    inventory.current_index = static_cast<uint16_t>(row.size() - 1);
  }
  ++inventory.structure_count;
  ++inventory.walked_count;
  return true;
}

uint16_t whole_set_count(const StructureInventory& inventory) {
  size_t n = 0;
  for (int t = 0; t < 16; ++t) n += inventory.handles[t].size();
  return static_cast<uint16_t>(n);
}

std::vector<uint16_t> handles_of_type(const StructureInventory& inventory, uint8_t type) {
  return inventory.handles[type];
}

}  // namespace bios
