// The operations on the program's index of the DMI structures the BIOS holds
// (bios::StructureInventory, bios/dmi.h), and those that change the set of
// structures as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "bios/dmi.h"

namespace bios {

// The handle at the current position; kFree when the position names no structure.
uint16_t current_handle(const StructureInventory& inventory);

// The type at place `i` (0 to 255) of inventory order.
uint8_t type_in_order(int i);
// Makes the structure with ordinal `n` (its place in inventory order, from 0) the
// current position. False when there is no such structure.
bool select_ordinal(StructureInventory& inventory, unsigned n);

// Walks the BIOS's structure chain from handle 0 with Get DMI Structure, calling
// `visit` with each structure in the StructureBuffer until it returns false, a call
// fails, the next handle is FFFFh, or the chain leads back to a handle asked for.
void walk_bios_structures(Dmi& dmi, const std::function<bool()>& visit);

void rescan_inventory(Dmi& dmi);
// True when the BIOS reports another number of structures than the inventory knows
// of: another program changed the table.
bool bios_table_changed(const Dmi& dmi);
// Deletes the structure at the current position; the StructureBuffer must hold it.
void delete_current_structure(Dmi& dmi);
// Deletes every structure of types 0 to 15. Stops at the first deletion the BIOS
// refuses, leaving its code in last_status.
void delete_all_structures(Dmi& dmi);
// Adds every record of a pool image (`length` bytes, checked by the pool reader),
// each taken the SMBIOS way (see normalise_record), and reads the inventory again.
// Stops at the first record the BIOS refuses, leaving its code in last_status.
void add_all_from_image(Dmi& dmi, const uint8_t* pool_image, size_t length);
// Enters the structure just added (its handle in the StructureBuffer) in row `type`.
// Returns false when the inventory already holds that handle in the row.
bool enter_added_structure(StructureInventory& inventory, uint8_t type);

// The structures of types 0 to 15: those that loading a pool file replaces.
uint16_t whole_set_count(const StructureInventory& inventory);

// The handles of the structures of `type` that the inventory holds, in inventory
// order (the Memory Controller editor associates modules by them).
std::vector<uint16_t> handles_of_type(const StructureInventory& inventory, uint8_t type);

}  // namespace bios
