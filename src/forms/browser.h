// The structure browser: the action of the main-menu item "Edit DMI". A list of
// every structure in inventory order on the left, the form of the one under the
// cursor on the right; Enter opens it in its editor, Del deletes it.
#pragma once

#include <cstdint>

#include "forms/panels.h"
#include "ui/screen_text.h"

namespace forms {

// Called by the main loop with menu_state 1 (draw the panel) or 2 (act on last_key:
// Up, Down, PgUp, PgDn, Home, End, Enter, Del or F2, the raw view); also after the
// last structure was deleted.
void edit_dmi_action(Panels& panels);
void draw_structure_list(Panels& panels, uint16_t top);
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

// The browser's scroll marker row for its cursor.
uint8_t browse_marker_row(const Panels& panels);

}  // namespace forms
