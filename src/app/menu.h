// The main screen and the program's one key loop: a title row, a menu bar of four
// items, the framed list and form areas, and the hint line. Left and Right choose
// the item, Esc asks whether to quit, and Enter, Up, Down and Del are handed to the
// current item's action through the panels' menu_state and last_key
// (forms/panels.h). The menu's state is the run's (app/session.h).
#pragma once

#include <cstdint>

#include "app/session.h"
#include "ui/screen_text.h"

namespace app {

// The columns of the menu bar: item k is highlighted from entry k to entry k + 1
// minus 4. Zero-terminated.
extern const uint8_t menu_columns[kMenuItems + 2];

// Rows 1 to 24 of the main screen, printed at column 1, row 1.
extern const char* const main_screen_text[];
// The quit question on row 25.
extern const char* const quit_prompt[];

// Prepares the loop's first pass: the first item's panel is drawn with its list.
void init_menu(Session& session);
// The loop; it returns when the user has confirmed Quit.
void run_main_menu(Session& session);
// Erases the scroll marker of the panel shown last, then runs the current item's action.
void run_menu_action(Session& session);

}  // namespace app
