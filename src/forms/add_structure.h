// Add structure: the action of the main-menu item "Add DMI". The list of the types
// that may be added on the left; the form shows a new, empty structure of the type
// under the cursor with the handle it will get. Enter opens it in its editor in add
// mode, and F10 there adds it to the ROM and to the inventory.
#pragma once

#include <cstdint>

#include "bios/dmi.h"
#include "forms/panels.h"
#include "ui/key_result.h"

namespace forms {

// True once the list is built when no type may be added.
bool nothing_to_add(const Panels& panels);

// The panel drawn whole (its list too): when the main menu's item becomes current.
void add_dmi_action(Panels& panels);
// A key the main loop hands to the panel: Up, Down, PgUp, PgDn, Home and End move the
// cursor over the types (Moved; the list wraps at both ends and scrolls when it has
// more types than rows), Enter opens the new structure in its form (Handled).
ui::KeyResult add_dmi_key(Panels& panels, uint16_t key);
void draw_add_list(Panels& panels);
// The types the registry lets the add list offer, into the panels' add list (once).
void build_addable_list(Panels& panels);
void add_new_structure(Panels& panels);

// The lowest handle from 1 to FEFFh that no structure holds; kFree when none is.
uint16_t lowest_free_handle(const bios::StructureInventory& inventory);

}  // namespace forms
