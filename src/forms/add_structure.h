// Add structure: the action of the main-menu item "Add DMI". The list of the types
// that may be added on the left; the form shows a new, empty structure of the type
// under the cursor with the handle it will get. Enter opens it in its editor in add
// mode, and F10 there adds it to the ROM and to the inventory.
#pragma once

#include <cstdint>

#include "bios/dmi.h"
#include "forms/panels.h"

namespace forms {

// True once the list is built when no type may be added.
bool nothing_to_add(const Panels& panels);

// Called by the main loop with menu_state 1 (draw the panel) or 2 (act on last_key:
// Up, Down or Enter).
void add_dmi_action(Panels& panels);
void draw_add_list(Panels& panels);
// The types the registry lets the add list offer, into the panels' add list (once).
void build_addable_list(Panels& panels);
void add_new_structure(Panels& panels);

// The lowest handle from 1 to FEFFh that no structure holds; kFree when none is.
uint16_t lowest_free_handle(const bios::StructureInventory& inventory);

// The add list's scroll marker row for its cursor.
uint8_t add_marker_row(const Panels& panels);

}  // namespace forms
