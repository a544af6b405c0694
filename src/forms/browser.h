// The structure browser: the action of the main-menu item "Edit DMI". A list of
// every structure in inventory order on the left, the form of the one under the
// cursor on the right; Enter opens it in its editor, Del deletes it.
#pragma once

#include <cstdint>

#include "forms/panels.h"
#include "ui/key_result.h"
#include "ui/screen_text.h"

namespace forms {

// The panel drawn whole (its list too): when the main menu's item becomes current,
// and after the last structure was deleted.
void edit_dmi_action(Panels& panels);
// A key the main loop hands to the panel: Up, Down, PgUp, PgDn, Home and End move the
// cursor (Moved), Enter opens the structure in its form, Del deletes it and F2 opens
// the raw view (Handled). The form of the structure under the cursor follows.
ui::KeyResult edit_dmi_key(Panels& panels, uint16_t key);
// The list (where it must be drawn again) and the form of the structure under the
// cursor, with the cursor bar.
void draw_structure_list(Panels& panels);
// Opens the structure at the current position in its form's editor; the form's
// edit session has begun.
void open_structure(Panels& panels);

// What the browser does after the inventory deleted a structure from its list: the
// list is drawn again and the cursor moves up when the last structure went.
void structure_deleted(Panels& panels);

// After the inventory was read again: the current position and the browser's
// cursor on the structure of `type` with `handle` (the list is drawn again at the
// next redraw). False when the inventory holds no such structure.
bool follow_structure(Panels& panels, uint8_t type, uint16_t handle);

// The hint line of the browser's panel: with the raw view's key, or only moving and
// Esc when the inventory is empty.
ui::ScreenText browse_hint(const Panels& panels);

}  // namespace forms
