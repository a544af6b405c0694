// The program's index of the DMI structures the BIOS holds, and the operations
// that change the set of structures as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/screen_text.h"

namespace bios {

inline constexpr int kInventoryTypes = 16;
inline constexpr int kInventorySlots = 201;    // slot 200 is never a structure's place
inline constexpr int kEnumerationSlot = 200;   // in row 0: the handle a rescan asks for next
inline constexpr uint16_t kFree = 0xFFFF;

struct StructureInventory {
  uint16_t handles[kInventoryTypes][kInventorySlots];
  uint16_t handle_map[kInventorySlots];  // 0 = handle in use, FFFFh = free
  uint16_t structure_count;
  uint8_t current_type;
  uint16_t current_index;
  uint16_t last_status;
};
extern StructureInventory inventory;

// 1 while the command line programs a pool file: no windows, no status, no questions.
extern uint8_t auto_mode;

// What the interactive program shows while the inventory works. The upper layers
// install these; nothing is shown in auto_mode or while a hook is absent.
struct InventoryDisplay {
  // A framed message box left on the screen while the work goes on.
  void (*message_box)(uint8_t column, uint8_t row, ui::ScreenText lines) = nullptr;
  // The outcome of a deletion on the status line (and the problem window on failure).
  void (*show_status)() = nullptr;
  // The browser's list after a structure was deleted from it.
  void (*structure_deleted)() = nullptr;
};
extern InventoryDisplay inventory_display;

void rescan_inventory();
// Deletes the structure at the current position; the StructureBuffer must hold it.
void delete_current_structure();
// Deletes every structure of the inventory. Stops at the first deletion the BIOS
// refuses, leaving its code in last_status.
void delete_all_structures();
// Adds every record of a pool image (`length` bytes, checked by the pool reader)
// and reads the inventory again.
void add_all_from_image(const uint8_t* pool_image, size_t length);
// Enters the structure just added (its handle in the StructureBuffer) in row `type`.
// Returns false when the row or the handle has no place in the inventory.
bool enter_added_structure(uint8_t type);

// The handles of the structures of `type` that the inventory holds, in inventory
// order (the Memory Controller editor associates modules by them).
std::vector<uint16_t> handles_of_type(uint8_t type);

void reset_inventory();

}  // namespace bios
