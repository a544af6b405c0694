// The DMI functions' work on a structure table in memory, apart from the files,
// the lock and the durability of the flash store that keeps it: Get DMI
// Structure's walk from handle 0, and the commands of Set DMI Structure (numeric
// changes under a mask, string changes with their normalisation, additions with
// their choice of handle, deletions) with their answer codes.
#pragma once

#include <cstdint>
#include <vector>

#include "smbios/smbios_table.h"

namespace platform {

// Keeps the structure with handle 0 first, because Get DMI Structure reads
// handle 0 as "the first structure"; otherwise an enumeration could never reach
// it. False when that structure is the end of the table (which must stay last).
bool put_handle_zero_first(std::vector<StoredStructure>& table);

// Get DMI Structure: handle 0 names the first structure. Copies the structure into
// `out` and sets `next` to the following handle, FFFFh after the last.
uint16_t get_dmi_structure(const std::vector<StoredStructure>& table, uint16_t handle, uint8_t* out,
                           uint16_t& next);

// Set DMI Structure: checks `request` (the 12-byte header and the structure image)
// against `table` and, when `perform` is set, makes the change there; the table
// changes only when the change succeeds and the result holds within
// `storage_size` bytes. AddStructure writes the handle it used into the request's
// structure header (with `perform` false too). An added structure goes in handle
// order among the others, but for one that comes back under a handle `earlier`
// (the table as it was when the current batch of changes began) held for a
// structure of its type: it takes that structure's place again, so that a
// structure replaced whole (deleted, then added under its handle) stays where it
// stood.
uint16_t set_dmi_structure(std::vector<StoredStructure>& table, uint8_t* request, bool perform,
                           uint16_t storage_size, const std::vector<StoredStructure>* earlier = nullptr);

}  // namespace platform
