// The program's index of the DMI structures the BIOS holds, and the operations
// that change the set of structures as a whole.
//
// The inventory holds every structure the BIOS reports, whatever its type (0 to
// 255) and handle (0 to FFFEh): one row of handles per type, in the order in
// which they were found or added. Inventory order is row 0, row 1, ... row 255,
// except that the end-of-table structure (type 127) comes last, as it does in
// the table.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/screen_text.h"

namespace bios {

inline constexpr int kInventoryTypes = 256;
inline constexpr uint16_t kFree = 0xFFFF;    // no handle
inline constexpr uint16_t kNoSlot = 0xFFFF;  // a current_index that names no structure
inline constexpr uint8_t kEndOfTable = 127;

struct StructureInventory {
  std::array<std::vector<uint16_t>, kInventoryTypes> handles;
  std::bitset<0x10000> handle_used;  // every handle some structure holds
  uint16_t structure_count = 0;      // handles in `handles`
  // Structures the last rescan walked through, duplicates included: what the BIOS
  // reports as NumStructures while its table is unchanged.
  uint16_t walked_count = 0;
  uint8_t current_type = 0;
  uint16_t current_index = kNoSlot;
  uint16_t last_status = 0;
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

// The handle at the current position; kFree when the position names no structure.
uint16_t current_handle();

// The type at place `i` (0 to 255) of inventory order.
uint8_t type_in_order(int i);
// Makes the structure with ordinal `n` (its place in inventory order, from 0) the
// current position. False when there is no such structure.
bool select_ordinal(unsigned n);

// Walks the BIOS's structure chain from handle 0 with Get DMI Structure, calling
// `visit` with each structure in the StructureBuffer until it returns false, a call
// fails, the next handle is FFFFh, or the chain leads back to a handle asked for.
void walk_bios_structures(const std::function<bool()>& visit);

void rescan_inventory();
// True when the BIOS reports another number of structures than the inventory knows
// of: another program changed the table.
bool bios_table_changed();
// Deletes the structure at the current position; the StructureBuffer must hold it.
void delete_current_structure();
// Deletes every structure of types 0 to 15. Stops at the first deletion the BIOS
// refuses, leaving its code in last_status.
void delete_all_structures();
// Adds every record of a pool image (`length` bytes, checked by the pool reader),
// each taken the SMBIOS way (see normalise_record), and reads the inventory again.
// Stops at the first record the BIOS refuses, leaving its code in last_status.
void add_all_from_image(const uint8_t* pool_image, size_t length);
// Enters the structure just added (its handle in the StructureBuffer) in row `type`.
// Returns false when the inventory already holds that handle in the row.
bool enter_added_structure(uint8_t type);

// The structures of types 0 to 15: those that loading a pool file replaces.
uint16_t whole_set_count();

// The handles of the structures of `type` that the inventory holds, in inventory
// order (the Memory Controller editor associates modules by them).
std::vector<uint16_t> handles_of_type(uint8_t type);

void reset_inventory();

}  // namespace bios
